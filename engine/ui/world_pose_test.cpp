// The kept world pose of transforms against the same pose worked out afresh from the local values, over a
// seeded random sequence of changes to a mixed hierarchy of plain and rect transforms under a scaled
// canvas with a layout group.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

// ---- the pose worked out from the local values up the chain, reading nothing kept ----

Rect FreshRect(const Transform& t);

Rect FreshParentRect(const Transform& t) {
  const Transform* p = t.parent();
  return p && p->IsRectTransform() ? FreshRect(*p) : Rect{};
}

Rect FreshRect(const Transform& t) {
  const RectTransform* rt = AsRectTransform(&t);
  return rt ? rt->RectIn(FreshParentRect(t)) : Rect{};
}

Vector3 FreshLocal(const Transform& t) {
  const RectTransform* rt = AsRectTransform(&t);
  return rt ? rt->LocalPositionIn(FreshParentRect(t)) : t.Transform::localPosition();
}

Matrix4x4 FreshMatrix(const Transform& t) {
  const Matrix4x4 local = Matrix4x4::TRS(FreshLocal(t), t.localRotation(), t.localScale());
  const Transform* p = t.parent();
  return p ? FreshMatrix(*p) * local : local;
}

Quaternion FreshRotation(const Transform& t) {
  const Transform* p = t.parent();
  return p ? FreshRotation(*p) * t.localRotation() : t.localRotation();
}

Vector3 FreshScale(const Transform& t) {
  const Transform* p = t.parent();
  return p ? Vector3::Scale(FreshScale(*p), t.localScale()) : t.localScale();
}

// Every part of a world pose, compared bit for bit.
struct PoseBits {
  Matrix4x4 toWorld;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  Rect rect;
  bool operator==(const PoseBits& o) const { return std::memcmp(this, &o, sizeof(PoseBits)) == 0; }
};
static_assert(sizeof(PoseBits) == 30 * sizeof(float));

PoseBits Fresh(const Transform& t) {
  const Transform* p = t.parent();
  const Vector3 local = FreshLocal(t);
  return {FreshMatrix(t), p ? FreshMatrix(*p).MultiplyPoint(local) : local, FreshRotation(t), FreshScale(t),
          FreshRect(t)};
}

// The matrix is made on demand: read first or last, it must come out the same.
PoseBits Kept(const Transform& t, bool matrixFirst) {
  const RectTransform* rt = AsRectTransform(&t);
  PoseBits kept{};
  if (matrixFirst) kept.toWorld = t.localToWorldMatrix();
  kept.position = t.position();
  kept.rotation = t.rotation();
  kept.scale = t.lossyScale();
  kept.rect = rt ? rt->rect() : Rect{};
  if (!matrixFirst) kept.toWorld = t.localToWorldMatrix();
  return kept;
}

// ---- the changes ----

enum class Change {
  LocalPosition,
  LocalRotation,
  LocalScale,
  WorldPosition,
  WorldRotation,
  RectValue,
  Reparent,
  SiblingMove,
  LayoutInput,
  ScreenSize,
  BecomeRect,
  Create,
  Destroy,
  Count
};

struct Node {
  Ref<GameObject> object;
  const Transform* seen = nullptr;  // the transform the kept values below are of
  uint64_t version = 0;
  PoseBits pose{};
};

class WorldPoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* scaler = ui.root->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    Add(ui.root->gameObject());

    // A list that lays out its children and sizes itself to them.
    RectTransform* list = testing::Element(ui.world, "List", ui.root->gameObject(), {10, 20, 400, 300});
    layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(4);
    list->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Add(list->gameObject());
    for (int i = 0; i < 3; ++i) MakeNode(true, list->gameObject());
    // Plain and rect transforms mixed, a few levels deep.
    for (int i = 0; i < 12; ++i) MakeNode(i % 3 != 0, nodes[rng() % nodes.size()].object.get());
    Canvas::ForceUpdateCanvases();
  }

  void Add(GameObject* object) { nodes.push_back({object}); }

  GameObject* MakeNode(bool rect, GameObject* parent) {
    GameObject* object = ui.world.Create("N" + std::to_string(made++), parent);
    if (rect) {
      auto* rt = object->AddComponent<RectTransform>();
      rt->SetSizeDelta({Coordinate(), Coordinate()});
      object->AddComponent<LayoutElement>()->SetPreferredHeight(std::abs(Coordinate()));
    } else {
      object->transform()->SetLocalPosition({Coordinate(), Coordinate(), Coordinate() / 8});
    }
    Add(object);
    return object;
  }

  float Coordinate() { return static_cast<float>(static_cast<int>(rng() % 801) - 400) / 4; }
  Vector2 Unit2() { return {static_cast<float>(rng() % 5) / 4, static_cast<float>(rng() % 5) / 4}; }
  GameObject* Any() { return nodes[rng() % nodes.size()].object.get(); }
  // Anything but the canvas, whose own place the scaler sets.
  GameObject* AnyMovable() { return nodes[1 + rng() % (nodes.size() - 1)].object.get(); }
  RectTransform* AnyRect() {
    for (;;)
      if (auto* rt = AsRectTransform(Any()->transform())) return rt;
  }

  void Apply(Change change) {
    Transform* t = AnyMovable()->transform();
    switch (change) {
      case Change::LocalPosition:
        t->SetLocalPosition({Coordinate(), Coordinate(), Coordinate() / 8});
        break;
      case Change::LocalRotation:
        t->SetLocalEulerAngles({rng() % 4 == 0 ? Coordinate() : 0, 0, Coordinate()});
        break;
      case Change::LocalScale: {
        constexpr std::array<float, 6> kScales = {1, 2, 0.5f, -1, 0, 1.25f};
        t->SetLocalScale({kScales[rng() % 6], kScales[rng() % 6], 1});
        break;
      }
      case Change::WorldPosition:
        t->SetPosition({Coordinate(), Coordinate(), 0});
        break;
      case Change::WorldRotation:
        t->SetRotation(Quaternion::Euler(0, 0, Coordinate()));
        break;
      case Change::RectValue: {
        RectTransform* rt = AnyRect();
        if (rt == ui.root) break;
        switch (rng() % 8) {
          case 0: rt->SetAnchorMin(Unit2()); break;
          case 1: rt->SetAnchorMax(Unit2()); break;
          case 2: rt->SetPivot(Unit2()); break;
          case 3: rt->SetAnchoredPosition({Coordinate(), Coordinate()}); break;
          case 4: rt->SetSizeDelta({Coordinate(), Coordinate()}); break;
          case 5: rt->SetOffsetMin({Coordinate(), Coordinate()}); break;
          case 6: rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, std::abs(Coordinate())); break;
          default: rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, Coordinate(), std::abs(Coordinate()));
        }
        break;
      }
      case Change::Reparent: {
        GameObject* object = t->gameObject();
        GameObject* parent = rng() % 8 == 0 ? nullptr : Any();
        for (GameObject* p = parent; p; p = p->parent())
          if (p == object) return;  // not under itself
        object->SetParent(parent, rng() % 2 == 0);
        break;
      }
      case Change::SiblingMove:
        t->SetSiblingIndex(static_cast<int>(rng() % 4));
        break;
      case Change::LayoutInput:
        // The layout group and the fitter move and size the list's children and the list itself.
        if (layout && rng() % 2 == 0) {
          layout->SetSpacing(static_cast<float>(rng() % 20));
        } else if (auto* element = AnyRect()->gameObject()->GetComponent<LayoutElement>()) {
          element->SetPreferredHeight(std::abs(Coordinate()));
        }
        Canvas::ForceUpdateCanvases();
        break;
      case Change::ScreenSize:
        Screen::SetSize(static_cast<int>(600 + rng() % 1200), static_cast<int>(800 + rng() % 1600));
        Canvas::ForceUpdateCanvases();
        break;
      case Change::BecomeRect:
        if (!t->IsRectTransform()) t->gameObject()->AddComponent<RectTransform>();
        break;
      case Change::Create:
        MakeNode(rng() % 2 == 0, Any());
        break;
      case Change::Destroy:
        // A leaf, so that the hierarchy stays rich.
        if (nodes.size() > 8 && t->childCount() == 0) {
          Object::Destroy(t->gameObject());
          ui.world.Step();
          std::erase_if(nodes, [](const Node& n) { return !n.object; });
        }
        break;
      case Change::Count:
        break;
    }
  }

  testing::UiScene ui;
  Ref<VerticalLayoutGroup> layout;  // goes when a change destroys the list
  std::vector<Node> nodes;
  std::mt19937 rng{20261228};
  int made = 0;
};

TEST_F(WorldPoseTest, KeptPoseMatchesAFreshOneAndItsVersionMovesWheneverThePoseDoes) {
  constexpr int kCount = static_cast<int>(Change::Count);
  std::array<int, kCount> moved{};  // per kind: how often a checked pose changed after it
  bool lastCheckFull = false;
  for (int round = 0; round < 1000; ++round) {
    // Several changes between reads, and reads of only some nodes, so that marks meet nodes that are
    // still marked from before and reads start anywhere in a chain.
    const int changes = round % 3 == 0 ? 1 : 1 + static_cast<int>(rng() % 4);
    const auto first = static_cast<Change>(rng() % kCount);
    Apply(first);
    for (int i = 1; i < changes; ++i) Apply(static_cast<Change>(rng() % kCount));
    const bool full = round % 2 == 0;
    std::vector<Node*> order;
    for (Node& n : nodes)
      if (full || rng() % 2 == 0) order.push_back(&n);
    std::shuffle(order.begin(), order.end(), rng);

    std::vector<Node*> checked;
    for (Node* n : order) {
      const Transform& t = *n->object->transform();
      if (!full && rng() % 3 == 0) {
        // A position read alone leaves the matrix to be made by a later read.
        const Vector3 position = t.position();
        const PoseBits fresh = Fresh(t);
        ASSERT_EQ(std::memcmp(&position, &fresh.position, sizeof(Vector3)), 0) << n->object->name();
        continue;
      }
      const uint64_t version = t.worldVersion();
      const PoseBits kept = Kept(t, rng() % 2 == 0);
      ASSERT_TRUE(kept == Fresh(t)) << n->object->name() << " after round " << round;
      if (n->seen == &t) {
        const bool changed = !(kept == n->pose);
        if (changed) {
          ASSERT_NE(version, n->version) << n->object->name() << " moved, its version stayed; round " << round;
          ++moved[static_cast<size_t>(first)];
        }
        // Nothing a pose is made of changed since every node was read: no version moves.
        if (full && lastCheckFull && changes == 1 && (first == Change::SiblingMove || first == Change::Create)) {
          ASSERT_EQ(version, n->version) << n->object->name() << " round " << round;
        }
      }
      n->seen = &t;
      n->version = version;
      n->pose = kept;
      checked.push_back(n);
    }
    // Reading again changes nothing.
    for (Node* n : checked) ASSERT_EQ(n->object->transform()->worldVersion(), n->version);
    lastCheckFull = full;
  }
  // Every kind of change that can move something did.
  for (int kind = 0; kind < kCount; ++kind)
    if (static_cast<Change>(kind) != Change::SiblingMove && static_cast<Change>(kind) != Change::Create) {
      EXPECT_GT(moved[static_cast<size_t>(kind)], 0) << "change kind " << kind;
    }
}

}  // namespace
}  // namespace tovak::engine
