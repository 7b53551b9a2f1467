/*
 * Runs GameConfigs against a staged remote configuration and a packaged asset, and checks which of
 * the two each value comes from. A typical test stages the remote texts, runs the sync to its end,
 * installs the asset built by Asset() and then runs Load, because a load that starts before the
 * fetch is done sees packaged values. Other tests leave out the sync or delay the fetch to look at
 * the waiting, the reload and the merge of the popup schedule. The fixture's log and its counts of
 * change and sync events show what a load reported besides the values it assigned.
 */
#include "game/shell/config/game_configs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "game/account/prefs_keys.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/shell/config/auto_popup_schedule.h"
#include "game/shell/config/game_configs_test_util.h"
#include "game/shell/config/remote_config_keys.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using game_configs_test::GameConfigsTest;
using nlohmann::json;
namespace keys = RemoteConfigKeys;

using StandInModel = game_module_test::StandInGameModel;
// The model of a second stand-in module.
struct OtherModel {
  // No fields: the tests tell this model from StandInModel by its type alone.
  static auto JsonFields() { return std::tuple{}; }
};

// Corvane's asset with the packaged models the tests read.
json Asset(TovakApp app = TovakApp::Corvane) {
  // Packages a game model under both model keys, one as a JSON object and one as text, so both
  // accepted forms are read. Keys left out on purpose, such as "special_wheel" and "level_models",
  // show what a load gives when nothing is packaged. The app is a parameter because it decides
  // which game model is read.
  return json{{"tovakApp", static_cast<int32_t>(app)},
              {"store", 11},
              {"attribution", {{"appToken", "tok123"}, {"logPurchase", "buy456"}}},
              {"contentUrl", "https://cdn.example/app"},
              {"defaultConfig",
               {{"rating", {{"use_native_dialog", true}, {"ys", 4}}},
                {"fortune_wheel", {{"interval_ms", 1000}, {"items", json::array({{{"chance", 1}}, {{"chance", 2}}})}}},
                {"iap_products", {{"products", json::array({{{"productId", "gems_small"}}, {{"productId", "remove_ads"}}})}}},
                {"plinko_model_v3", json::object()},
                {"flight_model_v3", "{}"},
                {"auto_lb", json::array({{{"reason", 4}, {"interval", 1000}}, {{"reason", 7}, {"interval", 2000}}})},
                {"character", 2}}}};
}

// Gives the reasons in schedule order, so a comparison also checks the order. No schedule and an
// empty one both give an empty list; a test that must tell them apart checks the optional itself.
std::vector<int32_t> Reasons(const std::optional<std::vector<AutoPopupUserData>>& schedule) {
  std::vector<int32_t> reasons;
  if (schedule)
    for (const AutoPopupUserData& entry : *schedule) reasons.push_back(static_cast<int32_t>(entry.Reason));
  return reasons;
}

// Returns a reference into the live schedule, so a test can mark a time through it as a popup
// would. The schedule must exist, and the reference must not be kept across a load or refresh,
// which replaces the list.
AutoPopupUserData& Entry(GameConfigs& configs, AutoLBReason reason) {
  for (AutoPopupUserData& entry : *configs.AutoLB())
    if (entry.Reason == reason) return entry;
  // There is no entry to refer to, so the test ends with an exception, which gtest reports as a
  // failure.
  throw std::logic_error("no such entry");
}

