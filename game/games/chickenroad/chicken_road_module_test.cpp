/*
 * Pins the identifiers and lists the module hands to the rest of the program: event names, served
 * apps and achievement agent types. Whole vectors are compared, so an added, missing or reordered
 * entry fails.
 */
#include "game/games/chickenroad/chicken_road_module.h"

#include <gtest/gtest.h>

#include "game/games/chickenroad/road_crossing_events.h"

namespace tovak::game {
namespace {

TEST(ChickenRoadModuleTest, TheMessagesKeepTheirExactNames) {
  EXPECT_EQ(ChickenJumpEvent().EventName(), "chicken_jumped");
  EXPECT_EQ(ChickenDiedEvent().EventName(), "chicken_died");
  EXPECT_EQ(ChickenRespawnEvent().EventName(), "chicken_respawn");
  EXPECT_EQ(ChickenRestartEvent().EventName(), "chicken_restart");
  std::vector<std::string> names;
  // Goes through the module's list as well as the event classes above, so an event left out of the
  // registration is noticed.
  for (const EventTypeInfo& info : ChickenRoadModule().messages) names.push_back(info.eventName);
  EXPECT_EQ(names, (std::vector<std::string>{"chicken_jumped", "chicken_died", "chicken_respawn", "chicken_restart", "chicken_character_change"}));
}

TEST(ChickenRoadModuleTest, TheModuleServesTheSixRoadCrossingAppsWithItsAgents) {
  const GameModule module = ChickenRoadModule();
  EXPECT_EQ(module.apps, (std::vector<TovakApp>{TovakApp::Jorrin, TovakApp::Mossard, TovakApp::Nerrow, TovakApp::Pellwyn,
                                                TovakApp::Tamberly, TovakApp::Zanthe}));
  // Only the type numbers are compared; the agents' other fields are not covered here.
  std::vector<int32_t> types;
  for (const GameAchievementAgent& agent : module.achievements) types.push_back(agent.type);
  EXPECT_EQ(types, (std::vector<int32_t>{8, 9, 10, 11}));
}

}  // namespace
}  // namespace tovak::game
