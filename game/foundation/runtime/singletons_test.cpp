/*
 * Exercises the process-wide helpers: the component singleton, the asset singleton, the service
 * locator and the main-thread dispatcher. Their static state outlives a single test, so tests
 * either build a fresh World, whose Step drives frames, or reset the state by hand. LogCapture
 * lets a test check failures that are logged and not thrown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/runtime/asset_singleton.h"
#include "game/foundation/runtime/main_thread_dispatcher.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/singleton_behaviour.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::World;

class Jukebox : public SingletonBehaviour<Jukebox> {
 public:
  int awakes = 0;

 protected:
  void Awake() override {
    // The base settles registration first. It returns normally for a duplicate too, so awakes also
    // counts an instance about to be removed.
    SingletonBehaviour::Awake();
    ++awakes;
  }
};

TEST(SingletonBehaviourTest, TheFirstInstanceWinsAndASecondLosesItsComponent) {
  World world;
  LogCapture log;
  auto* firstObject = world.Create("one");
  auto* first = firstObject->AddComponent<Jukebox>();
  auto* secondObject = world.Create("two");
  engine::Ref<Jukebox> second(secondObject->AddComponent<Jukebox>());
  // The losing Awake has already asked for its own destruction; the frame passes before the Ref is
  // checked, so a deferred removal is complete.
  world.Step();
  EXPECT_EQ(Jukebox::Instance(), first);
  EXPECT_FALSE(second);
  // Awake destroys the component, not its object, so whatever else sits on that object stays.
  EXPECT_TRUE(engine::Ref<engine::GameObject>(secondObject));
  EXPECT_EQ(log.Texts(LogLevel::Exception),
            (std::vector<std::string>{"std::runtime_error: Instance of Jukebox  already exists, removing "}));
  world.GetEngine().LoadScene("Next");  // the first registered itself and survives
  EXPECT_EQ(Jukebox::Instance(), first);
}

TEST(SingletonBehaviourTest, InstanceCreatesOneThatSurvivesSceneLoadsAndNothingWhileQuitting) {
  World world;
  Jukebox* made = Jukebox::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Jukebox");
  // Awake ran inside AddComponent while Instance held the lock, which works because the mutex is
  // recursive.
  EXPECT_EQ(made->awakes, 1);
  world.GetEngine().LoadScene("Next");
  EXPECT_EQ(Jukebox::Instance(), made);
  world.GetEngine().Quit();
  EXPECT_EQ(Jukebox::Instance(), made);  // still registered
  // Instance returns a registered object before it looks at quitting, so the object must go first
  // for the quitting branch to be reached.
  engine::Object::Destroy(made->gameObject());
  world.Step();
  EXPECT_EQ(Jukebox::Instance(), nullptr);  // quitting: nothing new
  EXPECT_EQ(world.GetEngine().PersistentScene().rootCount(), 0);
}

// Run after the quitting test in one process, this shows that the remembered run id does not block
// a new engine run.
TEST(SingletonBehaviourTest, ANewRunStartsAfresh) {
  World world;
  EXPECT_NE(Jukebox::Instance(), nullptr);
}

struct Banner {
  static constexpr AssetPath kAssetPath{"", "TestBannerSettings"};
  std::string title = "default";
  int size = 3;
  // Each current member is the fallback, so a key absent from the JSON keeps its default.
  friend void from_json(const nlohmann::json& j, Banner& b) {
    b.title = j.value("title", b.title);
    b.size = j.value("size", b.size);
  }
};
struct Undeclared {};

TEST(AssetSingletonTest, AMissingResourceGivesOneDefaultAsset) {
  LogCapture log;
  AssetSingletonRuntime<Banner>::ResetForTests();
  Banner& first = AssetSingletonRuntime<Banner>::Instance();
  EXPECT_EQ(first.title, "default");
  // Writing through one reference and reading 9 through a later call shows that both reach the
  // same object.
  first.size = 9;
  EXPECT_EQ(&AssetSingletonRuntime<Banner>::Instance(), &first);
  EXPECT_EQ(AssetSingletonRuntime<Banner>::Instance().size, 9);
  try {
    AssetSingletonRuntime<Undeclared>::Instance();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Undeclared must have a [AssetPath(folderName, fileName)] attribute.");
  }
  AssetSingletonRuntime<Banner>::ResetForTests();
}

struct IClock {
  virtual ~IClock() = default;
};
struct ClockA : IClock {};

TEST(ServiceManagerTest, RegisterReplacesUnregisterRemovesGetFails) {
  ClockA a, b;
  // Naming IClock sets the key; deduced from &a it would be ClockA, and Get<IClock> would find
  // nothing.
  ServiceManager::Register<IClock>(&a);
  ServiceManager::Register<IClock>(&b);
  EXPECT_EQ(ServiceManager::Get<IClock>(), &b);
  ServiceManager::Unregister<IClock>();
  // Erasing an absent key does nothing, so unregistering twice is allowed.
  ServiceManager::Unregister<IClock>();
  // Starts non-null, so the null below proves that TryGet overwrites its argument on failure.
  IClock* found = &a;
  EXPECT_FALSE(ServiceManager::TryGet(found));
  EXPECT_EQ(found, nullptr);
  EXPECT_THROW(ServiceManager::Get<IClock>(), std::runtime_error);
  ServiceManager::Register({{typeid(IClock), static_cast<void*>(&a)}});
  EXPECT_EQ(ServiceManager::Get<IClock>(), &a);
  // The map holds bare pointers to this test's locals and would keep them after the test ends.
  ServiceManager::ClearForTests();
}

TEST(MainThreadDispatcherTest, ActionsFromManyThreadsRunOnTheMainThreadInQueueOrder) {
  World world;
  EngineMainThreadDispatcher::Instance();  // made on the main thread before any worker enqueues
  const auto mainThread = std::this_thread::get_id();
  std::mutex ticketLock;
  int nextTicket = 0;
  std::vector<int> ran;
  bool allOnMain = true;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        // Held across both the draw and the Enqueue; otherwise ticket 6 could be queued before
        // ticket 5.
        std::lock_guard lock(ticketLock);  // ticket order is queue order
        const int ticket = nextTicket++;
        EngineMainThreadDispatcher::Enqueue([&, ticket] {
          ran.push_back(ticket);
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        });
      }
    });
  }
  // Joining first means all 4 x 250 = 1000 actions are queued before the single Step that must run
  // them.
  for (auto& w : workers) w.join();
  EXPECT_TRUE(ran.empty());
  world.Step();
  ASSERT_EQ(ran.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  EXPECT_TRUE(allOnMain);
}

TEST(MainThreadDispatcherTest, ReentrantEnqueueRunsInTheSameDrainAndAFailureWaitsForTheNextFrame) {
  World world;
  LogCapture log;
  EngineMainThreadDispatcher::Instance();
  std::vector<std::string> ran;
  EngineMainThreadDispatcher::Enqueue([&] {
    ran.push_back("outer");
    // Enqueued from inside a running action, so the drain has to accept new work without
    // deadlocking.
    EngineMainThreadDispatcher::Enqueue([&] { ran.push_back("inner"); });
  });
  world.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
  EngineMainThreadDispatcher::Enqueue([] { throw std::runtime_error("action failed"); });
  EngineMainThreadDispatcher::Enqueue([&] { ran.push_back("after failure"); });
  world.Step();
  // Still just "outer" and "inner": the exception ended this frame's drain with the later action
  // left in the queue.
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "std::runtime_error: action failed"));
  world.Step();
  EXPECT_EQ(ran.back(), "after failure");
}

TEST(MainThreadDispatcherTest, WithoutADispatcherTheActionIsDropped) {
  World world;
  world.GetEngine().Quit();  // quitting: no dispatcher can be made
  LogCapture log;
  bool ran = false;
  EngineMainThreadDispatcher::Enqueue([&] { ran = true; });
  // A frame passes to show that the action was dropped and not kept for later.
  world.Step();
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Add EngineMainThreadDispatcher in scene or call Init function"}));
}

}  // namespace
}  // namespace tovak::game