TEST_F(GameConfigsTest, LoadTakesEachValueFromTheRemoteElseFromThePackage) {
  // Each remote value differs from what the load would give without it: "ys" is 5 here and 4 in
  // the package.
  StartRemoteConfig({{"rating", R"({"use_native_dialog": false, "ys": 5})"},
                     {"ball_drop_experience", 7},
                     {"main_menu_rewarded_video_reward", 300}});
  // The sync must end before the load, or the load would read packaged values.
  Run(synced);
  GameConfigs& configs = UseAsset(Asset());
  // Set to the opposite of the remote value, so the false checked below can come only from the
  // load.
  NativeUtilsFactory::SetUseNativeDialog(true);
  Run(configs.Load());

  ASSERT_TRUE(configs.Rating());
  EXPECT_EQ(configs.Rating()->MinRating, 5);
  EXPECT_FALSE(NativeUtilsFactory::UseNativeDialog());
  EXPECT_EQ(configs.BallDropExperience(), 7);
  // The remote has no "character", so the packaged 2 is taken.
  EXPECT_EQ(configs.Character(), 2);
  EXPECT_EQ(configs.MainMenuRewardedVideoRewardAsProduct(), (std::vector<ProductItem>{ProductItem(ProductType::Gem, 300)}));
  ASSERT_TRUE(configs.FortuneWheel());
  ASSERT_EQ(configs.FortuneWheel()->Items.size(), 2u);
  // The packaged slices carry no index; the load numbers them from 0, so the second one gets 1.
  EXPECT_EQ(configs.FortuneWheel()->Items[1].Index, 1);
  // With no interval on either side the load gives the largest value, not the 0 the field starts
  // with.
  EXPECT_EQ(configs.BoardFeaturesResetIntervalMs(), std::numeric_limits<int64_t>::max());
  // Optional models missing from both sides stay null and, as the error count below shows, are not
  // logged.
  EXPECT_EQ(configs.SpecialWheel(), nullptr);
  EXPECT_EQ(configs.Levels(), nullptr);
  EXPECT_FALSE(configs.ShieldModel().Enabled());
  EXPECT_FALSE(configs.BonusModel().Enabled);
  EXPECT_EQ(Reasons(configs.AutoLB()), (std::vector<int32_t>{4, 7}));
  EXPECT_NE(configs.MachineModelAs<StandInModel>(), nullptr);
  EXPECT_EQ(configs.MachineModelAs<OtherModel>(), nullptr);
  // The first load has no earlier text to compare with, so its model counts as a change.
  EXPECT_EQ(machineChanges, 1);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Texts(LogLevel::Error).front();

  // Every catalogue product was registered with the store.
  IAPManager::Instance().Load();
  world.Step();
  ASSERT_TRUE(IAPManager::Instance().IsStoreLoaded());
  EXPECT_TRUE(IAPManager::Instance().GetProductByProductId("gems_small"));
  EXPECT_TRUE(IAPManager::Instance().GetProductByProductId("remove_ads"));
  EXPECT_FALSE(IAPManager::Instance().GetProductByProductId("gems_big"));
}

// One malformed remote model gets its packaged default with an error line, and the load goes on.
TEST_F(GameConfigsTest, AMalformedRemoteModelFallsBackToItsPackagedDefault) {
  // The texts fail in different ways: cut-off JSON, a list where an object belongs, a word where a
  // number belongs. "level_models" is well formed and shows that its neighbours' errors do not
  // stop it.
  StartRemoteConfig({{"rating", R"({"ys": )"},
                     {"fortune_wheel", "[1, 2]"},
                     {"plinko_model_v3", R"({"rows": )"},
                     {"auto_lb", "[{\"reason\": \"often\"}]"},
                     {"character", "many"},
                     {"level_models", R"([{"experience": 10}])"}});
  Run(synced);
  GameConfigs& configs = UseAsset(Asset());
  Run(configs.Load());

  ASSERT_TRUE(configs.Rating());
  EXPECT_EQ(configs.Rating()->MinRating, 4);
  ASSERT_TRUE(configs.FortuneWheel());
  EXPECT_EQ(configs.FortuneWheel()->Items.size(), 2u);
  EXPECT_NE(configs.MachineModelAs<StandInModel>(), nullptr);
  EXPECT_EQ(Reasons(configs.AutoLB()), (std::vector<int32_t>{4, 7}));
  EXPECT_EQ(configs.Character(), 2);
  // Nothing is packaged for the levels, so this one entry must come from the remote.
  ASSERT_TRUE(configs.Levels());
  EXPECT_EQ(configs.Levels()->size(), 1u);
  EXPECT_EQ(machineChanges, 1);
  const std::vector<std::string> errors = log.Texts(LogLevel::Error);
  for (const char* key : {"\"rating\"", "\"fortune_wheel\"", "\"plinko_model_v3\"", "\"auto_lb\"", "\"character\""}) {
    SCOPED_TRACE(key);
    // The key is searched with its quotes, and exactly one line may name it: the fallback itself
    // adds no second error.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(key) != std::string::npos; }), 1);
  }
  // One line for each of the five malformed keys and none for "level_models".
  EXPECT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
}

