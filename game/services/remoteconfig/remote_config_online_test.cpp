/*
 * Drives RemoteConfigOnline through its start-up against a scripted server, stepping the test
 * world until tasks finish, and checks what reads return, how often the server is asked and what
 * is logged. The embedded defaults hold 1000 chips, the kept values 1500 and the server 2500, so
 * one number tells which source answered. The changes counter separates the parsed defaults, the
 * first change, from a successful fetch, the second. Kept values must be arranged before Start,
 * since the start-up is what activates them. The last test exercises the shared dependency check
 * without the fixture.
 */
#include "game/services/remoteconfig/remote_config_online.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/foundation/runtime/main_thread_dispatcher.h"
#include "game/services/remoteconfig/remote_config_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using nlohmann::json;
using remote_config_test::RemoteConfigTest;
using sdk::remoteconfig::DependencyStatus;
using sdk::remoteconfig::OnlineServicesSdk;

constexpr const char* kDefaults = R"({"starting_chip": 1000, "ads_enabled": true})";
constexpr std::string_view kVersionKey = RemoteConfigOnline::OnlineRemoteConfigVersionKey;

class RemoteConfigOnlineTest : public RemoteConfigTest {
 protected:
  void SetUp() override {
    RemoteConfigTest::SetUp();
    // Subscribed before any Start, so the change raised by parsing the defaults is counted as
    // well.
    subscriptions.Add(strategy.OnConfigChanged().Subscribe([this] { ++changes; }));
    // The value of huge is above the 32-bit maximum of 2147483647, and ads_enabled is left out so
    // that it has to come from the defaults.
    server->SetValues(json{{"starting_chip", 2500}, {"huge", 3000000000}});
  }

  // A fetch and activation made by an earlier run, so the service keeps values at start-up.
  void KeepValuesFromAnEarlierRun(json values) {
    const json serving = server->Values();
    server->SetValues(std::move(values));
    // Only the fetch happens here; activating its result is left to the start-up under test. It
    // adds one to the server's FetchCount and stores no version, so a test that needs a mismatch
    // sets kVersionKey itself.
    auto fetch = service->FetchAsync(0);
    Finish(fetch);
    ASSERT_TRUE(fetch.IsCompletedSuccessfully());
    server->SetValues(serving);
  }

  // Settings fills in a cache expiration of 0, so the values kept from an earlier fetch do not
  // stand in for a new one.
  engine::Task<void> Start(int32_t version = 1) { return strategy.InitializeAsync(Settings(kDefaults, version)); }

  // The fallback of -1 matches none of the sources, so a key found nowhere would show up as such.
  int32_t Chips() const { return strategy.GetConfigValue<int32_t>("starting_chip", -1); }

  RemoteConfigOnline strategy;
  int changes = 0;
};

TEST_F(RemoteConfigOnlineTest, AnotherStoredVersionLeavesTheKeptValuesInactiveUntilAFetch) {
  KeepValuesFromAnEarlierRun(json{{"starting_chip", 1500}});
  engine::Prefs::SetInt(kVersionKey, 3);
  // With the server failing, no fetch can replace the values before the checks on the inactive
  // state are made.
  server->SetFailing(true);
  auto synced = Start(4);
  auto activated = strategy.ActivatedResult();
  Finish(activated);
  EXPECT_FALSE(activated.Result());
  EXPECT_EQ(Chips(), 1000);  // the embedded default
  EXPECT_EQ(engine::Prefs::GetInt(kVersionKey), 3);

  // The start-up is still within its three attempts, so stepping on passes the retry delay and a
  // later attempt succeeds.
  server->SetFailing(false);
  Finish(synced);
  EXPECT_EQ(changes, 2);  // the parsed defaults, then the fetch
  EXPECT_EQ(engine::Prefs::GetInt(kVersionKey), 4);
  EXPECT_EQ(Chips(), 2500);
  EXPECT_TRUE(strategy.GetConfigValue<bool>("ads_enabled", false));  // not on the server: embedded
  EXPECT_EQ(strategy.Provider(), Provider::Online);
}

TEST_F(RemoteConfigOnlineTest, WithoutAStoredVersionTheKeptValuesAreActivatedAtOnce) {
  KeepValuesFromAnEarlierRun(json{{"starting_chip", 1500}});
  // The delay holds the fetch open long enough to observe the state between activation and fetch:
  // 1500 chips, one change and an unfinished start-up.
  server->SetDelayMs(60000);  // the fresh fetch is slow
  auto synced = Start();
  auto activated = strategy.ActivatedResult();
  Finish(activated);
  EXPECT_TRUE(activated.Result());
  EXPECT_EQ(Chips(), 1500);
  EXPECT_EQ(changes, 1);  // activation raises no change
  EXPECT_FALSE(synced.IsCompleted());
  Finish(synced);
  EXPECT_EQ(Chips(), 2500);
  EXPECT_EQ(changes, 2);
}

