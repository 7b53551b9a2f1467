/*
 * Drives the service through fetch, activation and restart with a scripted server, an in-memory
 * store and a clock that moves by hand. The fixture owns all three, so services made in one test
 * share them, and a second Make acts as a restart. Fetch and Activate run the returned task to its
 * end in the world. The last test covers OnlineServicesSdk, whose state is process-wide and not
 * part of the fixture.
 */
#include "sdk/remoteconfig/remote_config_service.h"

#include <gtest/gtest.h>

#include "engine/prefs/memory_store.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "sdk/remoteconfig/online_services_sdk.h"
#include "sdk/remoteconfig/scripted_source.h"

namespace tovak::sdk::remoteconfig {
namespace {

using engine::LogLevel;
using nlohmann::json;

constexpr int64_t kDay = 86400000;

class RemoteConfigServiceTest : public ::testing::Test {
 protected:
  std::shared_ptr<RemoteConfigService> Make() {
    // The lambda reads the fixture's nowMs at each call, so a test that changes it moves the clock
    // of a service already made. The service must not use it after the fixture is gone.
    return RemoteConfigService::Create(store, server, [this] { return nowMs; });
  }
  int64_t Long(const RemoteConfigService& service, const std::string& key) {
    return service.AllValues()->at(key).LongValue();
  }
  void Fetch(RemoteConfigService& service, int64_t maxAgeMs) {
    auto fetch = service.FetchAsync(maxAgeMs);
    world.Run(fetch);
  }
  bool Activate(RemoteConfigService& service) {
    auto activate = service.ActivateAsync();
    return world.Run(activate);
  }

  engine::testing::World world;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<ScriptedSource> server = std::make_shared<ScriptedSource>(json{{"starting_chip", 500}});
  // Beyond 32 bits, so a stored time cut to an int would show up in the restart test.
  int64_t nowMs = 1'700'000'000'000;
};

TEST_F(RemoteConfigServiceTest, FetchedValuesWaitForActivation) {
  auto service = Make();
  EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::NoFetchYet);
  EXPECT_FALSE(Activate(*service));  // nothing fetched yet
  Fetch(*service, kDay);
  EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(service->Info().fetchTimeMs, nowMs);
  EXPECT_TRUE(service->AllValues()->empty());
  const auto before = service->AllValues();
  EXPECT_TRUE(Activate(*service));
  EXPECT_EQ(Long(*service, "starting_chip"), 500);
  EXPECT_TRUE(before->empty());  // a snapshot taken earlier stays as it was
  // The first activation cleared the pending flag, so the same fetch is not new a second time.
  EXPECT_FALSE(Activate(*service));
}

TEST_F(RemoteConfigServiceTest, AFetchYoungerThanTheCacheAgeIsNotAskedAgain) {
  auto service = Make();
  Fetch(*service, kDay);
  server->SetValue("starting_chip", 700);
  // The age is now 86399999, one below the limit; the next step brings it to 86400000, which is no
  // longer younger.
  nowMs += kDay - 1;
  Fetch(*service, kDay);
  EXPECT_EQ(server->FetchCount(), 1);
  EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Success);
  nowMs += 1;
  Fetch(*service, kDay);
  EXPECT_EQ(server->FetchCount(), 2);
  Fetch(*service, 0);  // no cache age: always asks
  EXPECT_EQ(server->FetchCount(), 3);
  server->SetIdentity("another server");
  Fetch(*service, kDay);  // a cached fetch from another source does not count
  EXPECT_EQ(server->FetchCount(), 4);
  // The last fetch is now dated one day ahead, giving an age of -86400000.
  nowMs -= kDay;  // the clock went back: the age is unknown
  Fetch(*service, kDay);
  EXPECT_EQ(server->FetchCount(), 5);
  EXPECT_TRUE(Activate(*service));
  EXPECT_EQ(Long(*service, "starting_chip"), 700);
}

TEST_F(RemoteConfigServiceTest, AFailedFetchKeepsWhatWasThere) {
  auto service = Make();
  Fetch(*service, 0);
  Activate(*service);
  server->SetFailing(true);
  server->SetValue("starting_chip", 900);
  EXPECT_THROW(Fetch(*service, 0), FetchError);
  EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Failure);
  // The failed fetch left no pending values, and those of the first were already activated, so
  // there is nothing new and 900 is not seen.
  EXPECT_FALSE(Activate(*service));
  EXPECT_EQ(Long(*service, "starting_chip"), 500);

  service->SetSource(nullptr);
  EXPECT_THROW(Fetch(*service, 0), FetchError);
  EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Failure);
}

