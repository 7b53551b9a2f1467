#pragma once
// Test and benchmark scaffolding for the recycling list: a 1000 x 1000 screen with a vertical list whose
// viewport is 1000 x 800 and whose rows are 95 high (a pitch of 100 with the default spacing of 5), so
// ten rows are in play. The reloader records the data index of every bind. For tests and benchmarks only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_test_util.h"
#include "game/shell/scrollviews/recycling_scroll_view.h"

namespace tovak::game::testing {

// A row that remembers what it was last filled with.
class RecordingRow : public RecyclingScrollItem {
 public:
  int32_t filledWith = -1;
};

// The owning screen: fills each row with its index and records the binds.
class RecordingReloader : public engine::Behaviour, public IRecyclingScrollReloader {
 public:
  void Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* /*list*/) override {
    if (auto* row = dynamic_cast<RecordingRow*>(baseItem)) row->filledWith = index;
    binds.push_back(index);
  }
  std::vector<int32_t> binds;
};

// A rect anchored to the top edge of its parent, `height` high, stretched across it.
inline engine::RectTransform* TopStretchedRect(engine::GameObject* go, float height) {
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0, 1});
  rect->SetAnchorMax({1, 1});
  rect->SetPivot({0.5f, 1});
  rect->SetSizeDelta({0, height});
  return rect;
}

template <class TRow = RecordingRow>
engine::Prefab<engine::RectTransform> RowPrefab(float height = 95) {
  return engine::Prefab<engine::RectTransform>::Make("Row", [height](engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create("Row", parent);
    engine::RectTransform* rect = TopStretchedRect(go, height);
    go->AddComponent<TRow>();
    return rect;
  });
}

// The list on its scroll view. TList: RecyclingScrollView or a type derived from it.
template <class TList = RecyclingScrollView>
struct ListScene {
  engine::testing::UiScene ui{1000, 1000};
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* content = nullptr;
  RecordingReloader* reloader = nullptr;
  TList* list = nullptr;

  // `configure` sets the list's layout members before it wakes (the list lays itself out on waking).
  template <class F>
  explicit ListScene(F configure, engine::Prefab<engine::RectTransform> rows = RowPrefab()) {
    {
      engine::ConstructionScope scope;
      reloader = ui.world.Create("Screen", ui.root->gameObject())->AddComponent<RecordingReloader>();
      viewport = engine::testing::Element(ui.world, "View", ui.root->gameObject(), {0, 100, 1000, 800});
      viewport->gameObject()->AddComponent<engine::RectMask2D>();
      content = TopStretchedRect(ui.world.Create("Content", viewport->gameObject()), 0);
      scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
      scroll->content = content;
      scroll->horizontal = false;
      scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
      scroll->inertia = false;
      list = viewport->gameObject()->AddComponent<TList>();
      list->rowTemplate = rows;
      list->reloaderObject = reloader->gameObject();
      configure(*list);
    }
    ui.world.Step();
  }
  ListScene() : ListScene([](TList&) {}) {}

  // Moves the content to `y` (how far the list is scrolled on) and runs the frame that reports it.
  void ScrollTo(float y) {
    content->SetAnchoredPosition({content->anchoredPosition().x, y});
    ui.world.Step();
  }
  // The binds since the last call.
  std::vector<int32_t> TakeBinds() {
    std::vector<int32_t> out;
    out.swap(reloader->binds);
    return out;
  }
  // The data index bound in each slot of the window [from, from + n), -1 for an empty slot.
  std::vector<int32_t> Window(int32_t from, int32_t n) const {
    std::vector<int32_t> out;
    for (int32_t i = from; i < from + n; ++i) {
      engine::RectTransform* row = list->GetItem(i);
      out.push_back(row ? row->gameObject()->template GetComponent<RecordingRow>()->filledWith : -1);
    }
    return out;
  }
};

}  // namespace tovak::game::testing