// Its awaiters run after the start-up has gone on to fetch, not in the middle of it.
TEST_F(RemoteConfigOnlineTest, ActivatedCompletesOutsideTheStartUp) {
  KeepValuesFromAnEarlierRun(json{{"starting_chip", 1500}});
  int fetchesSeenByTheAwaiter = -1;
  // The watcher awaits the result before Start is called, so it resumes as soon as the result is
  // set. Resumed inside the start-up it would count 1 fetch, as the new one would not have been
  // made.
  auto activated = strategy.ActivatedResult();
  // The lambda captures nothing and takes its inputs as parameters, because parameters are copied
  // into the coroutine frame while captures would die with the temporary lambda at the end of this
  // statement.
  auto watcher = [](engine::Task<bool> task, const sdk::remoteconfig::ScriptedSource* source, int* seen) -> engine::Task<void> {
    co_await task;
    *seen = source->FetchCount();
  }(activated, server.get(), &fetchesSeenByTheAwaiter);
  auto synced = Start();
  Finish(watcher);
  ASSERT_TRUE(watcher.IsCompletedSuccessfully());
  EXPECT_EQ(fetchesSeenByTheAwaiter, 2);  // the earlier run's fetch and this start-up's
}

TEST_F(RemoteConfigOnlineTest, AServiceThatFailsEveryFetchIsTriedThreeTimes) {
  server->SetFailing(true);
  std::vector<double> attempts;
  server->SetOnFetch([&](int) { attempts.push_back(engine::Time::realtimeSinceStartupAsDouble()); });
  auto synced = Start();
  ASSERT_TRUE(world.StepUntil([&] { return attempts.size() == 3; }));
  const double third = attempts[2];
  // Each pair of checks lets the retry come up to 0.1 s late but not early; the 1e-9 only absorbs
  // floating-point rounding.
  EXPECT_NEAR(attempts[1] - attempts[0], 2.5, 0.1 + 1e-9);
  EXPECT_GE(attempts[1] - attempts[0], 2.5 - 1e-9);
  EXPECT_NEAR(attempts[2] - attempts[1], 5.0, 0.1 + 1e-9);
  EXPECT_GE(attempts[2] - attempts[1], 5.0 - 1e-9);
  // Stops 9.8 s into the 10 s wait after the third failure, to show that the start-up does not
  // complete right after its last attempt.
  world.StepFor(9800);
  EXPECT_FALSE(synced.IsCompleted());
  Finish(synced);
  EXPECT_NEAR(engine::Time::realtimeSinceStartupAsDouble() - third, 10.0, 0.1 + 1e-9);
  EXPECT_TRUE(synced.IsCompletedSuccessfully());
  EXPECT_EQ(server->FetchCount(), 3);
  EXPECT_EQ(changes, 1);  // only the parsed defaults
  EXPECT_FALSE(engine::Prefs::HasKey(kVersionKey));
  EXPECT_EQ(Chips(), 1000);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RemoteConfigOnlineTest, AFetchThatSucceedsOnTheSecondAttemptEndsTheLoop) {
  server->FailNextFetches(1);
  auto synced = Start();
  Finish(synced);
  EXPECT_EQ(server->FetchCount(), 2);
  // One change for the parsed defaults and one for the successful fetch; the failed attempt raises
  // none.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(engine::Prefs::GetInt(kVersionKey), 1);
  EXPECT_EQ(Chips(), 2500);
}

TEST_F(RemoteConfigOnlineTest, WithoutTheSdkNothingIsActivatedOrFetched) {
  KeepValuesFromAnEarlierRun(json{{"starting_chip", 1500}});
  // No version is stored, so the kept values would otherwise be activated; the dependency status
  // alone keeps them out.
  OnlineServicesSdk::SetDependencyStatus(DependencyStatus::UnavailableMissing);
  auto synced = Start();
  Finish(synced);
  auto activated = strategy.ActivatedResult();
  Finish(activated);
  EXPECT_FALSE(activated.Result());
  EXPECT_EQ(server->FetchCount(), 1);  // the earlier run's only
  EXPECT_EQ(Chips(), 1000);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RemoteConfigOnlineTest, AFailedActivationIsLoggedAndTheFetchStillRuns) {
  KeepValuesFromAnEarlierRun(json{{"starting_chip", 1500}});
  // The single failure is used up by the start-up activation, so the activation after the fetch
  // succeeds and 2500 is read.
  service->FailNextActivations(1);
  auto synced = Start();
  auto activated = strategy.ActivatedResult();
  Finish(synced);
  Finish(activated);
  EXPECT_FALSE(activated.Result());
  world.Step();  // the main-thread queue writes the line
  EXPECT_EQ(log.Texts(LogLevel::Exception), std::vector<std::string>{"std::runtime_error: Remote config activation failed"});
  EXPECT_EQ(Chips(), 2500);
}

