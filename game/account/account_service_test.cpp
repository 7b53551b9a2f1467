/*
 * Exercises the property bag from outside: values go in by direct call, by bus request or from
 * stored text, and are checked as typed reads and as the exact text a save leaves. Each test
 * builds its own bag, which listens to the bus from construction, while the log, world and store
 * come from the fixture. Loads and saves finish only as the world is stepped, so code placed
 * between asking for one and running it stands for work done meanwhile. Tests of stored text
 * follow one order: load, write, save, then read the store or a second bag.
 */
#include "game/account/account_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/account/account_service_test_util.h"
#include "game/account/player_data_keys.h"
#include "game/account/player_records.h"
#include "game/account/prefs_keys.h"

namespace tovak::game {
namespace {

using nlohmann::json;

// Gives the tests the two storage keys and a way to write as features do, through the bus.
class PrefsAccountServiceTest : public account_test::StoreTest {
 protected:
  // Reaches a bag only while it is subscribed. The tests read straight after it, so they rely on
  // the delivery being over when Raise returns.
  static void Request(std::string key, json value) { Raise(PlayerDataUpdateRequestEvent(std::move(key), std::move(value))); }
  static constexpr std::string_view kBagKey = PrefsKeys::Account::Properties;
  static constexpr std::string_view kBackupKey = PrefsKeys::Account::PropertiesBackup;
};

// --- typed reads ----------------------------------------------------------------------------------------

TEST_F(PrefsAccountServiceTest, TypedReadsConvertTheHeldValue) {
  PrefsAccountService bag;
  // Each call overwrites the same key, so a returned reference is good for one read before the
  // next call. That is also why the bag holds exactly one entry at the end.
  auto held = [&bag](json value) -> const IAccount& {
    bag.UpdateProperty("k", std::move(value), true);
    return bag;
  };
  EXPECT_EQ(held(7).TryGetProperty<int32_t>("k", 0), 7);
  EXPECT_EQ(held(7).TryGetProperty<double>("k", 0), 7.0);
  EXPECT_EQ(held(7).TryGetProperty<std::string>("k", ""), "7");
  EXPECT_TRUE(held(7).TryGetProperty<bool>("k", false));
  EXPECT_FALSE(held(0).TryGetProperty<bool>("k", true));
  // Two ties are needed to pin the rule: 2.5 gives 2 and 3.5 gives 4. Rounding half up would give
  // 3 and 4, cutting the fraction off 2 and 3.
  EXPECT_EQ(held(2.5).TryGetProperty<int32_t>("k", 0), 2);  // half to even
  EXPECT_EQ(held(3.5).TryGetProperty<int64_t>("k", 0), 4);
  EXPECT_EQ(held(2.5).TryGetProperty<std::string>("k", ""), "2.5");
  EXPECT_EQ(held(true).TryGetProperty<int32_t>("k", 0), 1);
  EXPECT_EQ(held(true).TryGetProperty<std::string>("k", ""), "True");
  EXPECT_EQ(held("12").TryGetProperty<int32_t>("k", 0), 12);
  EXPECT_EQ(held(" -3 ").TryGetProperty<int64_t>("k", 0), -3);
  EXPECT_TRUE(held("true").TryGetProperty<bool>("k", false));
  EXPECT_EQ(held("1.5").TryGetProperty<double>("k", 0), 1.5);
  // A held null is not an absent key: the text types ignore the default "x", while the record two
  // lines below takes its default.
  EXPECT_EQ(held(nullptr).TryGetProperty<std::string>("k", "x"), "");
  EXPECT_EQ(held(nullptr).TryGetProperty<std::optional<std::string>>("k", "x"), std::nullopt);
  EXPECT_EQ(held(nullptr).TryGetProperty<BonusUsage>("k", BonusUsage(9, 9, 9, 9)), BonusUsage(9, 9, 9, 9));
  EXPECT_EQ(held(json::array({1, 2, 3})).TryGetProperty<std::vector<int32_t>>("k", {}), (std::vector<int32_t>{1, 2, 3}));
  // A list held as text goes through ObjectUtils::FromJson, the JSON list above through ReadJson;
  // both must give the same kind of result.
  EXPECT_EQ(held("[4,5]").TryGetProperty<std::vector<int32_t>>("k", {}), (std::vector<int32_t>{4, 5}));
  // Fields the object lacks stay at zero. The constructor takes spawn model, bar model, spawned
  // count and collected count, in that order.
  EXPECT_EQ(held(json{{"spawn_model_index", 2}}).TryGetProperty<BonusUsage>("k", {}), BonusUsage(2, 0, 0, 0));
  EXPECT_EQ(held(R"({"latest_segment_index":3})").TryGetProperty<RewardedPlayUsage>("k", {}), RewardedPlayUsage(3, 0, 0));
  EXPECT_EQ(held(json{{"a", 1}}).TryGetProperty<json>("k", nullptr), (json{{"a", 1}}));
  EXPECT_EQ(bag.TryGetProperty<int32_t>("absent", 1), 1);
  // The default record starts at -1, so a merely zeroed record would fail here.
  EXPECT_EQ(bag.TryGetProperty<RewardedPlayUsage>("absent", {}).LatestSegmentIndex, -1);
  EXPECT_EQ(bag.Properties().Size(), 1u) << "reads store nothing";
}

TEST_F(PrefsAccountServiceTest, ReadsThatCannotConvertFailToTheReader) {
  struct Case {
    json held;
    std::function<void(const IAccount&)> read;
    // Selects the expected exception. Neither std::out_of_range nor std::invalid_argument derives
    // from the other, so one cannot pass for the other.
    bool overflow;
  };
  // 3000000000 fits the bag's int64 but exceeds the int32 limit of 2147483647, so only the read
  // fails. The text "1" is no boolean although the number 1 reads as true. A list asked for as a
  // record is refused by the conversion itself, whereas an object asked for as a list gets as far
  // as ReadJson and fails there.
  const std::vector<Case> cases = {
      {3000000000LL, [](const IAccount& a) { (void)a.TryGetProperty<int32_t>("k", 0); }, true},
      {1e300, [](const IAccount& a) { (void)a.TryGetProperty<int64_t>("k", 0); }, true},
      {"abc", [](const IAccount& a) { (void)a.TryGetProperty<int32_t>("k", 0); }, false},
      {"1", [](const IAccount& a) { (void)a.TryGetProperty<bool>("k", false); }, false},
      {nullptr, [](const IAccount& a) { (void)a.TryGetProperty<int32_t>("k", 0); }, false},
      {json::array({1}), [](const IAccount& a) { (void)a.TryGetProperty<int32_t>("k", 0); }, false},
      {json::array({1}), [](const IAccount& a) { (void)a.TryGetProperty<std::string>("k", ""); }, false},
      {json::array({1}), [](const IAccount& a) { (void)a.TryGetProperty<BonusUsage>("k", {}); }, false},
      {json::array({"x"}), [](const IAccount& a) { (void)a.TryGetProperty<std::vector<int32_t>>("k", {}); }, false},
      {json{{"a", 1}}, [](const IAccount& a) { (void)a.TryGetProperty<std::vector<int32_t>>("k", {}); }, false},
      {5, [](const IAccount& a) { (void)a.TryGetProperty<BonusUsage>("k", {}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held.dump());
    PrefsAccountService bag;
    bag.UpdateProperty("k", c.held, true);
    if (c.overflow) {
      EXPECT_THROW(c.read(bag), std::out_of_range);
    } else {
      EXPECT_THROW(c.read(bag), std::invalid_argument);
    }
    EXPECT_EQ(bag.Properties().Get("k"), c.held) << "a failed read changes nothing";
  }
  EXPECT_EQ(log_.Lines().size(), 0u);
}

// --- writes ---------------------------------------------------------------------------------------------

TEST_F(PrefsAccountServiceTest, UpdatePropertyStoresOnlyADifferentValueUnlessForced) {
  PrefsAccountService bag;
  struct Step {
    json value;
    bool force;
    bool stored;
  };
  // The order matters, since each step is compared with what the step before left. After 3 is
  // held, 3 and 3u store nothing, 3.0 stores because its kind differs, and the closing null stores
  // because a list is held by then.
  const std::vector<Step> steps = {
      {nullptr, false, false},  // absent equals null
      {3, false, true},
      {3, false, false},
      {3u, false, false},  // every integer type is one kind
      {3.0, false, true},  // a fraction is another kind
      {true, false, true},
      {true, true, true},
      {"3", false, true},
      {json::array({1, 2}), false, true},
      {json::array({1, 2}), false, false},  // lists compare by content
      {json::array({2, 1}), false, true},
      {nullptr, false, true},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].value.dump());
    EXPECT_EQ(bag.UpdateProperty("k", steps[i].value, steps[i].force), steps[i].stored);
    // An absent key counts as null here, which lets step 0 share the check. JSON equality takes 3,
    // 3u and 3.0 as equal, so the rule about kinds rests on the returned flag above.
    EXPECT_EQ(bag.Properties().Get("k").value_or(nullptr), steps[i].value);
  }
}

TEST_F(PrefsAccountServiceTest, RequestsAreStoredBeforeEveryOtherSubscriberRuns) {
  std::vector<int32_t> levelsSeen;
  // Declared empty so that the watcher can capture it and subscribe before the bag exists.
  std::optional<PrefsAccountService> bag;
  // Declared before its subscription, so it is destroyed after it.
  EventHandler<PlayerDataUpdateRequestEvent> watcher(
      [&](const PlayerDataUpdateRequestEvent&) { levelsSeen.push_back(bag->TryGetProperty<int32_t>(PlayerDataKeys::Level, 1)); });
  const engine::Subscription subscription =
      EventBus::Instance().Get<PlayerDataUpdateRequestEvent>().Subscribe(watcher);  // subscribed first
  bag.emplace();
  Request("lv", 2);
  Request("lv", 3);
  // In plain subscription order the watcher would run first and see the default 1 and then 2.
  // Seeing 2 and 3 shows that the bag stored each value before the watcher ran.
  EXPECT_EQ(levelsSeen, (std::vector<int32_t>{2, 3}));

  bag->Dispose();
  Request("lv", 4);
  // The request for 4 is ignored, but the map outlives Dispose and still answers with 3.
  EXPECT_EQ(bag->TryGetProperty<int32_t>(PlayerDataKeys::Level, 1), 3) << "a disposed bag no longer listens";
  EXPECT_EQ(bag->Properties().Size(), 1u);
}

TEST_F(PrefsAccountServiceTest, OnlyASuccessfulPlainSignInStoresTheUserId) {
  struct Case {
    std::string error;
    bool linking;
    std::string id;
  };
  // The second and third cases each change one condition of the first, so an error alone, or
  // linking alone, must keep the old id.
  const std::vector<Case> cases = {{"", false, "user-1"}, {"network down", false, "old"}, {"", true, "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error + (c.linking ? " linking" : ""));
    PrefsAccountService bag;
    // An id is held beforehand, so a sign-in that must not store is seen to keep it.
    bag.UpdateProperty(PlayerDataKeys::ID, "old", false);
    Raise(LoginCompletedEvent(AuthenticationType::GameAccount, "user-1", c.linking, c.error));
    EXPECT_EQ(bag.ID(), c.id);
    EXPECT_EQ(bag.DisplayName(), "");
  }
}

// --- storage --------------------------------------------------------------------------------------------

TEST_F(PrefsAccountServiceTest, ABagSavedAndReadAfterARestartIsTheSame) {
  // A save at the next commit writes the same text from the live bag, when that commit is made.
  const std::vector<std::pair<std::string, std::function<void(PrefsAccountService&)>>> saves = {
      {"a synchronous save", [this](PrefsAccountService& bag) { Run(bag.Save(true, {})); }},
      {"a save at the next commit",
       [this](PrefsAccountService& bag) {
         engine::Prefs::AttachTo(world_.GetEngine());
         // Would be false while a load runs; the caller has run the load to its end before this.
         ASSERT_TRUE(bag.SaveAtNextCommit());
         EXPECT_EQ(StoredText(kBagKey), "") << "nothing is written before the commit";
         // The commit at the end of this frame writes the text from the live map.
         world_.Step();
         engine::Prefs::Detach();
       }},
  };
  for (const auto& [name, save] : saves) {
    SCOPED_TRACE(name);
    // Without this the second way of saving could pass on the text left by the first.
    store_->DeleteAll();
    Restart();
    {
      PrefsAccountService bag;
      Run(bag.InitializeAsync({}));
      Request("lv", 2);
      Request("ss", false);
      // This is 2^53 + 1, the smallest positive integer a double cannot hold. A detour through a
      // double would turn it into 9007199254740992.
      Request("lrs", int64_t{9007199254740993});
      Request("lrav", "1.2");
      // Replaces the text by null under the same key. The key stays in its first position and is
      // saved as null, not dropped.
      Request("lrav", nullptr);
      Request("lurfibb", std::vector<int32_t>{0, 2, 1});
      Request("bu", BonusUsage(1, 2, 3, 4));
      Request("tp", TutorialProgression({TutorialType::Play, TutorialType::FreePlay}));
      Request("x", 0.25);
      Request("displayName", "Jos\xc3\xa9 \"J\"");
      save(bag);
    }
    // The bag's keys come in insertion order, but fields inside a record are sorted by name, as
    // nlohmann::json objects are. Tutorials are stored as their numbers. The accented bytes sit in
    // an ordinary literal because a raw one would not decode the escapes.
    EXPECT_EQ(StoredText(kBagKey),
              R"({"lv":2,"ss":false,"lrs":9007199254740993,"lrav":null,"lurfibb":[0,2,1],)"
              R"("bu":{"bar_model_index":2,"collected_count":4,"spawn_model_index":1,"spawned_count":3},)"
              R"("tp":{"completedTutorials":[0,12]},"x":0.25,"displayName":"Jos)"
              "\xc3\xa9"
              R"( \"J\""})");
    // Read directly from the store, the bag is a JSON text within JSON, hence the escaped quote
    // before the first key.
    EXPECT_EQ(store_->GetString(kBagKey).substr(0, 10), R"({"d":"{\"l)") << "a text inside the {\"d\":value} wrapper";
    Restart();

    PrefsAccountService bag;
    Run(bag.InitializeAsync({}));
    EXPECT_EQ(bag.TryGetProperty<int32_t>("lv", 1), 2);
    EXPECT_FALSE(bag.TryGetProperty<bool>("ss", true));
    EXPECT_EQ(bag.TryGetProperty<int64_t>("lrs", 0), 9007199254740993);
    // Had the null entry been lost, the default "v" would come back.
    EXPECT_EQ(bag.TryGetProperty<std::optional<std::string>>("lrav", "v"), std::nullopt);
    EXPECT_EQ(bag.TryGetProperty<std::vector<int32_t>>("lurfibb", {}), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(bag.TryGetProperty<BonusUsage>("bu", {}), BonusUsage(1, 2, 3, 4));
    EXPECT_EQ(bag.TryGetProperty<TutorialProgression>("tp", {}).CompletedTutorials,
              (std::vector<TutorialType>{TutorialType::Play, TutorialType::FreePlay}));
    EXPECT_EQ(bag.TryGetProperty<double>("x", 0), 0.25);
    EXPECT_EQ(bag.DisplayName(), "Jos\xc3\xa9 \"J\"");
    // The JSON library parses non-negative integers as unsigned; that must not make an unchanged 2
    // look like a new value after a restart.
    EXPECT_FALSE(bag.UpdateProperty("lv", 2, false)) << "a stored integer reads back as the same kind";
    EXPECT_EQ(log_.Lines().size(), 0u);
  }
}

TEST_F(PrefsAccountServiceTest, AnAbsentEmptyOrNullBagLoadsEmptyAndQuietly) {
  // The JSON null counts as a bag with nothing in it, unlike the number 5 or a list, which the
  // next test treats as unreadable.
  for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>(""),
                                                   std::optional<std::string>("null")}) {
    SCOPED_TRACE(stored.value_or("(absent)"));
    engine::Prefs::DeleteAll();
    if (stored) StoreText(kBagKey, *stored);
    PrefsAccountService bag;
    Run(bag.InitializeAsync({}));
    EXPECT_EQ(bag.Properties().Size(), 0u);
    EXPECT_TRUE(bag.TryGetProperty<bool>(PlayerDataKeys::FirstSession, true));
    EXPECT_FALSE(engine::Prefs::HasKey(kBackupKey));
  }
  EXPECT_EQ(log_.Lines().size(), 0u);
}

TEST_F(PrefsAccountServiceTest, AnUnreadableBagIsKeptUnderTheBackupKeyBeforeAnythingIsSavedOverIt) {
  // The first text is cut off; the other three are valid JSON but not objects.
  for (const std::string stored : {R"({"lv":)", "[1,2]", "5", R"("text")"}) {
    SCOPED_TRACE(stored);
    engine::Prefs::DeleteAll();
    // The count of one exception below is per text, so lines from the previous round must go.
    log_.Clear();
    StoreText(kBagKey, stored);
    PrefsAccountService bag;
    auto load = bag.InitializeAsync({});
    Request("lv", 7);  // while the load runs
    Run(load);
    EXPECT_EQ(log_.Count(engine::LogLevel::Exception), 1u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "PrefsAccountService: the stored player properties could not be read; their text is kept "
                              "under \"user_properties_backup\""));
    EXPECT_EQ(StoredText(kBackupKey), stored);
    EXPECT_EQ(bag.TryGetProperty<int32_t>("lv", 1), 7) << "the bag keeps what it holds";

    Run(bag.Save(true, {}));
    // The save replaces the unreadable text, which from here on exists only under the backup key.
    EXPECT_EQ(StoredText(kBagKey), R"({"lv":7})");
    EXPECT_EQ(StoredText(kBackupKey), stored);
  }
}

