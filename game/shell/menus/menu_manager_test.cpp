/*
 * Drives the menu service in a simulated world and checks what is shown, what is stacked and what
 * is announced. The fixture resets the global registries, records every MenuChangedEvent as a
 * from/to pair, and starts a scene on its main menu. Tests then register the templates they need,
 * navigate or return through the static façade, step the world until the service is idle, and
 * compare the recorded pairs. The stack itself is private, so its content is read from
 * CurrentMenu, from the pairs and from what a further return does.
 */
#include "game/shell/menus/menu_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/subscription.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/menus/menu_manager_test_util.h"

namespace tovak::game {
namespace {

using menu_test::Cached;
using menu_test::MenuLayout;
using menu_test::MenuScene;
using menu_test::RegisterMenuTemplate;
using menu_test::TestArgs;
using Change = std::pair<MenuType, MenuType>;

constexpr MenuLayout kRoot{.isRoot = true};
// A popup is not a root: showing it hides nothing, and it is parented under another menu, by
// default the main menu.
constexpr MenuLayout kPopup{};

class MenuManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetFacts({});
    engine::Resources::UnregisterAllPrefabs();
    ServiceManager::ClearForTests();
    Bootstrapper::Initialize();
    EventBus::ClearAllSubscribersForTests();
    // Subscribed before a scene exists, so the first navigation is recorded too. After StartAtMain
    // the list therefore already holds None to Main, which is why many tests clear it before the
    // step they examine.
    changes_subscription = EventBus::Instance().Get<MenuChangedEvent>().Subscribe(
        [this](const MenuChangedEvent& e) { changes.emplace_back(e.From, e.To); });
  }
  void TearDown() override {
    // The handler writes to this fixture's list, so it is detached first. The registry is emptied
    // while the manager may still exist; its OnDestroy looks itself up with TryGet and leaves an
    // absent entry alone.
    changes_subscription.Reset();
    EventBus::ClearAllSubscribersForTests();
    engine::Resources::UnregisterAllPrefabs();
    ServiceManager::ClearForTests();
  }

  // A scene whose initial menu is the main menu (a root), started and settled.
  MenuScene& StartAtMain(MenuLayout mainLayout = kRoot) {
    // The template has to be there before InitializeAsync, which loads the initial menu through
    // its path and throws when none is found. Afterwards the stack is [Main].
    RegisterMenuTemplate<MenuType::Main>(mainLayout);
    scene.emplace(MenuType::Main);
    world.Run(scene->manager->InitializeAsync({}));
    return *scene;
  }
  // Navigates and steps until the service is idle again.
  void NavigateAndSettle(MenuType type, MenuParameter param = {}, bool closeCurrentMenu = false) {
    MenuManager::Navigate(type, std::move(param), closeCurrentMenu);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
  }
  void ReturnAndSettle() {
    MenuManager::ReturnPreviousMenu();
    ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
  }

  engine::testing::LogCapture log;
  engine::testing::World world;
  std::optional<MenuScene> scene;
  std::vector<Change> changes;
  engine::Subscription changes_subscription;
};

TEST_F(MenuManagerTest, RegistersItselfAndTheFirstNavigationWarnsAndAnnouncesFromNone) {
  MenuScene& menus = StartAtMain();
  EXPECT_EQ(MenuManager::Service(), static_cast<IMenuService*>(menus.manager));
  // The navigation reads the current menu before it pushes its own. With an empty stack that read
  // warns and yields None, which becomes the From of the first pair.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Can not get current menu! There is no active menu."));
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::None, MenuType::Main}}));
  auto* main = Cached<MenuType::Main>(*menus.manager);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->IsShowing());
  EXPECT_EQ(main->transform()->parent(), menus.canvas->transform());
  EXPECT_EQ(menus.manager->CurrentMenu(), MenuType::Main);

  engine::Object::Destroy(menus.manager->gameObject());
  world.Step();
  EXPECT_THROW(MenuManager::Service(), std::runtime_error);
}