// All three cases fail before the service is reached, which is why the fetch count at the end is
// 0.
TEST_F(RemoteConfigOnlineTest, AnyOtherErrorEndsTheStartUpWithALineAndNeverFaultsIsSynced) {
  struct Case {
    const char* name;
    std::function<engine::Task<void>(RemoteConfigOnline&)> start;
    const char* line;
  } cases[] = {
      {"broken defaults", [](RemoteConfigOnline& s) { return s.InitializeAsync(Settings(R"({"a": )")); },
       "std::invalid_argument: The default configuration is not valid JSON."},
      {"failed dependency check",
       [](RemoteConfigOnline& s) {
         OnlineServicesSdk::FailDependencyCheck("no services");
         return s.InitializeAsync(Settings(kDefaults));
       },
       "std::runtime_error: no services"},
      {"failing change subscriber",
       [this](RemoteConfigOnline& s) {
         // Parsing the defaults raises the first change, so this subscriber throws before any
         // fetch.
         subscriptions.Add(s.OnConfigChanged().Subscribe([] { throw std::logic_error("subscriber failed"); }));
         return s.InitializeAsync(Settings(kDefaults));
       },
       "std::logic_error: subscriber failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The initializer keeps the outcome of its check, so without these resets the failure set up
    // by the second case would carry over into the third.
    OnlineServicesInitializer::ResetForTests();
    OnlineServicesSdk::ResetForTests();
    log.Clear();
    // A new strategy for each case, because its activation result can be completed only once.
    RemoteConfigOnline fresh;
    auto synced = c.start(fresh);
    Finish(synced);
    EXPECT_TRUE(synced.IsCompletedSuccessfully());
    auto activated = fresh.ActivatedResult();
    Finish(activated);
    EXPECT_FALSE(activated.Result());
    world.Step();
    EXPECT_EQ(log.Texts(LogLevel::Exception), std::vector<std::string>{c.line});
  }
  EXPECT_EQ(server->FetchCount(), 0);
}

TEST_F(RemoteConfigOnlineTest, ServiceValuesReadAsTheAskedType) {
  // Texts are converted on reading: "2500" is read as a number and "TRUE" as a bool. The value of
  // low is the smallest 32-bit integer, which must still pass the narrowing.
  server->SetValues(json{{"starting_chip", "2500"}, {"huge", 3000000000}, {"flag", "TRUE"}, {"ratio", 0.25},
                         {"wheel", {{"slices", 12}}}, {"raw", "ab"}, {"low", -2147483648}});
  auto synced = Start();
  Finish(synced);
  EXPECT_EQ(Chips(), 2500);
  EXPECT_EQ(strategy.GetConfigValue<int64_t>("huge", 0), 3000000000);
  EXPECT_THROW(strategy.GetConfigValue<int32_t>("huge", 0), std::overflow_error);
  // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would be a
  // wider type.
  EXPECT_EQ(strategy.GetConfigValue<int32_t>("low", 0), -2147483647 - 1);
  EXPECT_TRUE(strategy.GetConfigValue<bool>("flag", false));
  EXPECT_EQ(strategy.GetConfigValue<double>("ratio", 0), 0.25);
  EXPECT_EQ(strategy.GetConfigValue<std::string>("wheel", ""), R"({"slices":12})");
  EXPECT_EQ(strategy.GetConfigValue<json>("wheel", json()), (json{{"slices", 12}}));  // a model from a nested object
  EXPECT_EQ(strategy.GetConfigValue<std::vector<uint8_t>>("raw", {}), (std::vector<uint8_t>{'a', 'b'}));
  // Float is not a supported type, which matters only once the key is found: ratio throws, while
  // absent on the next line returns its default.
  EXPECT_THROW(strategy.GetConfigValue<float>("ratio", 0.0f), std::logic_error);
  EXPECT_EQ(strategy.GetConfigValue<float>("absent", 1.5f), 1.5f);
}

TEST(OnlineServicesInitializerTest, EveryCallerGetsTheOneCheck) {
  OnlineServicesSdk::ResetForTests();
  OnlineServicesInitializer::ResetForTests();
  auto first = OnlineServicesInitializer::CheckAndFixDependenciesAsync();
  auto second = OnlineServicesInitializer::CheckAndFixDependenciesAsync();
  EXPECT_EQ(first.Result(), DependencyStatus::Available);
  EXPECT_EQ(second.Result(), DependencyStatus::Available);
  EXPECT_EQ(OnlineServicesSdk::CheckCount(), 1);
  EXPECT_EQ(OnlineServicesSdk::LogLevel(), sdk::remoteconfig::SdkLogLevel::Error);

  // Without this reset the successful check kept from above would be returned again and the
  // failure would not be seen.
  OnlineServicesInitializer::ResetForTests();
  OnlineServicesSdk::ResetForTests();
  OnlineServicesSdk::FailDependencyCheck("broken");
  auto failed = OnlineServicesInitializer::CheckAndFixDependenciesAsync();
  OnlineServicesSdk::FailDependencyCheck("");
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_TRUE(OnlineServicesInitializer::CheckAndFixDependenciesAsync().IsFaulted());  // stays failed
  EXPECT_EQ(OnlineServicesSdk::LogLevel(), sdk::remoteconfig::SdkLogLevel::Info);
  // Both resets keep the failed check from leaking into tests that run later in the same process.
  OnlineServicesInitializer::ResetForTests();
  OnlineServicesSdk::ResetForTests();
}

}  // namespace
}  // namespace tovak::game