TEST_F(PrefsAccountServiceTest, WritesMadeWhileTheLoadRunsAreNotReplacedByTheStoredOnes) {
  StoreText(kBagKey, R"({"lv":5,"exp":10,"ss":false})");
  PrefsAccountService bag;
  auto load = bag.InitializeAsync({});
  // The stored 5 must lose to this 7, because the key was written after the load began. The merge
  // still adds "exp" and "ss", which nobody wrote meanwhile.
  Request("lv", 7);
  bag.UpdateProperty("scc", int64_t{3}, false);
  // A save asked for now waits for the load: the stored text is never replaced before it was read.
  auto save = bag.Save(true, {});
  EXPECT_FALSE(save.IsCompleted());
  Run(save);
  // The load was never run by itself: finishing the save is enough to prove that it waited.
  EXPECT_TRUE(load.IsCompletedSuccessfully());
  EXPECT_EQ(bag.TryGetProperty<int32_t>("lv", 1), 7);
  EXPECT_EQ(bag.TryGetProperty<int32_t>("exp", 0), 10);
  EXPECT_EQ(bag.TryGetProperty<int64_t>("scc", 0), 3);
  // Compared as parsed objects, so the order in which written and loaded keys end up does not
  // matter.
  EXPECT_EQ(json::parse(StoredText(kBagKey)), json::parse(R"({"lv":7,"scc":3,"exp":10,"ss":false})"));
}

