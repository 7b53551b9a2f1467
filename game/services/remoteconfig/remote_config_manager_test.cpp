/*
 * Exercises the static facade together with the online strategy and a test server that can fail,
 * delay or serve chosen values. Start fills in the packaged defaults and begins the
 * initialisation, then a test steps the world until the change count it needs. The first change
 * means the packaged defaults are parsed and a later one brings the fetched values, so reads
 * between the two see packaged data. Answers are cached, so an earlier read of a key decides what
 * the next one returns until a change.
 */
#include "game/services/remoteconfig/remote_config_manager.h"

#include <gtest/gtest.h>

#include "game/services/remoteconfig/remote_config_online.h"
#include "game/services/remoteconfig/remote_config_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using nlohmann::json;
using remote_config_test::RemoteConfigTest;

// The amounts tell the sources apart: 10 is the type's own default, 50 is packaged and 70 comes
// from the server.
struct TestBonus {
  int32_t amount = 10;
  static auto JsonFields() { return std::tuple{JsonField("amount", &TestBonus::amount)}; }
};
using BonusPtr = std::shared_ptr<const TestBonus>;

// "bonus" is a complete JSON text, "bad_bonus" is cut off, and "nested_bonus" is a real object,
// which a model read refuses.
constexpr const char* kDefaults = R"({
  "starting_chip": 1000, "bonus": "{\"amount\": 50}", "bad_bonus": "{\"amount\": ", "nested_bonus": {"amount": 5},
  "word": "many", "name": "plinko"
})";

class RemoteConfigManagerTest : public RemoteConfigTest {
 protected:
  void SetUp() override {
    RemoteConfigTest::SetUp();
    // Subscribed before a test starts the strategy, so the first change is counted too.
    subscriptions.Add(RemoteConfigManager::OnConfigChanged.Subscribe([this](RemoteConfigManager* sender, const EmptyEventArgs&) {
      ++changes;
      lastSender = sender;
    }));
  }

  engine::Task<void> Start(const std::string& defaults = kDefaults) {
    // InitializeAsync hands this shared settings object to the strategy, so it must be filled
    // before the call.
    RemoteConfigSettings::Instance() = Settings(defaults);
    return RemoteConfigManager::InitializeAsync();
  }

  int changes = 0;
  RemoteConfigManager* lastSender = nullptr;
};

TEST_F(RemoteConfigManagerTest, AReadBeforeTheDefaultsAreParsedKeepsTheCallersDefaultUntilTheChange) {
  // With the server failing, the 1000 read below can only come from the packaged defaults.
  server->SetFailing(true);
  auto synced = Start();
  // Keeps 5 as the answer for the key. If the change did not empty the cache, the later read would
  // give 5 again instead of 1000.
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("starting_chip", 5), 5);
  ASSERT_TRUE(world.StepUntil([&] { return changes == 1; }));
  EXPECT_EQ(lastSender, &RemoteConfigManager::Instance());
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("starting_chip", 5), 1000);
  EXPECT_EQ(RemoteConfigManager::Provider(), Provider::Online);
}

TEST_F(RemoteConfigManagerTest, TheFirstAnswerIsKeptUntilTheNextChange) {
  server->SetValues(json{{"absent_locally", 3}});
  // Holds the fetched values back, which leaves time to read between the first change and the
  // second.
  server->SetDelayMs(1000);
  auto synced = Start();
  ASSERT_TRUE(world.StepUntil([&] { return changes == 1; }));
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("missing", 5), 5);
  // The default 7 has no effect, as the 5 passed by the first caller was kept as the key's answer.
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("missing", 7), 5);
  // This 0 is kept as well, so the 3 read after the sync shows that the second change dropped it.
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("absent_locally", 0), 0);
  Finish(synced);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("missing", 7), 7);
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("absent_locally", 0), 3);
}