// The special wheel's prize is collected through a gem amount, so a wheel with a slice of another product
// is refused when it loads, naming the slice; a wheel of gems only is taken.
TEST_F(GameConfigsTest, ASpecialWheelWithAPrizeOtherThanGemsIsRefused) {
  // The first slice is gems and passes; the second has product type 1, so the error names
  // items[1], counted from 0.
  StartRemoteConfig({{"special_wheel", R"({"items":[{"reward":{"product_type":0,"value":5},"chance":1},
                                                    {"reward":{"product_type":1,"value":1},"chance":1}]})"}});
  Run(synced);
  GameConfigs& configs = UseAsset(Asset());
  Run(configs.Load());
  // There is no packaged special wheel to fall back to, so the refused one leaves none.
  EXPECT_EQ(configs.SpecialWheel(), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "\"special_wheel\" items[1].reward.product_type is 1, not gems"));
}

TEST_F(GameConfigsTest, ARequiredModelMissingEverywhereIsLoggedAndTheLoadGoesOn) {
  StartRemoteConfig();
  Run(synced);
  json asset = Asset();
  asset["defaultConfig"].erase("rating");
  // A default that does not fit counts as missing. It gives two lines, one for the failed read and
  // one for the missing model; with the line for "rating" that makes three.
  asset["defaultConfig"]["plinko_model_v3"] = "[1]";
  GameConfigs& configs = UseAsset(asset);
  Run(configs.Load());
  EXPECT_EQ(configs.Rating(), nullptr);
  EXPECT_FALSE(configs.MachineModel().has_value());
  EXPECT_TRUE(configs.FortuneWheel());
  // NOTE: the two reads run side by side on the thread pool, so their lines come in either order.
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameConfigs: \"rating\" is neither in the remote configuration nor packaged"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "GameConfigs: the packaged \"plinko_model_v3\" could not be read: "));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameConfigs: \"plinko_model_v3\" is neither in the remote configuration nor packaged"));
  // There was no model text before the load and none after it, so no change is announced.
  EXPECT_EQ(machineChanges, 0);
}

TEST_F(GameConfigsTest, ActivationThatNeverCompletesHoldsTheLoadForThreeSecondsOfGameTime) {
  // No remote configuration is started, so the load can end only through its time limit.
  GameConfigs& configs = UseAsset(Asset());
  auto load = configs.Load();
  // 2.9 s is just short of the 3 s limit, so the load must still be waiting.
  world.StepFor(2900);
  EXPECT_FALSE(load.IsCompleted());
  Run(load);
  EXPECT_GE(engine::Time::time(), 3.0f);
  // Once the limit has passed, the load goes on with the packaged values instead of failing.
  EXPECT_NE(configs.MachineModelAs<StandInModel>(), nullptr);
}

// The reload waits for the fetch, replaces the remote values (a malformed one keeps its packaged default)
// and announces itself; the game model's change is announced only when its text changed.
struct ReloadCase {
  const char* machine;  // the remote game model's text; none: the key is absent
  // Counts from the start of the test, so it includes the 1 of the first load: 1 means the reload
  // announced nothing.
  int changesAfterReload;
};

class ReloadTest : public GameConfigsTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadTest, ReloadFromRemoteReplacesTheValuesOnceTheFetchHasFinished) {
  json remote = {{"rating", R"({"ys": 9})"}, {"fortune_wheel", "no JSON"}};
  // A null pointer cannot be stored as text, so for that case the key is left out.
  if (GetParam().machine) remote[std::string(game_module_test::kPackagedModelKey)] = GetParam().machine;
  // The second argument delays the fetch, so that the first load runs before the remote values
  // arrive.
  StartRemoteConfig(remote, 1000);
  GameConfigs& configs = UseAsset(Asset());
  // No game time passes here, so the fetch cannot finish and the rating below is the packaged 4.
  RunWithoutTime(configs.Load());
  EXPECT_EQ(configs.Rating()->MinRating, 4);
  EXPECT_EQ(machineChanges, 1);