TEST_F(MenuManagerTest, TheInitialNavigationLoadsTheMenuBeforeItsInAnimationEnds) {
  RegisterMenuTemplate<MenuType::Main>({.isRoot = true, .inSeconds = 1});
  MenuScene menus(MenuType::Main);
  engine::Task<void> initialized = menus.manager->InitializeAsync({});
  // The coroutines run without a pause up to the show's first wait, and the menu is loaded and
  // cached before that. The change is announced only once the show has finished, here after the
  // one-second animation.
  ASSERT_NE(Cached<MenuType::Main>(*menus.manager), nullptr) << "cached before the creation step returns";
  EXPECT_TRUE(menus.manager->IsNavigating());
  world.Run(initialized);
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::None, MenuType::Main}}));
}

TEST_F(MenuManagerTest, NavigatingToTheCurrentVisibleMenuChangesNothing) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Settings>(kPopup);
  NavigateAndSettle(MenuType::Settings);
  changes.clear();
  // The show of a menu already on screen reports false, and because it was showing beforehand it
  // is neither taken down nor pushed. The stack stays [Main, Settings], so one return reaches the
  // main menu and the next finds a single entry and stops.
  NavigateAndSettle(MenuType::Settings);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(Cached<MenuType::Settings>(*scene->manager)->IsShowing());
  ReturnAndSettle();
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::Settings, MenuType::Main}})) << "stacked once";
  changes.clear();
  ReturnAndSettle();
  EXPECT_TRUE(changes.empty()) << "a return with one menu on the stack does nothing";
  EXPECT_TRUE(Cached<MenuType::Main>(*scene->manager)->IsShowing());
}

TEST_F(MenuManagerTest, NavigationsAskedDuringOneAreQueuedInOrderWithoutDuplicates) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Settings>({.inSeconds = 0.5f});
  RegisterMenuTemplate<MenuType::Store>(kPopup);
  RegisterMenuTemplate<MenuType::Leaderboard>(kRoot);  // hides the store, so a second store would show
  // Settings leaves the queue at once and animates for 500 ms, so the calls below meet a busy
  // service. The queue becomes [Store(1), Leaderboard]; the second Store(1) equals a waiting
  // request. Had it been kept, it would run after the Leaderboard and add a fifth change.
  MenuManager::Navigate(MenuType::Settings);
  ASSERT_TRUE(MenuManager::Service()->IsNavigating());
  MenuManager::Navigate(MenuType::Store, TestArgs{1});
  MenuManager::Navigate(MenuType::Leaderboard);
  MenuManager::Navigate(MenuType::Store, TestArgs{1});  // equal to the first: dropped
  MenuManager::ReturnPreviousMenu();                    // ignored while navigating
  world.StepFor(300);
  EXPECT_EQ(changes.size(), 1u) << "the running navigation is still animating";
  ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
  // One navigation carries out the whole queue. From is read anew at the start of each round, so
  // every pair begins where the one before it ended.
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::None, MenuType::Main},
                                          {MenuType::Main, MenuType::Settings},
                                          {MenuType::Settings, MenuType::Store},
                                          {MenuType::Store, MenuType::Leaderboard}}));
  EXPECT_EQ(*Cached<MenuType::Store>(*scene->manager)->LatestParams().Get<TestArgs>(), TestArgs{1});
  EXPECT_EQ(scene->manager->CurrentMenu(), MenuType::Leaderboard);
}

// A navigation asked for in answer to a return's announcement runs at once, not at the next navigation.
TEST_F(MenuManagerTest, ANavigationAskedForInAnswerToAReturnIsCarriedOut) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Settings>(kPopup);
  RegisterMenuTemplate<MenuType::Store>(kPopup);
  NavigateAndSettle(MenuType::Settings);
  // The return raises its event while it still counts as navigating, so this request is queued and
  // the return carries it out before it ends. Checking both From and To keeps the handler from
  // answering the Main to Store change it causes itself.
  engine::Subscription onReturn = EventBus::Instance().Get<MenuChangedEvent>().Subscribe([](const MenuChangedEvent& e) {
    if (e.From == MenuType::Settings && e.To == MenuType::Main) MenuManager::Navigate(MenuType::Store);
  });
  changes.clear();
  ReturnAndSettle();
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::Settings, MenuType::Main}, {MenuType::Main, MenuType::Store}}));
  EXPECT_EQ(scene->manager->CurrentMenu(), MenuType::Store);
  EXPECT_TRUE(Cached<MenuType::Store>(*scene->manager)->IsShowing());
}