TEST_F(PrefsAccountServiceTest, ConcurrentWritesDuringALargeLoadAllSurvive) {
  json stored = json::object();
  // No write below uses -1, so a stored entry that wrongly replaced a write would show up.
  for (int i = 0; i < 2000; ++i) stored["k" + std::to_string(i)] = -1;
  StoreText(kBagKey, stored.dump());
  PrefsAccountService bag;
  auto load = bag.InitializeAsync({});
  // The worker merges while this thread writes and reads the same keys.
  for (int i = 0; i < 2000; ++i) {
    // Unforced, yet stored either way: if the merge has added the key, i differs from -1; if not,
    // the key is remembered and the merge skips it.
    bag.UpdateProperty("k" + std::to_string(i), i, false);
    (void)bag.TryGetProperty<int32_t>("k" + std::to_string(i / 2), 0);
  }
  Run(load);
  ASSERT_EQ(bag.Properties().Size(), 2000u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(bag.TryGetProperty<int32_t>("k" + std::to_string(i), 0), i);
}

TEST_F(PrefsAccountServiceTest, AnAsynchronousSaveStoresTheBagAsItWasWhenAsked) {
  PrefsAccountService bag;
  Run(bag.InitializeAsync({}));
  bag.UpdateProperty("lv", 2, false);
  // The map is copied at this call, so the 3 written next cannot slip into this save.
  auto first = bag.Save(false, {});
  bag.UpdateProperty("lv", 3, false);  // after the save was asked for: the next save carries it
  // Storing needs the main thread, which is still busy here.
  EXPECT_FALSE(first.IsCompleted());
  Run(first);
  EXPECT_EQ(StoredText(kBagKey), R"({"lv":2})");
  Run(bag.Save(false, {}));
  EXPECT_EQ(StoredText(kBagKey), R"({"lv":3})");

  engine::CancellationTokenSource cancel;
  cancel.Cancel();
  // A new value, so that a save which ignored the token would change the stored 3 to 4.
  bag.UpdateProperty("lv", 4, false);
  auto canceled = bag.Save(false, cancel.Token());
  world_.StepUntil([&] { return canceled.IsCompleted(); });
  EXPECT_TRUE(canceled.IsCanceled());
  EXPECT_EQ(StoredText(kBagKey), R"({"lv":3})") << "a cancelled save stores nothing";
}

}  // namespace
}  // namespace tovak::game