  auto reload = configs.ReloadFromRemote();
  // One step is not enough for the fetch, which shows that the reload waits for it.
  world.Step();
  EXPECT_FALSE(reload.IsCompleted());
  Run(reload);
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(configs.Rating()->MinRating, 9);
  ASSERT_TRUE(configs.FortuneWheel());
  EXPECT_EQ(configs.FortuneWheel()->Items.size(), 2u);
  EXPECT_EQ(machineChanges, GetParam().changesAfterReload);
}

// The first load reads the packaged empty object. An absent key gives it again and the remote "{}"
// has the same text, so the count stays 1; {"any": 1} differs and makes it 2.
INSTANTIATE_TEST_SUITE_P(GameModelTexts, ReloadTest,
                         ::testing::Values(ReloadCase{nullptr, 1}, ReloadCase{"{}", 1}, ReloadCase{R"({"any": 1})", 2}));

TEST_F(GameConfigsTest, GetMachineNamesTheModelOfTheAppsModule) {
  // One module serves two apps, so both must give the same key and type.
  game_module_test::AddStandInModule<OtherModel>({TovakApp::Galtrip, TovakApp::Rastle}, "flight_model_v3");
  struct Row {
    TovakApp app;
    std::string_view key;
    std::type_index type;
  };
  for (const Row& row : {Row{TovakApp::Corvane, game_module_test::kPackagedModelKey, typeid(StandInModel)},
                         Row{TovakApp::Galtrip, "flight_model_v3", typeid(OtherModel)},
                         Row{TovakApp::Rastle, "flight_model_v3", typeid(OtherModel)}}) {
    SCOPED_TRACE(ToString(row.app));
    const MachineInfo machine = GameConfigs::GetMachineOf(row.app);
    EXPECT_EQ(machine.remoteKey, row.key);
    EXPECT_EQ(machine.modelType, row.type);
  }
  // Neither app has a module here: one is a bare number, the other a named app that was not
  // registered.
  for (const int32_t app : {24, static_cast<int32_t>(TovakApp::Quenby)}) {
    // Caught by hand rather than with EXPECT_THROW because the message, which carries the app's
    // number, is checked too.
    try {
      GameConfigs::GetMachineOf(static_cast<TovakApp>(app));
      ADD_FAILURE() << "no exception for " << app;
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(std::string(e.what()), "Unknown app type for initialize data model: " + std::to_string(app));
    }
  }
}

TEST_F(GameConfigsTest, AnAppReadsTheModelOfItsOwnModule) {
  game_module_test::AddStandInModule<OtherModel>({TovakApp::Galtrip}, "flight_model_v3");
  StartRemoteConfig();
  Run(synced);
  // The asset packages both game models, so only the app's module decides which one is read.
  GameConfigs& configs = UseAsset(Asset(TovakApp::Galtrip));
  Run(configs.Load());
  EXPECT_NE(configs.MachineModelAs<OtherModel>(), nullptr);
  EXPECT_EQ(configs.MachineModelAs<StandInModel>(), nullptr);
}

// An app outside the table fails the load after the feature values were assigned, and announces nothing.
TEST_F(GameConfigsTest, ALoadForAnAppOutsideTheTableFails) {
  StartRemoteConfig();
  Run(synced);
  GameConfigs& configs = UseAsset(Asset(static_cast<TovakApp>(24)));
  // Creating the task does not throw; the exception comes out when the task is run.
  auto load = configs.Load();
  EXPECT_THROW(Run(load), std::out_of_range);
  EXPECT_TRUE(configs.Rating());
  EXPECT_FALSE(configs.MachineModel().has_value());
  EXPECT_EQ(machineChanges, 0);
}

