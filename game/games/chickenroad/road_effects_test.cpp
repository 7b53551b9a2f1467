/*
 * Exercises the feather and fish effects with fixed random seeds and simulated time, judging them
 * by the active objects in their pools. The templates are built in code, so no layout asset is
 * needed. Each pool test steps the world once before it asks for the pool, then spawns, and
 * finally runs the clock past the longest animation to see the objects come back.
 */
#include "game/games/chickenroad/road_effects.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {
namespace {

FeatherEffectSpawner* MakeSpawner(engine::testing::World& world) {
  engine::GameObject* root = world.Create("Feathers");
  auto* parent = root->AddComponent<engine::RectTransform>();
  auto* spawner = root->AddComponent<FeatherEffectSpawner>();
  spawner->spawnParent = parent;
  // The builder sets both references by hand, since there is no layout here to fill them.
  spawner->featherTemplate = engine::Prefab<Feather>::Make("Feather", [](engine::GameObject* at) {
    engine::GameObject* object = engine::GameObject::Create("Feather", at);
    auto* feather = object->AddComponent<Feather>();
    feather->rectTransform = object->AddComponent<engine::RectTransform>();
    feather->image = object->AddComponent<engine::Image>();
    return feather;
  });
  return spawner;
}

TEST(FeatherEffectSpawnerTest, BurstsUseThePoolThenGrowItThenReuseTheOldest) {
  engine::testing::World world;
  engine::Random::InitState(3);
  FeatherEffectSpawner* spawner = MakeSpawner(world);
  world.Step();
  ASSERT_NE(spawner->Pool(), nullptr);
  EXPECT_EQ(spawner->Pool()->GetActiveObjects().size(), 0u);
  spawner->PlayFeatherEffect({0, 0});
  EXPECT_EQ(spawner->Pool()->GetActiveObjects().size(), 10u);
  world.Step();
  spawner->PlayFeatherEffect({10, 0});
  EXPECT_EQ(spawner->Pool()->GetActiveObjects().size(), 20u) << "a second burst in flight makes ten more";
  // Twenty feathers are in flight and kPoolMaxSize is 20, so ten more can only come from taking
  // back ten that still fly.
  spawner->PlayFeatherEffect({20, 0});
  EXPECT_EQ(spawner->Pool()->GetActiveObjects().size(), 20u) << "the third reuses the oldest";
  // 1.2 s outlasts the longest flight of 1.1 s.
  world.StepFor(1200);
  EXPECT_EQ(spawner->Pool()->GetActiveObjects().size(), 0u) << "every feather lands back in the pool";
}

TEST(FishEffectSpawnerTest, ASchoolOfFiveLeavesSpreadAlongTheLane) {
  // Place 0 of 5 gives (0 - 2.5) * 0.5 = -1.25 and place 4 gives 0.75. n is halved as a float, and
  // the row is not symmetric about 0.
  const float expected[] = {-1.25f, -0.75f, -0.25f, 0.25f, 0.75f};
  for (int32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(FishEffectSpawner::HerdOffset(i, 5, 0.5f), expected[i]);
}

TEST(FishEffectSpawnerTest, ASchoolSharesOneLookSwimsToTheEndAndGoesBackToThePool) {
  engine::testing::World world;
  engine::Random::InitState(11);
  engine::GameObject* root = world.Create("Fish");
  auto* spawner = root->AddComponent<FishEffectSpawner>();
  // Equal bounds fix the school at five whatever is drawn.
  spawner->minHerdSize = spawner->maxHerdSize = 5;
  spawner->fishTemplate = engine::Prefab<EffectFish>::Make("Fish", [](engine::GameObject* at) {
    engine::GameObject* object = engine::GameObject::Create("Fish", at);
    auto* fish = object->AddComponent<EffectFish>();
    for (int look = 0; look < 3; ++look) fish->fishObjects.emplace_back(engine::GameObject::Create("Look", object));
    return fish;
  });
  world.Step();
  ASSERT_NE(spawner->Pool(), nullptr);
  spawner->SpawnHerd({0, 0}, {10, 0});
  // A copy, because the pool's own list is empty by the end while these fish are still inspected.
  const auto school = spawner->Pool()->GetActiveObjects();
  ASSERT_EQ(school.size(), 5u);
  // Gives the first active look, or -1 for none. Five fish without a look would still compare
  // equal, hence the separate check for at least 0.
  auto look = [](const EffectFish* fish) {
    for (size_t i = 0; i < fish->fishObjects.size(); ++i)
      if (fish->fishObjects[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  };
  for (const EffectFish* fish : school) EXPECT_EQ(look(fish), look(school.front())) << "one look for the whole school";
  EXPECT_GE(look(school.front()), 0);
  world.StepFor(600);
  EXPECT_LT(school.front()->transform()->localPosition().x, 10.0f);
  world.StepFor(10500);  // the longest swim (9 s) after the last fish's start (0.3 s + 4 x 0.2 s)
  EXPECT_TRUE(spawner->Pool()->GetActiveObjects().empty());
  for (const EffectFish* fish : school) EXPECT_NEAR(fish->transform()->localPosition().x, 10.0f, 1e-3f) << "each reached the end";
}

}  // namespace
}  // namespace tovak::game
