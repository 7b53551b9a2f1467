// The paths that run every frame allocate nothing once warm: a bus delivery to member handlers, a draw
// from a ready sampler batch, and a steady frame of an engine world that holds the app's boot objects.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/allocation_counter.h"
#include "app/boot.h"
#include "engine/async/awaitables.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/async/task_owner.h"
#include "engine/core/application.h"
#include "engine/core/subscription.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/config/process_services_test_util.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/record_sink.h"
#include "sdk/attribution/attribution_service.h"
#include "sdk/crash/crash_reporter.h"
#include "sdk/purchasing/purchasing_service.h"
#include "sdk/remoteconfig/remote_config_service.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

struct PlayCounter {
  int64_t total = 0;
  void OnPlay(const game::PlayEvent& e) { total += e.BetAmount; }
  void OnFinish(const game::FinishEvent& e) { total += e.WinAmount; }
};

TEST(SteadyStateAllocationTest, ABusDeliveryToMemberHandlersAllocatesNothing) {
  game::Bootstrapper::Initialize();
  game::EventBus& bus = game::EventBus::Instance();
  std::vector<PlayCounter> counters(8);
  engine::SubscriptionSet subscriptions;
  for (PlayCounter& c : counters) {
    subscriptions.Add(bus.Get<game::PlayEvent>().Subscribe({&c, &PlayCounter::OnPlay}));
    subscriptions.Add(bus.Get<game::FinishEvent>().SubscribePrimary({&c, &PlayCounter::OnFinish}));
  }
  const game::PlayEvent play(5, 1);
  const game::FinishEvent finish(7, 1, 2.0f);
  game::Raise(play);  // the first delivery may touch what the later ones reuse
  const int64_t allocations = AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) {
      game::Raise(play);
      game::Raise(finish);
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(counters[7].total, 5 + 100 * 12);
}

TEST(SteadyStateAllocationTest, ADrawFromAReadyBatchAllocatesNothing) {
  engine::testing::World world;
  engine::Prefs::SetStore(std::make_shared<engine::MemoryStore>());
  game::PrefsUtils::ClearCacheForTests();
  struct Case {
    const char* name;
    std::unique_ptr<game::RandomDistribution> sampler;
  };
  std::vector<Case> cases;
  cases.push_back({"plain sampler", game::DistributorCreation::CreateRandomDistribution({0.2f, 0.3f, 0.5f}, 64)});
  // A threshold past the batch: one save per batch, the other draws only read it.
  auto cached = game::DistributorCreation::CreateCachedRandomDistribution({0.2f, 0.3f, 0.5f}, 64, "pb_0_1", 1000);
  game::CachedRandomDistribution* cachedView = cached.get();
  cases.push_back({"stored sampler", std::move(cached)});
  ASSERT_TRUE(world.StepUntil([&] { return cachedView->LastRestore().IsCompleted(); }));

  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.sampler->GetValue();  // draws the batch
    c.sampler->GetValue();  // the stored one saves after handing out position 1
    ASSERT_TRUE(world.StepUntil([&] { return !cachedView->IsSaving(); }));
    int32_t sum = 0;
    EXPECT_EQ(AllocationsDuring([&] {
                for (int i = 0; i < 60; ++i) sum += c.sampler->GetValue();
              }),
              0);
    EXPECT_GT(sum, 0);
  }
  world.Step();
  cases.clear();
  game::PrefsUtils::ClearCacheForTests();
  engine::Prefs::SetStore(nullptr);
}

// As a dropped chip's coroutine: a linked cancellation and a wait of a few frames.
engine::Task<void> WaitAFewFrames(engine::CancellationToken token, int* finished) {
  engine::CancellationTokenSource linked = engine::CancellationTokenSource::CreateLinkedTokenSource({token, engine::CancellationToken()});
  auto wait = engine::Delay(40, engine::DelayType::DeltaTime, linked.Token());
  co_await wait;
  ++*finished;
}

// A coroutine started every frame (with its task state, linked cancellation and wait) reuses what the
// ended ones left: once warm, a steady stream of them allocates nothing.
TEST(SteadyStateAllocationTest, ACoroutineStartedEveryFrameAllocatesNothingOnceWarm) {
  engine::testing::World world;
  engine::TaskOwner owner;
  engine::CancellationTokenSource outer;
  int finished = 0;
  auto startOne = [&] { WaitAFewFrames(outer.Token(), &finished).ForgetOwnedBy(owner); };
  for (int i = 0; i < 40; ++i) {
    startOne();
    world.Step();
  }
  const int warm = finished;
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 60; ++i) {
                startOne();
                world.Step();
              }
            }),
            0);
  EXPECT_GE(finished - warm, 55);
}

// The app's boot in a test world, over the in-memory forms of the stores and the stand-ins.
class BootedWorldTest : public ::testing::Test {
 protected:
  BootedWorldTest() {
    sdk::remoteconfig::RemoteConfigService::SetDefaultInstance(
        sdk::remoteconfig::RemoteConfigService::Create(std::make_shared<engine::MemoryStore>(), nullptr));
    sdk::purchasing::PurchasingService::SetDefaultInstance(
        sdk::purchasing::PurchasingService::Create(std::make_shared<engine::MemoryStore>()));
    sdk::analytics::AnalyticsService::SetDefaultInstance(std::make_shared<sdk::analytics::AnalyticsService>(sink_));
    sdk::attribution::AttributionService::SetDefaultInstance(std::make_shared<sdk::attribution::AttributionService>(sink_));
    sdk::crash::CrashReporter::SetDefaultInstance(std::make_shared<sdk::crash::CrashReporter>(sink_));

    engine::Prefs::SetStore(store_);
    BootGame(world_.GetEngine());
    game::RemoteConfigManager::InitializeAsync().Forget();
  }
  ~BootedWorldTest() override { engine::Prefs::Detach(); }

  game::testing::ProcessServices process_services_;  // first: made before the world, gone after it
  engine::testing::World world_;
  std::shared_ptr<engine::MemoryStore> store_ = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<sdk::analytics::MemorySink> sink_ = std::make_shared<sdk::analytics::MemorySink>();
};

TEST_F(BootedWorldTest, ASteadyFrameAllocatesNothing) {
  // The start-up settles: the configuration's start (its thread-pool work included), then the rest.
  auto synced = game::RemoteConfigManager::IsSynced();
  world_.Run(synced);
  world_.StepFor(10'000);
  EXPECT_EQ(AllocationsDuring([&] { world_.Step(120); }), 0);
  EXPECT_EQ(AllocationsDuring([&] { world_.StepFor(6'000); }), 0);  // past the timed saves' interval
}

}  // namespace
}  // namespace tovak::app