TEST_F(GameConfigsTest, RefreshAutoLBKeepsTheRemoteEntriesWithTheStoredTimes) {
  // Reason 4 has times on both sides and reason 7 only here; the null entry must be skipped.
  StartRemoteConfig({{"auto_lb", R"([{"reason": 4, "interval": 100, "initial_delay": 5, "lastShownTime": 9},
                                     {"reason": 7, "interval": 200, "lastShownTime": 8}, null])"}});
  Run(synced);
  GameConfigs& configs = UseAsset(Asset());
  // Holds a reason the remote lacks, a null and reason 4 twice, to show what of a stored schedule
  // is used.
  configs.RefreshAutoLB(R"([{"reason": 1, "interval": 1, "lastShownTime": 111}, null,
                            {"reason": 4, "interval": 2, "initial_delay": 3, "lastShownTime": 444},
                            {"reason": 4, "lastShownTime": 555}])");
  ASSERT_EQ(Reasons(configs.AutoLB()), (std::vector<int32_t>{4, 7}));
  // Interval 100 and delay 5 are the remote's; only the time is taken from the stored text. Of the
  // two stored entries for reason 4 the first wins, so it is 444 and not 555.
  EXPECT_EQ(Entry(configs, AutoLBReason::FortuneWheel), (AutoPopupUserData{AutoLBReason::FortuneWheel, 100, 5, 444}));
  // Nothing is stored for reason 7, so it keeps the remote's own time, 8.
  EXPECT_EQ(Entry(configs, AutoLBReason::Leaderboard), (AutoPopupUserData{AutoLBReason::Leaderboard, 200, 0, 8}));

  // Without a stored text the remote time 9 is back: a refresh does not carry over the 444 of the
  // schedule it replaces.
  configs.RefreshAutoLB("");
  EXPECT_EQ(Entry(configs, AutoLBReason::FortuneWheel).LastShownTime, 9);
  // An unreadable stored text costs one error line, and the remote entries stay.
  configs.RefreshAutoLB("{\"reason\": ");
  EXPECT_EQ(Reasons(configs.AutoLB()), (std::vector<int32_t>{4, 7}));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(GameConfigsTest, AnEmptyRemoteScheduleIsAnEmptyList) {
  StartRemoteConfig({{"auto_lb", ""}});
  Run(synced);
  GameConfigs& configs = UseAsset(Asset());
  // The stored time for reason 4 finds no remote entry to go to, and it does not bring the entry
  // back.
  configs.RefreshAutoLB(R"([{"reason": 4, "lastShownTime": 444}])");
  ASSERT_TRUE(configs.AutoLB());
  EXPECT_TRUE(configs.AutoLB()->empty());
}

// A save before the first load keeps the stored schedule; the load then lays its times over the remote one.
TEST_F(GameConfigsTest, ASaveBeforeTheFirstLoadDoesNotOverwriteTheStoredSchedule) {
  const std::string stored = R"([{"reason":4,"interval":1,"initial_delay":0,"lastShownTime":444}])";
  PrefsUtils::SetValue<std::string>(PrefsKeys::AutoLBUser, stored);
  // Empties the cache so that the reads below come from the stored preferences.
  PrefsUtils::ClearCacheForTests();
  StartRemoteConfig();
  Run(synced);
  GameConfigs& configs = UseAsset(Asset());
  configs.Save();
  EXPECT_EQ(PrefsUtils::GetValue<std::string>(PrefsKeys::AutoLBUser, ""), stored);

  Run(configs.Load());
  // The packaged entry has no time of its own, so 444 shows that the stored schedule survived the
  // early save.
  EXPECT_EQ(Entry(configs, AutoLBReason::FortuneWheel).LastShownTime, 444);
  configs.Save();
  PrefsUtils::ClearCacheForTests();
  const auto saved = AutoPopupSchedule::Parse(PrefsUtils::GetValue<std::string>(PrefsKeys::AutoLBUser, ""));
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, *configs.AutoLB());
}

