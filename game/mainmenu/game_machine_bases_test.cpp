/*
 * Checks the completion event on a component in a test world: without handlers completing does
 * nothing, and otherwise it calls those still subscribed, in order.
 */
#include "game/mainmenu/game_machine_bases.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/world.h"

namespace tovak::game {
namespace {

TEST(BaseMiniGameWithStateTest, CompletingCallsTheHandlersStillSubscribedInOrder) {
  engine::testing::World world;
  auto* game = world.Create("Spawner")->AddComponent<BaseMiniGameWithState>();
  game->CompleteGame();  // nobody waits: nothing happens

  std::vector<int> calls;
  engine::Subscription first = game->OnGameComplete.Subscribe([&] { calls.push_back(1); });
  engine::Subscription second = game->OnGameComplete.Subscribe([&] { calls.push_back(2); });
  engine::Subscription third = game->OnGameComplete.Subscribe([&] { calls.push_back(3); });
  // Removing the middle handler shows that the order holds across the gap: 1, then 3.
  second.Reset();
  game->CompleteGame();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace tovak::game