TEST_F(MenuManagerTest, ARootReplacesThePopupsAndItsReturnShowsTheMainMenuAgain) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Settings>(kPopup);
  RegisterMenuTemplate<MenuType::Store>({.outSeconds = 0.25f});
  RegisterMenuTemplate<MenuType::Leaderboard>({.isRoot = true, .outSeconds = 0.25f});
  NavigateAndSettle(MenuType::Settings);
  NavigateAndSettle(MenuType::Store);
  changes.clear();

  // The stack is [Main, Settings, Store]. After the root is shown, Store and Settings are popped
  // and hidden, Main is hidden but stays stacked, and the root is pushed on top. The service
  // remains busy until the slowest hide ends, 0.25 seconds here.
  MenuManager::Navigate(MenuType::Leaderboard);
  world.Step();
  EXPECT_TRUE(Cached<MenuType::Store>(*scene->manager)->IsShowing()) << "the hides play their out-animation";
  ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::Store, MenuType::Leaderboard}}));
  EXPECT_FALSE(Cached<MenuType::Main>(*scene->manager)->IsShowing());
  EXPECT_FALSE(Cached<MenuType::Settings>(*scene->manager)->IsShowing());
  EXPECT_FALSE(Cached<MenuType::Store>(*scene->manager)->IsShowing());
  EXPECT_TRUE(Cached<MenuType::Leaderboard>(*scene->manager)->IsShowing());

  // The stack is [main, root]: the return navigates to the main menu again, then hides the root.
  changes.clear();
  // The first navigation of the scene logged the same warning, so the log is emptied to make the
  // check below speak for this return alone.
  log.Clear();
  ReturnAndSettle();
  // The return pops both entries before it navigates to Main, so that navigation starts from an
  // empty stack and announces from None. Only then is the Leaderboard hidden and the return itself
  // announced, with the last root shown as its target.
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::None, MenuType::Main}, {MenuType::Leaderboard, MenuType::Main}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Can not get current menu! There is no active menu."));
  EXPECT_TRUE(Cached<MenuType::Main>(*scene->manager)->IsShowing());
  EXPECT_FALSE(Cached<MenuType::Leaderboard>(*scene->manager)->IsShowing());
  EXPECT_EQ(scene->manager->CurrentMenu(), MenuType::Main);
}

TEST_F(MenuManagerTest, TheMainMenuShownAgainOverTheRootThatHidItIsStackedOnce) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Leaderboard>(kRoot);
  NavigateAndSettle(MenuType::Leaderboard);
  changes.clear();
  // From [Main, Leaderboard], the Leaderboard is popped and hidden, then the old Main entry is
  // found to be the menu just shown and is popped without a hide. The push that follows leaves
  // [Main].
  NavigateAndSettle(MenuType::Main);
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::Leaderboard, MenuType::Main}}));
  EXPECT_TRUE(Cached<MenuType::Main>(*scene->manager)->IsShowing());
  EXPECT_FALSE(Cached<MenuType::Leaderboard>(*scene->manager)->IsShowing());
  changes.clear();
  ReturnAndSettle();
  EXPECT_TRUE(changes.empty()) << "the main menu is the only menu on the stack";
}