TEST_F(RemoteConfigServiceTest, APendingFetchReportsPendingAndKeepsTheServiceAlive) {
  server->SetDelayMs(500);
  auto service = Make();
  auto fetch = service->FetchAsync(0);
  // The fetch has run up to its delay inside FetchAsync, before the world runs it.
  EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Pending);
  std::weak_ptr<RemoteConfigService> weak = service;
  service.reset();
  // The task's own pointer is the last owner here; it is released when the fetch ends, although
  // the task object still exists.
  EXPECT_FALSE(weak.expired());
  world.Run(fetch);
  EXPECT_TRUE(weak.expired());
}

TEST_F(RemoteConfigServiceTest, KeptValuesSurviveARestart) {
  {
    auto service = Make();
    Fetch(*service, kDay);
    Activate(*service);
    server->SetValue("starting_chip", 800);
    Fetch(*service, 0);  // fetched, not yet active when the run ends
  }
  EXPECT_GE(store->SaveCount(), 2);
  auto restarted = Make();
  // The two stages come back separately: 500 was active, 800 was fetched and still pending.
  EXPECT_EQ(Long(*restarted, "starting_chip"), 500);
  EXPECT_EQ(restarted->Info().fetchTimeMs, nowMs);
  EXPECT_TRUE(Activate(*restarted));
  EXPECT_EQ(Long(*restarted, "starting_chip"), 800);
  Fetch(*restarted, kDay);  // the kept fetch still counts for the cache age
  // Both counted fetches belong to the first run.
  EXPECT_EQ(server->FetchCount(), 2);
}

TEST_F(RemoteConfigServiceTest, BrokenKeptValuesAreDroppedWithAWarning) {
  engine::testing::LogCapture log;
  store->SetString("active_values", "{\"a\": ");
  store->SetInt("fetched_values", 3);
  // With the fetched values dropped, Load returns before it reads the time. That is why "soon"
  // gives no third warning and the fetch time stays 0.
  store->SetString("fetched_at_ms", "soon");
  auto service = Make();
  EXPECT_TRUE(service->AllValues()->empty());
  EXPECT_EQ(service->Info().fetchTimeMs, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "[remote config] the kept values are broken and were dropped: "));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[remote config] the kept \"fetched_values\" is not a text; dropped"));
  Fetch(*service, kDay);
  EXPECT_EQ(server->FetchCount(), 1);
}

TEST_F(RemoteConfigServiceTest, ActivationsFailWhenTold) {
  auto service = Make();
  Fetch(*service, 0);
  service->FailNextActivations(1);
  auto failing = service->ActivateAsync();
  // The task is faulted as soon as it is returned, so it needs no run in the world.
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_TRUE(Activate(*service));  // the fetch is still waiting
}

TEST(OnlineServicesSdkTest, TheCheckReportsWhatItIsToldAndTheLevelFiltersLines) {
  OnlineServicesSdk::ResetForTests();
  engine::testing::LogCapture log;
  EXPECT_EQ(OnlineServicesSdk::CheckAndFixDependenciesAsync().Result(), DependencyStatus::Available);
  OnlineServicesSdk::SetDependencyStatus(DependencyStatus::UnavailableMissing);
  EXPECT_EQ(OnlineServicesSdk::CheckAndFixDependenciesAsync().Result(), DependencyStatus::UnavailableMissing);
  // Overrides the UnavailableMissing set above, and the failed check still counts as the third.
  OnlineServicesSdk::FailDependencyCheck("no play services");
  EXPECT_TRUE(OnlineServicesSdk::CheckAndFixDependenciesAsync().IsFaulted());
  EXPECT_EQ(OnlineServicesSdk::CheckCount(), 3);

  OnlineServicesSdk::SetLogLevel(SdkLogLevel::Error);
  OnlineServicesSdk::Log(SdkLogLevel::Warning, "dropped");
  OnlineServicesSdk::Log(SdkLogLevel::Error, "kept");
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"[remote config] kept"});
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  // Puts the level back to Info, or later tests in the process would lose their SDK warnings.
  OnlineServicesSdk::ResetForTests();
}

}  // namespace
}  // namespace tovak::sdk::remoteconfig
