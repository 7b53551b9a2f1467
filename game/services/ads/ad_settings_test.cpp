/*
 * Checks how the settings text is read, which texts are refused, and how shows and the clock drive
 * the intervals. The parsing tests build settings from literal JSON and look at the resulting
 * fields, while the timing tests step a manual clock, so shown times can be compared exactly.
 */
#include "game/services/ads/ad_settings.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::game {
namespace {

using engine::LogLevel;

std::vector<std::string> Names(const AdSettingsResponseView& settings) {
  std::vector<std::string> names;
  for (const AdPlace& place : settings.AdPlaces) names.push_back(place.Name);
  return names;
}

TEST(AdSettingsTest, AnEmptyObjectIsValidWithEveryDefault) {
  const AdSettingsResponseView settings("{}");
  for (const BaseOfAdSettings* type :
       std::vector<const BaseOfAdSettings*>{&settings.Banner, &settings.Interstitial, &settings.RewardedVideo}) {
    EXPECT_TRUE(type->Status);
    EXPECT_EQ(type->Frequency, 10000);
    EXPECT_FALSE(type->DefaultAdUnit);
  }
  EXPECT_TRUE(settings.IsAutoLoadEnable);
  EXPECT_TRUE(settings.SyncFullScreenShowTime);
  EXPECT_TRUE(settings.AdPlaces.empty());
  EXPECT_EQ(settings.GetAdPlace("main_lobby_banner"), nullptr);
}

TEST(AdSettingsTest, PlacesKeepTheTextsOrderAndTakeTheirTypesDefaultUnit) {
  // Set up before the parse so that it sees what reading the text logs; the count is checked at
  // the end.
  engine::testing::LogCapture log;
  const AdSettingsResponseView settings(R"({
    "banner_settings": {"status": false, "frequency": "2500", "default_ad_unit": "unit-b"},
    "rewarded_video_settings": {"default_ad_unit": "unit-r"},
    "autoLoad": 0, "syncFullScreenShowTimes": "maybe",
    "ad_places": {
      "zeta_banner": {"adunits": [], "adUnitTypeId": 0},
      "alpha_rewarded": {"adunits": [{"adunit_id": "unit-r", "max_display": 3}, {"adunit_id": "ignored"}],
                         "adUnitTypeId": 2, "frequency": 500},
      "mid_interstitial": {"adunits": [{"max_display": 99999999999}]},
      "shared_rewarded": {"adUnitTypeId": 2},
      "native_place": {"adunits": [{"adunit_id": "unit-n"}], "adUnitTypeId": 3}
    }})");
  EXPECT_FALSE(settings.Banner.Status);
  EXPECT_EQ(settings.Banner.Frequency, 2500);  // a text that reads as a number
  EXPECT_FALSE(settings.IsAutoLoadEnable);
  EXPECT_TRUE(settings.SyncFullScreenShowTime);  // not a boolean word: logged, default
  // Neither alphabetical nor grouped by type, so a parse that sorted its keys would fail here.
  EXPECT_EQ(Names(settings), (std::vector<std::string>{"zeta_banner", "alpha_rewarded", "mid_interstitial",
                                                        "shared_rewarded", "native_place"}));