TEST_F(MenuManagerTest, CloseAllHidesTheStackedMenusButTheExceptedOnesAndThenNavigates) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Store>(kPopup);
  RegisterMenuTemplate<MenuType::Settings>(kPopup);
  NavigateAndSettle(MenuType::Store);
  changes.clear();
  // Closing hides menus but does not touch the stack, which is still [Main, Store] when the
  // navigation reads its From. That is why the pair starts at Store although it has been told to
  // hide.
  MenuManager::CloseAllMenusBeforeNavigate(MenuType::Settings, {MenuType::Main});
  ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
  EXPECT_FALSE(Cached<MenuType::Store>(*scene->manager)->IsShowing());
  EXPECT_TRUE(Cached<MenuType::Main>(*scene->manager)->IsShowing());
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::Store, MenuType::Settings}})) << "the hidden menus stay stacked";
}

TEST_F(MenuManagerTest, AMissingTemplateLeavesTheServiceIdleAndAbleToNavigate) {
  StartAtMain();
  MenuManager::Navigate(MenuType::Store);
  // No step is needed: loading fails before the first wait, so the exception is logged inside the
  // call. The request had already left the queue and the busy flag is cleared on the way out, so
  // nothing is retried or blocked later.
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "Menu template not found under path: Templates/Menu/Store"));
  EXPECT_FALSE(MenuManager::Service()->IsNavigating());
  EXPECT_EQ(scene->manager->CurrentMenu(), MenuType::Main);
  RegisterMenuTemplate<MenuType::Settings>(kPopup);
  NavigateAndSettle(MenuType::Settings);
  EXPECT_EQ(changes.back(), Change(MenuType::Main, MenuType::Settings));
}

TEST_F(MenuManagerTest, APopupGoesUnderItsParentMenuOrTheCanvasWhenThatIsNotCached) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Settings>(kPopup);
  RegisterMenuTemplate<MenuType::Rating>({.parentMenu = MenuType::Store});
  NavigateAndSettle(MenuType::Settings);
  engine::Transform* main = Cached<MenuType::Main>(*scene->manager)->transform();
  EXPECT_EQ(Cached<MenuType::Settings>(*scene->manager)->transform()->parent(), main);
  // Store was never loaded, and the parent is only looked up in the cache, not built from a
  // template. The menu falls back to the canvas with an error in the log, and the navigation still
  // succeeds.
  NavigateAndSettle(MenuType::Rating);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Parent menu not found for Rating"));
  engine::Transform* rating = Cached<MenuType::Rating>(*scene->manager)->transform();
  EXPECT_EQ(rating->parent(), scene->canvas->transform());
  EXPECT_EQ(rating->GetSiblingIndex(), scene->canvas->transform()->childCount() - 1) << "drawn above its siblings";
  EXPECT_EQ(changes.back(), Change(MenuType::Settings, MenuType::Rating));
}

TEST_F(MenuManagerTest, TheCanvasMatchesHeightFromTheNineBySixteenRatioAndWidthBelowIt) {
  struct Case {
    int width, height;
    float match;
  };
  // 1080/1920 is exactly the 0.5625 threshold and counts as wide enough; 960/1920 is 0.5 and falls
  // below it; 1920/1080 is about 1.78. Each case gets a manager of its own, whose remembered ratio
  // starts at 0, so the scaler is always set.
  for (const Case c : {Case{1080, 1920, 1}, Case{960, 1920, 0}, Case{1920, 1080, 1}}) {
    engine::Screen::SetSize(c.width, c.height);
    RegisterMenuTemplate<MenuType::Main>(kRoot);
    MenuScene menus(MenuType::Main);
    world.Run(menus.manager->InitializeAsync({}));
    EXPECT_EQ(menus.scaler->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
    engine::Object::Destroy(menus.manager->gameObject());
    engine::Object::Destroy(menus.canvas);
    world.Step();
  }
}

TEST_F(MenuManagerTest, RedirectToMoreAppsClosesTheCurrentMenuFirst) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Settings>(kPopup);
  RegisterMenuTemplate<MenuType::MoreApps>(kPopup);
  NavigateAndSettle(MenuType::Settings);
  changes.clear();
  Cached<MenuType::Settings>(*scene->manager)->RedirectToMoreApps();
  ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
  // The return is completed and announced before the new request is made, so the second pair
  // starts from Main rather than Settings. MoreApps then lies directly over Main, and its own
  // return leads there.
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::Settings, MenuType::Main}, {MenuType::Main, MenuType::MoreApps}}));
  EXPECT_FALSE(Cached<MenuType::Settings>(*scene->manager)->IsShowing());

  changes.clear();
  Cached<MenuType::MoreApps>(*scene->manager)->ReturnPreviousMenu();
  ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::MoreApps, MenuType::Main}}));
}

