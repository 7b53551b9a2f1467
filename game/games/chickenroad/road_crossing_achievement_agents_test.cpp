/*
 * Checks the agents from the outside: events are raised on the bus, and the progress that the
 * achievement models report is compared. SetUp() registers the road-crossing module and makes it
 * the run's module before a test builds a model, because a model gets the game's agents only in
 * such a run. Counter() makes the enabled models and Jump() raises jumps on a road of 10 lanes.
 */
#include "game/games/chickenroad/road_crossing_achievement_agents.h"

#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/identity/achievement_model.h"
#include "game/identity/identity_test_util.h"
#include "game/shell/startup/game_module_setup.h"

namespace tovak::game {
namespace {

using Type = AchievementType;
using Progress = AchievementProgressType;
using Detail = AchievementDetailType;

// A road-crossing app's run: its module is the run's, so the achievements get the game's agents.
class RoadCrossingAgentTest : public identity_test::IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    GameModuleRegistry::Add(ChickenRoadModule());
    RegisterRunGameModule(TovakApp::Zanthe);
  }
  // The registry is shared by all tests, so the module is taken out again. The base fixture is set
  // up first and torn down last.
  void TearDown() override {
    GameModuleRegistry::ResetForTests();
    engine::Resources::UnregisterAllPrefabs();
    IdentityTest::TearDown();
  }

  // An enabled achievement of 100 steps: its progress is the number of counted events.
  std::unique_ptr<AchievementModel> Counter(Type type, Detail detail = Detail::None, float detailValue = 0, int64_t target = 100) {
    auto model = std::make_unique<AchievementModel>("test", "ach", target, type, Progress::Count, detail, detailValue);
    model->Enable();
    return model;
  }
  static void Jump(int32_t lane, bool successful) { Raise(ChickenJumpEvent(lane, 10, successful)); }
};

TEST_F(RoadCrossingAgentTest, BadLuckCountsRepeatedFailuresAtOneLane) {
  struct Case {
    std::vector<int32_t> failedLanes;  // -1: the chicken restarts
    double counted;
  };
  const std::vector<Case> cases = {
      {{4, 4, 4}, 1},
      {{4, 5, 5}, 0},
      {{4, 5, 5, 5}, 1},
      {{4, 4, -1, 4}, 0},
      {{4, 4, -1, 4, 4, 4}, 1},
      {{4, 4, 4, 4}, 2},  // every further failure there counts again
  };
  for (const Case& c : cases) {
    // Each case gets a new model, so no lane or count carries over from the case before.
    auto badLuck = Counter(RoadCrossingAchievements::BadLuck, Detail::None, 0, 3);
    for (int32_t lane : c.failedLanes) {
      if (lane < 0) {
        Raise(ChickenRestartEvent());
      } else {
        Jump(3, true);  // a success in between changes nothing
        Jump(lane, false);
      }
    }
    // Progress is a percentage of the target of 3: one count gives 33.3, and 33.3 * 3 / 100 is 1
    // again.
    EXPECT_DOUBLE_EQ(badLuck->Progress() * 3 / 100, c.counted) << ::testing::PrintToString(c.failedLanes);
  }
}


TEST_F(RoadCrossingAgentTest, AStreakEndsAtAFailedJumpUntilTheRestart) {
  auto streak = Counter(RoadCrossingAchievements::StreakMovement);
  // The detail asks for a progress count of at least 2. A jump to index 0 reports 1 and is left
  // out, while indices 1 and 3 report 2 and 4; the failed jump reports nothing.
  auto jumps = Counter(RoadCrossingAchievements::Jump, Detail::ProgressCount, 2);
  Jump(0, true);
  Jump(1, true);
  Jump(2, false);
  Jump(3, true);
  EXPECT_DOUBLE_EQ(streak->Progress(), 2);
  EXPECT_DOUBLE_EQ(jumps->Progress(), 2) << "lanes 1 and 3 reach the second lane or more";
  Raise(ChickenRestartEvent());
  // The restart lets jumps count again without taking back the two steps gained before, hence 3.
  Jump(0, true);
  EXPECT_DOUBLE_EQ(streak->Progress(), 3);
}


TEST_F(RoadCrossingAgentTest, RespawnsAndRoundsCarryTheSelectedCharacter) {
  SetPlayerData(std::string(PlayerDataKeys::SelectedCharacterIndex), 2);
  auto second = Counter(RoadCrossingAchievements::Respawn, Detail::CharacterIndex, 2);
  // Character 2 is selected, so this model for character 1 has to stay at 0 although a round is
  // played.
  auto first = Counter(Type::Play, Detail::CharacterIndex, 1);
  Raise(ChickenRespawnEvent());
  Raise(PlayEvent(10, 0));
  EXPECT_DOUBLE_EQ(second->Progress(), 1);
  EXPECT_DOUBLE_EQ(first->Progress(), 0);
}


TEST_F(RoadCrossingAgentTest, OnlyTheRunOfARoadCrossingAppCountsTheGamesTypes) {
  EXPECT_TRUE(Counter(RoadCrossingAchievements::Jump)->IsEnabled());
  GameModuleRegistry::Activate(TovakApp::Corvane);  // no module plays it here
  EXPECT_FALSE(Counter(RoadCrossingAchievements::Jump)->IsEnabled());
  EXPECT_TRUE(Counter(Type::Play)->IsEnabled()) << "the shared types keep their agents";
}

}  // namespace
}  // namespace tovak::game