// Bad input: the default, one line per key until the next change, and the other keys unharmed.
TEST_F(RemoteConfigManagerTest, AValueThatCannotBeReadGivesTheDefaultAndOneLine) {
  server->SetFailing(true);
  auto synced = Start();
  ASSERT_TRUE(world.StepUntil([&] { return changes == 1; }));
  const std::string bonusType = "a model (a JSON text)";
  // Three rounds give one line per key: a failed key is not kept and goes to the strategy again,
  // but ReportFailure logs it only the first time.
  for (int read = 0; read < 3; ++read) {
    EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("word", -1), -1);
    EXPECT_EQ(RemoteConfigManager::GetConfig<TestBonus>("bad_bonus", TestBonus{}).amount, 10);
    EXPECT_EQ(RemoteConfigManager::GetConfig<TestBonus>("nested_bonus", TestBonus{}).amount, 10);
    // The strategy refuses float in the first round. From the second round on, the key is also
    // kept as int32_t by the last read of the round, but its one line is already used.
    EXPECT_EQ(RemoteConfigManager::GetConfig<float>("starting_chip", 2.0f), 2.0f);
    EXPECT_EQ(RemoteConfigManager::GetConfig<TestBonus>("bonus", TestBonus{}).amount, 50);
    EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("starting_chip", 0), 1000);
  }
  const std::vector<std::string> lines = {
      "Remote config \"word\" cannot be read as a whole number (32-bit), the default is used: Input string was not in a correct format.",
      "Remote config \"bad_bonus\" cannot be read as " + bonusType + ", the default is used: The text is not valid JSON.",
      "Remote config \"nested_bonus\" cannot be read as " + bonusType + ", the default is used: Type " + bonusType +
          " is not supported",
      "Remote config \"starting_chip\" cannot be read as a kind the configuration does not hold, the default is used: Type a "
      "kind the configuration does not hold is not supported",
  };
  EXPECT_EQ(log.Texts(LogLevel::Error), lines);

  // A key read under a second type is answered, not kept, and logged once.
  log.Clear();
  // The cache holds an int32_t for this key, so the strategy is asked again and turns the number
  // into text; the kept int32_t stays for the next line.
  EXPECT_EQ(RemoteConfigManager::GetConfig<std::string>("starting_chip", ""), "1000");
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("starting_chip", 0), 1000);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);  // "starting_chip" already had its line
  EXPECT_EQ(RemoteConfigManager::GetConfig<std::string>("name", ""), "plinko");
  // "plinko" was kept as text, so the mismatch is reported first; the failed conversion that
  // follows finds the key already logged.
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("name", 4), 4);
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("name", 4), 4);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Remote config \"name\" cannot be read as a whole number (32-bit), the default is used: the key is kept as another type"});

  // After a change, a value that is still bad gets its line again.
  server->SetFailing(false);
  Finish(synced);
  log.Clear();
  EXPECT_EQ(RemoteConfigManager::GetConfig<int32_t>("word", -1), -1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(RemoteConfigManagerTest, AsyncReadsWaitForTheSyncOrAnswerAtOnce) {
  server->SetValues(json{{"bonus", R"({"amount": 70})"}, {"starting_chip", 2000}});
  server->SetDelayMs(1000);
  auto synced = Start();
  ASSERT_TRUE(world.StepUntil([&] { return changes == 1; }));

  auto now = RemoteConfigManager::GetConfigAsync<int32_t>("starting_chip", false, 0);
  EXPECT_TRUE(now.IsCompleted());  // a scalar is read at once
  EXPECT_EQ(now.Result(), 1000);
  auto modelNow = RemoteConfigManager::GetConfigAsync<BonusPtr>("bonus", false);
  // By default the read waits for the sync, so it gives the server's 70 while the one above gives
  // the packaged 50.
  auto modelSynced = RemoteConfigManager::GetConfigAsync<BonusPtr>("bonus");
  // NOTE: no time may pass here, or the delayed fetch could land before the parse comes back.
  for (int i = 0; i < 10000000 && !modelNow.IsCompleted(); ++i) world.TickWithoutAdvance();
  ASSERT_TRUE(modelNow.IsCompleted());
  ASSERT_NE(modelNow.Result(), nullptr);
  EXPECT_EQ(modelNow.Result()->amount, 50);
  EXPECT_FALSE(modelSynced.IsCompleted());
  Finish(modelSynced);
  ASSERT_TRUE(synced.IsCompleted());
  // The earlier read had kept 50 under this key; 70 is seen because the change dropped that answer
  // before this read ran.
  EXPECT_EQ(modelSynced.Result()->amount, 70);
  // No default is passed, so an absent model comes back as a null pointer, not as an error.
  auto absent = RemoteConfigManager::GetConfigAsync<BonusPtr>("no_bonus");
  Finish(absent);
  EXPECT_EQ(absent.Result(), nullptr);
}

TEST_F(RemoteConfigManagerTest, ReadsFromWorkerThreadsShareTheKeptAnswers) {
  auto synced = Start();
  Finish(synced);
  std::vector<engine::Task<int32_t>> reads;
  // The reads may race for one key. Whether a read finds the kept answer or asks the strategy
  // itself, the value must be 1000.
  for (int i = 0; i < 16; ++i)
    reads.push_back(engine::RunOnThreadPool([] { return RemoteConfigManager::GetConfig<int32_t>("starting_chip", 0); }));
  auto all = engine::WhenAll(reads);
  Finish(all);
  for (int32_t value : all.Result()) EXPECT_EQ(value, 1000);
}

TEST_F(RemoteConfigManagerTest, TheStrategyActivatedAndSyncedAreTheFacades) {
  auto synced = Start();
  auto activated = RemoteConfigManager::Activated();
  Finish(activated);
  Finish(synced);
  EXPECT_TRUE(RemoteConfigManager::IsSynced().IsCompletedSuccessfully());
  // A cast to a reference throws std::bad_cast on a mismatch, so this line also checks which
  // strategy the manager made.
  auto& online = dynamic_cast<RemoteConfigOnline&>(RemoteConfigManager::Instance().Strategy());
  EXPECT_TRUE(online.ActivatedResult().Result());  // no other version stored: whatever is kept counts
}

// A fetched value the game cannot read is not kept for later runs: the next start, without the source,
// goes back to the packaged value instead of the junk. The values that read stay kept.
TEST_F(RemoteConfigManagerTest, AFetchedValueThatCannotBeReadIsNotKeptForTheNextStart) {
  // Both values arrive as texts, but "lots" is no whole number, while the bonus text is valid JSON
  // for its type.
  server->SetValues(json{{"starting_chip", "lots"}, {"bonus", "{\"amount\": 70}"}});
  auto synced = Start();
  Finish(synced);
  EXPECT_EQ(RemoteConfigManager::GetConfig<int64_t>("starting_chip", 5), 5);
  EXPECT_EQ(RemoteConfigManager::GetConfig<BonusPtr>("bonus", nullptr)->amount, 70);
  // ReportFailure only queues the forgetting for the main thread, so a step must run before the
  // store is checked.
  world.Step();
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Remote config \"starting_chip\" cannot be read as a whole number, the default is used: "
                                     "Remote config value \"lots\" is not a whole number"});

  // A second service over the same store plays the next start, so it shows what was kept there and
  // not what the first one holds in memory.
  auto later = sdk::remoteconfig::RemoteConfigService::Create(serviceStore, nullptr, [this] { return nowMs; });
  ASSERT_EQ(later->AllValues()->count("starting_chip"), 0u) << "the junk is not kept";
  EXPECT_EQ(later->AllValues()->count("bonus"), 1u);
}

}  // namespace
}  // namespace tovak::game
