#pragma once
// The ad facade over a scripted ad-network stand-in, on a manual clock of 100 ms frames, with the prefs
// in memory: the ads tests' common ground.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/ads/ad_median.h"
#include "game/services/common/stand_ins_test_util.h"
#include "sdk/ads/ads_service.h"

namespace tovak::game::testing {

// Settings with one place per type: "banner" (unit-b), "inter" (unit-i), "rewarded" (unit-r); each
// type's frequency `typeMs`, each place's `placeMs`.
inline std::string AdSettingsJson(int typeMs = 10000, int placeMs = 1000, bool sync = true) {
  const std::string type = "{\"frequency\": " + std::to_string(typeMs) + "}";
  auto place = [&](const char* unit, int typeId) {
    return "{\"adunits\": [{\"adunit_id\": \"" + std::string(unit) + "\"}], \"adUnitTypeId\": " + std::to_string(typeId) +
           ", \"frequency\": " + std::to_string(placeMs) + "}";
  };
  return "{\"banner_settings\": " + type + ", \"interstitial_settings\": " + type + ", \"rewarded_video_settings\": " +
         type + ", \"syncFullScreenShowTimes\": " + (sync ? "true" : "false") + ", \"ad_places\": {\"banner\": " +
         place("unit-b", 0) + ", \"inter\": " + place("unit-i", 1) + ", \"rewarded\": " + place("unit-r", 2) + "}}";
}

// The ad-network stand-in, answering quickly (initialisation and loads in the next frame, ads play 1 s),
// installed as the SDK, with a fresh facade over it.
class AdsStandIn {
 protected:
  AdsStandIn() {
    ads->SetScript(QuickAdsScript());
    sdk::ads::AdsService::SetDefaultInstance(ads);
    AdMedian::ResetForTests();
  }
  ~AdsStandIn() {
    AdMedian::ResetForTests();
    sdk::ads::AdsService::SetDefaultInstance(nullptr);
  }

  static AdMedian& median() { return AdMedian::Instance(); }
  // Initialises the facade with the settings and steps `world` until the SDK answered.
  static void InitMedianIn(engine::testing::World& world, const std::string& json) {
    median().Init(std::make_shared<AdSettingsResponseView>(json), true);
    world.Step();
    ASSERT_TRUE(median().IsInit());
  }
  // Settings with one rewarded place on one ad unit, shown without a pause between videos.
  static std::string RewardedPlaceSettings(const std::string& place, const std::string& unit) {
    return R"({"rewarded_video_settings": {"frequency": 0}, "ad_places": {")" + place + R"(": {"adunits": [{"adunit_id": ")" +
           unit + R"("}], "adUnitTypeId": 2, "frequency": 0}}})";
  }
  // The stand-in's records of one kind ("shown", "load", ...), as compact text.
  std::vector<std::string> AdRecords(const std::string& kind) const {
    std::vector<std::string> lines;
    for (const sdk::analytics::Record& record : adsSink->Records())
      if (record.contains(kind)) lines.push_back(record.dump());
    return lines;
  }

  std::shared_ptr<sdk::analytics::MemorySink> adsSink = std::make_shared<sdk::analytics::MemorySink>();
  std::shared_ptr<sdk::ads::AdsService> ads = sdk::ads::AdsService::Create(adsSink);
};

// The stand-in and the facade on a manual clock of 100 ms frames, with the prefs in memory.
class AdsTest : public ::testing::Test, protected AdsStandIn {
 protected:
  AdsTest() {
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
  }
  ~AdsTest() override {
    AdMedian::ResetForTests();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // Initialises the facade with the settings and steps until the SDK answered.
  void InitMedian(const std::string& json = AdSettingsJson()) { InitMedianIn(world, json); }

  engine::testing::World world{100};
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
};

}  // namespace tovak::game::testing
