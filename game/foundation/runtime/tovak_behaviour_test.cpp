/*
 * Checks the base component through a small subclass that counts play events. Enabling the
 * component subscribes it and disabling it ends the subscription, so raising an event shows who is
 * still listening. The shortcuts are read before and after a root or service is put in place. The
 * event bus, the root and the service registry are shared by the whole process, so the fixture
 * resets them around the tests.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/foundation/runtime/tutorial_service_test_util.h"

namespace tovak::game {

// These stand in the named namespace, not the unnamed one below, because the accessors of IAppRoot
// return pointers to exactly these types.
class AccountViewModel {};
class GameConfigs {};
class LeaderboardManager {};

namespace {

// The accessors are const but return pointers to non-const objects, hence the casts.
struct RootStub : IAppRoot {
  AccountViewModel account;
  GameConfigs configs;
  game::LeaderboardManager leaderboards;
  AccountViewModel* Account() const override { return const_cast<AccountViewModel*>(&account); }
  GameConfigs* Configs() const override { return const_cast<GameConfigs*>(&configs); }
  game::LeaderboardManager* Leaderboards() const override { return const_cast<game::LeaderboardManager*>(&leaderboards); }
};

class PlayCounter : public TovakBehaviour {
 public:
  int plays = 0;
  int awakeSubscriptions = 0;
  PlayCounter* disableOnPlay = nullptr;

 protected:
  // Runs before OnEnable(), so the count it takes shows whether anything was subscribed earlier
  // than the first enable.
  void Awake() override {
    TovakBehaviour::Awake();
    awakeSubscriptions = static_cast<int>(EventBus::Instance().Get<PlayEvent>().SubscriberCount());
  }
  void OnEnable() override { subscriptions_.Add(Subscribe(&PlayCounter::OnPlay)); }
  void OnDisable() override { subscriptions_.Clear(); }

 private:
  void OnPlay(const PlayEvent&) {
    ++plays;
    if (disableOnPlay) disableOnPlay->SetEnabled(false);
  }

  engine::SubscriptionSet subscriptions_;
};

class TovakBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override { EventBus::ClearAllSubscribersForTests(); }
  // A RootStub local to a test is already gone here, so its pointer must not stay installed for
  // the next test.
  void TearDown() override {
    EventBus::ClearAllSubscribersForTests();
    AppRoot::Uninstall(AppRoot::Current());
    ServiceManager::ClearForTests();
  }
  engine::testing::World world;
};

TEST_F(TovakBehaviourTest, SubscriptionsFollowEnableAndDisable) {
  auto* counter = world.Create("c")->AddComponent<PlayCounter>();
  EXPECT_EQ(counter->awakeSubscriptions, 0);  // nothing before the first enable
  // After three rounds of off and on, exactly one subscription may be left, and one event must
  // count once.
  for (int i = 0; i < 3; ++i) {
    counter->SetEnabled(false);
    counter->SetEnabled(true);
  }
  EXPECT_EQ(EventBus::Instance().Get<PlayEvent>().SubscriberCount(), 1u);
  Raise(PlayEvent(10, 0));
  EXPECT_EQ(counter->plays, 1);
  counter->SetEnabled(false);
  Raise(PlayEvent(10, 0));
  EXPECT_EQ(counter->plays, 1);
}

TEST_F(TovakBehaviourTest, AHandlerThatDisablesItselfOrALaterSubscriber) {
  auto* first = world.Create("first")->AddComponent<PlayCounter>();
  auto* second = world.Create("second")->AddComponent<PlayCounter>();
  auto* third = world.Create("third")->AddComponent<PlayCounter>();
  first->disableOnPlay = second;  // second unsubscribes before it is reached
  third->disableOnPlay = third;   // disables itself while handling
  Raise(PlayEvent(1, 0));
  EXPECT_EQ(first->plays, 1);
  EXPECT_EQ(second->plays, 0);
  EXPECT_EQ(third->plays, 1);
  // Only the first counter is still subscribed, so the second event raises its count to 2 and
  // leaves the third at 1.
  Raise(PlayEvent(1, 0));
  EXPECT_EQ(first->plays, 2);
  EXPECT_EQ(third->plays, 1);
}

TEST_F(TovakBehaviourTest, ShortcutsReadTheRootAndTheLocatorOnEveryAccess) {
  auto* counter = world.Create("c")->AddComponent<PlayCounter>();
  EXPECT_EQ(counter->Account(), nullptr);
  RootStub root;
  AppRoot::Install(&root);
  EXPECT_EQ(counter->Account(), &root.account);
  EXPECT_EQ(counter->Configs(), &root.configs);
  EXPECT_EQ(counter->LeaderboardManager(), &root.leaderboards);
  RootStub other;
  AppRoot::Install(&other);
  EXPECT_EQ(counter->Account(), &other.account);
  // The message is compared too, including the qualified type name, so a check of the exception
  // type alone would not do.
  try {
    counter->TutorialService();
    FAIL() << "expected the locator to fail";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Service of type tovak::game::ITutorialService not resolved.");
  }
  testing::IdleTutorialService tutorials;
  ServiceManager::Register<ITutorialService>(&tutorials);
  EXPECT_EQ(counter->TutorialService(), &tutorials);
}

}  // namespace
}  // namespace tovak::game