TEST_F(MenuManagerTest, AFailedShowPushesAndAnnouncesNothingAndTakesItsMenuDown) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::InfoBox>({.requiresArgs = true});
  changes.clear();
  // The menu was not showing before and is active when the show fails, so it is hidden at once,
  // without waiting for an out-animation. It stays cached, and the later show with Args uses the
  // same object.
  NavigateAndSettle(MenuType::InfoBox);  // without its Args: the show throws once the object is active
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "param must be Args"));
  auto* infoBox = Cached<MenuType::InfoBox>(*scene->manager);
  EXPECT_FALSE(infoBox->IsShowing());
  EXPECT_EQ(infoBox->afterHides, 1) << "its hide hooks undo what its show began";
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(scene->manager->CurrentMenu(), MenuType::Main);

  NavigateAndSettle(MenuType::InfoBox, TestArgs{3});
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::Main, MenuType::InfoBox}}));
  ReturnAndSettle();
  EXPECT_EQ(changes.back(), Change(MenuType::InfoBox, MenuType::Main)) << "stacked once, over the main menu";
  EXPECT_FALSE(infoBox->IsShowing());
}

TEST_F(MenuManagerTest, ASceneMenuAlreadyShowingButNotStackedStaysAsItIs) {
  RegisterMenuTemplate<MenuType::Main>(kRoot);
  engine::GameObject* canvas = world.Create("SceneCanvas");
  auto* boot = menu_test::BuildMenu<MenuType::Boot>(canvas, {.isRoot = true}, true);
  // Scene menus enter the cache in the manager's Awake, so the list has to be given when the scene
  // is built. No Boot template is registered; the navigation below finds the cached object.
  scene.emplace(MenuType::Main, std::vector<engine::Ref<BaseMenu>>{boot});
  EXPECT_EQ(scene->manager->GetMenu(MenuType::Boot), boot) << "scene menus are cached when the service is created";
  world.Run(scene->manager->InitializeAsync({}));
  changes.clear();

  // Boot is a root, yet the main menu stays: hiding what a root replaces comes after a successful
  // show, and this one reports false because Boot is already active.
  NavigateAndSettle(MenuType::Boot);
  EXPECT_TRUE(boot->IsShowing());
  EXPECT_EQ(boot->afterHides, 0);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(scene->manager->CurrentMenu(), MenuType::Main);
  EXPECT_TRUE(Cached<MenuType::Main>(*scene->manager)->IsShowing()) << "nothing was replaced";
}

TEST_F(MenuManagerTest, DestroyingTheServiceDuringANavigationEndsItQuietly) {
  StartAtMain();
  RegisterMenuTemplate<MenuType::Settings>({.inSeconds = 1});
  RegisterMenuTemplate<MenuType::Store>(kPopup);
  MenuManager::Navigate(MenuType::Settings);
  MenuManager::Navigate(MenuType::Store);
  world.StepFor(200);
  // At 200 ms the Settings show is still waiting and Store is queued. Destruction cancels the
  // token, and the resumed coroutine stops before it pushes, announces or takes the next request.
  // The following 2000 ms outlast the one-second animation, so a late continuation would be
  // noticed.
  engine::Object::Destroy(scene->manager->gameObject());
  world.StepFor(2000);
  EXPECT_EQ(changes, (std::vector<Change>{{MenuType::None, MenuType::Main}}));
  EXPECT_THROW(MenuManager::Service(), std::runtime_error);
}

}  // namespace
}  // namespace tovak::game
