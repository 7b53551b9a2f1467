// The physics world's pose reads, which skip a body whose transform's world version stayed, against a
// fresh read, over a seeded random sequence of moves of bodies, their parents and their grandparents.
#include "engine/physics/pose_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

bool SameBits(const Pose2D& a, const Pose2D& b) { return std::memcmp(&a, &b, sizeof(Pose2D)) == 0; }
static_assert(sizeof(Pose2D) == 5 * sizeof(float));

TEST(PoseCacheTest, ASkippedReadKeepsExactlyThePoseAFreshReadGives) {
  testing::World world;
  std::mt19937 rng(7);
  auto coordinate = [&] { return static_cast<float>(static_cast<int>(rng() % 401) - 200) / 2; };

  // A canvas, two boards under it (a rect and a plain one), and bodies of both kinds on each.
  GameObject* canvas = world.Create("Canvas");
  canvas->AddComponent<RectTransform>()->SetSizeDelta({1000, 1000});
  std::vector<Transform*> parents{canvas->transform()};
  GameObject* rectBoard = world.Create("RectBoard", canvas);
  rectBoard->AddComponent<RectTransform>()->SetSizeDelta({600, 800});
  GameObject* plainBoard = world.Create("PlainBoard", canvas);
  parents.push_back(rectBoard->transform());
  parents.push_back(plainBoard->transform());
  std::vector<Transform*> bodies;
  for (int i = 0; i < 12; ++i) {
    GameObject* body = world.Create("Body", i % 2 == 0 ? rectBoard : plainBoard);
    if (i % 3 != 0) body->AddComponent<RectTransform>()->SetAnchorMin({0.25f, 1});
    bodies.push_back(body->transform());
  }
  std::vector<Transform*> movable = parents;
  movable.insert(movable.end(), bodies.begin(), bodies.end());

  PoseCache cache;
  std::vector<PoseKey> keys(bodies.size());
  std::vector<Pose2D> poses(bodies.size());
  int skipped = 0, read = 0;
  for (int round = 0; round < 600; ++round) {
    Transform* t = movable[rng() % movable.size()];
    switch (rng() % 6) {
      case 0: t->SetLocalPosition({coordinate(), coordinate(), 0}); break;
      case 1: t->SetLocalEulerAngles({0, 0, coordinate()}); break;
      case 2: t->SetLocalScale({rng() % 2 == 0 ? 1.0f : 2.0f, rng() % 3 == 0 ? -1.0f : 0.5f, 1}); break;
      case 3:
        if (auto* rt = AsRectTransform(t)) rt->SetSizeDelta({std::abs(coordinate()), std::abs(coordinate())});
        break;
      case 4: {
        // The physics world writing a body back from its simulation.
        const size_t i = rng() % bodies.size();
        const std::optional<float> angle =
            rng() % 2 == 0 ? std::optional<float>(coordinate() / 100) : std::nullopt;
        poses[i] = cache.Write(*bodies[i], keys[i], {coordinate(), coordinate()}, angle);
        ASSERT_TRUE(SameBits(poses[i], PoseCache().Read(*bodies[i]))) << "written, round " << round;
        break;
      }
      default:
        // Nothing changes: every read below is skipped.
        break;
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
      const bool changed = cache.ReadIfChanged(*bodies[i], keys[i], poses[i]);
      (changed ? read : skipped) += 1;
      ASSERT_TRUE(SameBits(poses[i], PoseCache().Read(*bodies[i]))) << "body " << i << ", round " << round;
    }
  }
  // Both paths ran often.
  EXPECT_GT(skipped, 1000);
  EXPECT_GT(read, 500);
}

}  // namespace
}  // namespace tovak::engine