// The times the popups marked since the last save outlive the reload after the fetch.
TEST_F(GameConfigsTest, AReloadKeepsTheTimesMarkedSinceTheLastSave) {
  PrefsUtils::SetValue<std::string>(PrefsKeys::AutoLBUser, R"([{"reason": 4, "lastShownTime": 444}])");
  // The order is the reverse of the packaged one, so the order of the reasons tells which list is
  // in force.
  StartRemoteConfig({{"auto_lb", R"([{"reason": 7}, {"reason": 4}])"}}, 1000);
  GameConfigs& configs = UseAsset(Asset());
  RunWithoutTime(configs.Load());
  ASSERT_EQ(Reasons(configs.AutoLB()), (std::vector<int32_t>{4, 7}));
  EXPECT_EQ(Entry(configs, AutoLBReason::FortuneWheel).LastShownTime, 444);
  // Changed in memory without a save, so the reload can find it only in the current schedule.
  Entry(configs, AutoLBReason::Leaderboard).LastShownTime = 777;  // shown since
  Run(configs.ReloadFromRemote());
  ASSERT_EQ(Reasons(configs.AutoLB()), (std::vector<int32_t>{7, 4}));
  EXPECT_EQ(Entry(configs, AutoLBReason::Leaderboard).LastShownTime, 777);
  EXPECT_EQ(Entry(configs, AutoLBReason::FortuneWheel).LastShownTime, 444);
}

TEST_F(GameConfigsTest, ContentUrlAddsTheVersionSegment) {
  // A version of 0 or below leaves the address as it is, even with a slash at its end; above 0
  // exactly one slash stands before the segment.
  const std::vector<std::tuple<std::string, int32_t, std::string>> table = {
      {"https://cdn.example/app", 0, "https://cdn.example/app"},
      {"https://cdn.example/app/", -1, "https://cdn.example/app/"},
      {"https://cdn.example/app", 2, "https://cdn.example/app/v2"},
      {"https://cdn.example/app/", 2, "https://cdn.example/app/v2"},
      {"https://cdn.example/app", 15, "https://cdn.example/app/v15"},
  };
  for (const auto& [url, version, expected] : table) {
    SCOPED_TRACE(url + " " + std::to_string(version));
    json asset = Asset();
    asset["contentUrl"] = url;
    asset["contentDataVersion"] = version;
    UseAsset(asset);
    EXPECT_EQ(GameConfigs::ContentDataVersion(), version);
    EXPECT_EQ(GameConfigs::ContentUrl(), expected);
  }
  // The asset of the last row, with version 15, is still in use here.
  GameConfigs::SetContentUrl("");
  EXPECT_EQ(GameConfigs::ContentUrl(), "https://cdn.example/app/v15");
  GameConfigs::SetContentUrl("https://other.example");
  // Setting an address replaces the base alone; the version segment is still added on reading.
  EXPECT_EQ(GameConfigs::ContentUrl(), "https://other.example/v15");
}

TEST_F(GameConfigsTest, TheAssetReadsItsBuildValuesAndRefusesAWrongShape) {
  // Converts the JSON directly, without Instance() or a load, so only the build values are filled.
  const GameConfigs configs = Asset(TovakApp::Sorvik).get<GameConfigs>();
  EXPECT_EQ(configs.TovakApp(), TovakApp::Sorvik);
  EXPECT_EQ(configs.Store(), StoreType::GooglePlay);
  EXPECT_EQ(configs.Attribution().appToken, "tok123");
  EXPECT_EQ(&configs.AttributionBuildConfig(), &configs.Attribution());
  EXPECT_EQ(configs.AttributionBuildConfig().logPurchase, "buy456");
  EXPECT_TRUE(configs.DefaultConfig().contains("rating"));
  EXPECT_FALSE(configs.AutoLB());
  // In turn: a list as the whole asset, a text as the attribution, a list as the defaults and an
  // app given by name instead of number.
  for (const json& bad : {json::array(), json{{"attribution", "tok"}}, json{{"defaultConfig", json::array()}},
                          json{{"tovakApp", "Corvane"}}}) {
    SCOPED_TRACE(bad.dump());
    // The JSON library's own exceptions do not derive from std::invalid_argument, so the reading
    // code has to raise this type itself.
    EXPECT_THROW(bad.get<GameConfigs>(), std::invalid_argument);
  }
  EXPECT_EQ(GameConfigs::ResourcePathFor(TovakApp::Corvane), "Apps/Corvane/GameConfigs");
}

}  // namespace
}  // namespace tovak::game
