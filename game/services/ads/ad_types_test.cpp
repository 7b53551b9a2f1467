/*
 * Checks the ad vocabulary and the ad result records through the texts they produce. Statuses and
 * shared places are compared with fixed spellings; then a game module is added to the registry to
 * show that its own place number gains a name in both directions. The registry outlives a single
 * test, so the test that adds a module also clears it.
 */
#include "game/services/ads/ad_types.h"

#include <gtest/gtest.h>

#include "game/foundation/runtime/game_module_registry.h"
#include "game/services/ads/ad_args.h"

namespace tovak::game {
namespace {

TEST(AdTypesTest, StatusesTravelByNameOrByTheirNumber) {
  // The last row, -1234, has no member, so both forms must fall back to the number.
  const std::vector<std::tuple<StatusCode, std::string, std::string>> cases = {
      {StatusCode::Success, "Success", "success"},
      {StatusCode::UserSkipped, "UserSkipped", "userskipped"},
      {StatusCode::AdUnitFrequencyNotReady, "AdUnitFrequencyNotReady", "adunitfrequencynotready"},
      {StatusCode::NoFill, "NoFill", "nofill"},
      {StatusCode::DontKeepActivitiesEnabled, "DontKeepActivitiesEnabled", "dontkeepactivitiesenabled"},
      {static_cast<StatusCode>(-1234), "-1234", "-1234"},
  };
  for (const auto& [status, name, analytics] : cases) {
    EXPECT_EQ(StatusCodeName(status), name);
    EXPECT_EQ(StatusCodeAnalyticsName(status), analytics);
  }
  EXPECT_EQ(AdPlaceName(AdPlaces::main_lobby_banner), "main_lobby_banner");
  EXPECT_EQ(AdPlaceName(AdPlaces::second_chance_rewarded), "second_chance_rewarded");
  EXPECT_EQ(AdPlaceName(static_cast<AdPlaces>(28)), "");
}

TEST(AdTypesTest, AGameModulesPlacesAreNamedByTheirNumbers) {
  GameModuleRegistry::Add(GameModule{.kind = "test", .adPlaces = {{"test_rewarded", 26}}});
  struct Case {
    std::string_view name;
    std::optional<AdPlaces> place;
  };
  // The empty name matters because AdPlaceName answers "" for an unknown number: that answer must
  // not parse back into a place.
  for (const Case& c : {Case{"test_rewarded", static_cast<AdPlaces>(26)}, Case{"TEST_Rewarded", static_cast<AdPlaces>(26)},
                        Case{"Main_Lobby_Banner", AdPlaces::main_lobby_banner}, Case{"bet_unlock_rewarded", AdPlaces::bet_unlock_rewarded},
                        Case{"shield", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(ParseAdPlace(c.name), c.place) << c.name;
  }
  EXPECT_EQ(AdPlaceName(static_cast<AdPlaces>(26)), "test_rewarded");
  EXPECT_EQ(AdPlaceName(static_cast<AdPlaces>(19)), "") << "no module names it";
  // A failed EXPECT does not end the test, so this reset is reached even after a mismatch above.
  // The check after it shows that a module's name goes away with the module.
  GameModuleRegistry::ResetForTests();
  EXPECT_EQ(AdPlaceName(static_cast<AdPlaces>(26)), "");
}

TEST(AdTypesTest, ResultRecordsReadAsTheirTextForms) {
  const InterstitialLoadCompleteArgs loaded(StatusCode::Success, "unit-a", "INTER", "net", "creative-1");
  EXPECT_TRUE(loaded.IsSuccess());
  EXPECT_EQ(loaded.ToString(), "Status:Success AdUnitId:unit-a AdFormat:INTER NetworkName:net");
  // Texts left out stay empty, but their labels still appear in the text form.
  const RewardedVideoLoadCompleteArgs failed(StatusCode::NoFill);
  EXPECT_FALSE(failed.IsSuccess());
  EXPECT_EQ(failed.ToString(), "Status:NoFill AdUnitId: AdFormat: NetworkName:");

  const RewardedVideoShowCompleteArgs skipped(StatusCode::UserSkipped, "fortune_wheel_rewarded");
  EXPECT_FALSE(skipped.IsSuccess());
  EXPECT_EQ(skipped.ToString(), "AdShowCompleteArgs: Place = fortune_wheel_rewarded, Status = UserSkipped");
  EXPECT_TRUE(RewardedVideoShowCompleteArgs(StatusCode::Success, "p").IsSuccess());
}

}  // namespace
}  // namespace tovak::game