  const AdPlace* banner = settings.GetAdPlace("zeta_banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->AdUnitType, AD_UNIT_TYPES::BANNER);
  // Its "adunits" is empty, so the unit comes from "default_ad_unit" of the banner settings.
  EXPECT_EQ(banner->AdUnitId, "unit-b");
  EXPECT_EQ(banner->MaxDisplay, 1000);
  EXPECT_EQ(banner->Frequency, 1000);
  const AdPlace* rewarded = settings.GetAdPlace("alpha_rewarded");
  EXPECT_EQ(rewarded->AdUnitId, "unit-r");
  EXPECT_EQ(rewarded->MaxDisplay, 3);
  EXPECT_EQ(rewarded->Frequency, 500);
  const AdPlace* interstitial = settings.GetAdPlace("mid_interstitial");
  EXPECT_EQ(interstitial->AdUnitType, AD_UNIT_TYPES::INTERSTITIAL);
  // The listed unit has only "max_display", so the place has no ad unit and adds nothing to
  // GetAdUnitIds.
  EXPECT_FALSE(interstitial->AdUnitId);
  EXPECT_EQ(interstitial->MaxDisplay, 1000);  // beyond 32 bits: logged, default
  EXPECT_EQ(settings.GetAdPlace("native_place")->AdUnitType, AD_UNIT_TYPES::NATIVE);

  // Five places give three units: unit-r serves alpha_rewarded by its own list and shared_rewarded
  // by the type's default, but appears once.
  EXPECT_EQ(settings.GetAdUnitIds(), (std::vector<std::string>{"unit-b", "unit-r", "unit-n"}));
  // One for "maybe" and one for the oversized "max_display". The text "2500" and the 0 for
  // "autoLoad" are converted without such an entry.
  EXPECT_EQ(log.Count(LogLevel::Exception), 2u);
}

TEST(AdSettingsTest, TextsThatAreNotSettingsAreRefused) {
  // The NUL case passes its length of 7 because a plain literal would end at the NUL and leave a
  // valid "{}". The last two entries fail on their type alone, since neither lists an ad unit to
  // spare them the type lookup.
  const std::vector<std::string> invalid = {
      "",
      "[]",
      "\"text\"",
      "{\"ad_places\": {",
      std::string("{}\0junk", 7),
      R"({"ad_places": {"p": null}})",
      R"({"ad_places": {"p": [1]}})",
      R"({"ad_places": {"p": {"adunits": [null]}}})",
      R"({"ad_places": {"p": {"adunits": ["unit"]}}})",
      R"({"ad_places": {"p": {"adunits": [], "adUnitTypeId": 3}}})",
      R"({"ad_places": {"p": {"adUnitTypeId": -1}}})",
  };
  for (const std::string& text : invalid) {
    SCOPED_TRACE(text);
    // Any exception will do, since the list mixes texts refused with std::invalid_argument and
    // place types refused with std::out_of_range.
    EXPECT_ANY_THROW(AdSettingsResponseView{text});
  }
  engine::testing::LogCapture log;
  // A container of the wrong kind reads as an empty one, unlike a place or first unit of the wrong
  // kind. Here p gets no listed units and falls back to the interstitial type's default.
  for (const char* tolerated : {R"({"banner_settings": [1], "ad_places": {"p": {"adunits": {"a": 1}}}})",
                                R"({"ad_places": [1, 2]})"}) {
    SCOPED_TRACE(tolerated);
    EXPECT_NO_THROW(AdSettingsResponseView{tolerated});
  }
}

TEST(AdSettingsTest, ATypeWithoutSettingsIsAnOutOfRangeErrorNamingIt) {
  AdSettingsResponseView settings;
  // Compares addresses: callers must get the member itself, because a stamp on a copy would be
  // lost.
  EXPECT_EQ(&settings.GetAdSettingsByUnitType(AD_UNIT_TYPES::REWARDED_VIDEO), &settings.RewardedVideo);
  try {
    settings.GetAdSettingsByUnitType(AD_UNIT_TYPES::NATIVE);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(),
                 "Specified argument was out of the range of valid values. (Parameter 'unitType') Actual value was 3.");
  }
  EXPECT_EQ(settings.FindAdSettingsByUnitType(static_cast<AD_UNIT_TYPES>(7)), nullptr);
}

TEST(AdSettingsTest, ShowsStampTheirPlaceAndTypeOrBothFullScreenTypes) {
  engine::testing::World world;
  // Moves the clock off 0, which is also the value of a time never stamped; otherwise the checks
  // could not tell the two apart.
  world.StepFor(2000);
  const char* places = R"("ad_places": {"r": {"adUnitTypeId": 2}, "b": {"adUnitTypeId": 0}})";
  for (bool sync : {true, false}) {
    SCOPED_TRACE(sync);
    AdSettingsResponseView settings(std::string("{\"syncFullScreenShowTimes\": ") + (sync ? "true" : "false") + ", " +
                                    places + "}");
    settings.Showed("r");
    settings.Showed("missing");
    const float now = engine::Time::realtimeSinceStartup();
    EXPECT_EQ(settings.GetAdPlace("r")->LastOnScreenTime, now);
    EXPECT_EQ(settings.RewardedVideo.LastOnScreenTime, now);
    // The place is a rewarded one, so the interstitial time moves only through the shared clock;
    // without sync it keeps its initial 0.
    EXPECT_EQ(settings.Interstitial.LastOnScreenTime, sync ? now : 0.0f);
    EXPECT_EQ(settings.Banner.LastOnScreenTime, 0.0f);
    settings.Showed("b");
    EXPECT_EQ(settings.Banner.LastOnScreenTime, now);
    EXPECT_EQ(settings.GetAdPlace("b")->LastOnScreenTime, now);
  }
}

TEST(AdSettingsTest, AnIntervalCountsOnTheRealTimeClockFromTheAppsStart) {
  engine::testing::World world(100);
  BaseOfAdSettings type;  // 10000 ms, never shown
  // 99 frames of 100 ms make 9.9 s, one frame short of the 10000 ms interval, which runs from 0
  // although nothing was shown.
  world.Step(99);         // 9.9 s
  EXPECT_FALSE(type.DoesFrequencyReady());
  EXPECT_EQ(type.RemainingTimeForFrequency(), 100);
  world.Step();  // 10 s
  EXPECT_TRUE(type.DoesFrequencyReady());
  EXPECT_EQ(type.RemainingTimeForFrequency(), 0);
  type.Showed();
  world.Step(5);
  // Stamped at 10 s and read at 10.5 s: 10000 - 500 leaves 9500.
  EXPECT_EQ(type.RemainingTimeForFrequency(), 9500);
}

}  // namespace
}  // namespace tovak::game
