/*
 * Runs the idle main menu against a fake tutorial service and a hand-moved UTC clock, and reads
 * the outcome mainly from the menu on top. ShowWithSchedule configures the schedule and brings the
 * menu up; Walk, StartWalk and ReturnAndWalk then let a walk finish and report the menu it left on
 * top. Engine time moves with the steps, UTC time only when the clock is advanced, so cool-downs
 * can be hit to the millisecond. The schedule position is static and outlives a menu, which is why
 * it is reset around every test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "game/foundation/text/date_utils.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/mainmenu/main_menu_test_util.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/click_assist.h"
#include "game/tutorial/tutorial_settings.h"

namespace tovak::game {
namespace {

using nlohmann::json;
using PopupTestMenu = testing::FixedOutcomeMainMenu<BaseMainMenu<game_module_test::StandInGameModel>>;

// Large enough that the times the tests subtract from it stay above 0, as a stored time below 1
// would count as never used.
constexpr int64_t kStartUtcMs = 1'800'000'000'000;
// 24 x 60 x 60 x 1,000 ms; as an interval it keeps an entry from showing twice within a test.
constexpr int kDay = 86'400'000;

// A tutorial that only has to exist: the service reports it as the running one.
class RunningTutorial final : public BaseTutorial {
 public:
  game::TutorialType TutorialType() const override { return game::TutorialType::Play; }
  TutorialActionSequence Build() override { co_return; }
};

// The tutorial service as the menu sees it: records the start requests and answers them by type.
class FakeTutorialService final : public ITutorialService {
 public:
  std::vector<TutorialSettings> requests;
  // Refuses every type unless a test sets its own rule.
  std::function<bool(TutorialType)> accepts = [](TutorialType) { return false; };
  BaseTutorial* current = nullptr;

  bool Enabled() const override { return true; }
  bool IsOverlayActive() const override { return current != nullptr; }
  bool IsTutorialActive() const override { return current != nullptr; }
  TutorialBackgroundClickRelay* BackgroundClickRelay() const override { return nullptr; }
  BaseTutorial* CurrentTutorial() const override { return current; }
  void RegisterTutorial(TutorialType, BaseTutorial*) override {}
  void UnregisterTutorial(TutorialType) override {}
  bool StartTutorial(const TutorialSettings& settings, bool) override {
    // Recorded before the answer, so refused requests can be inspected too.
    requests.push_back(settings);
    return accepts(settings.TutorialType);
  }
  void StopTutorial(BaseTutorial*, bool) override {}
  void BackgroundFadeIn(int, float, bool) override {}
  void BackgroundFadeOut(float, bool) override {}
  engine::RoutineHandle RunRoutine(std::function<engine::Task<void>(engine::CancellationToken)>) override { return 0; }
  void StopRoutineSafe(engine::RoutineHandle) override {}
  void EnableClickAssist(IClickAssistProvider* provider) override { assist.push_back(provider ? "on" : "on nothing"); }
  void DisableClickAssist() override { assist.push_back("off"); }
  // The assist calls in their order, which the click-assist test compares as a whole.
  std::vector<std::string> assist;
};

json Entry(AutoLBReason reason, int64_t interval = 0, int64_t initialDelay = 0) {
  return {{"reason", static_cast<int32_t>(reason)}, {"interval", interval}, {"initial_delay", initialDelay}};
}

class AutoPopupsTest : public testing::MainMenuTest<PopupTestMenu> {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    DateUtils::SetClock(&utc);
    // The positions are static: without this, the position left by an earlier test would decide
    // which entry comes first.
    BaseMainMenuCore::ResetAutoLbIndicesForTests();
    menu_test::RegisterMenuTemplate<MenuType::RemoveAds>({});
    menu_test::RegisterMenuTemplate<MenuType::FortuneWheel>({});
    menu_test::RegisterMenuTemplate<MenuType::LevelUp>({});
    menu_test::RegisterMenuTemplate<MenuType::EndlessChain>({});
    menu_test::RegisterMenuTemplate<MenuType::Shield>({});
    ServiceManager::Register<ITutorialService>(&tutorials);
  }
  void TearDown() override {
    // The service and the clock are members of this fixture, so both registrations have to end
    // before it is destroyed.
    ServiceManager::Unregister<ITutorialService>();
    MainMenuTest::TearDown();
    BaseMainMenuCore::ResetAutoLbIndicesForTests();
    DateUtils::SetClock(nullptr);
  }

  void ShowWithSchedule(json schedule, json config = json::object()) {
    config["auto_lb"] = std::move(schedule);
    UseConfig(std::move(config));
    // NOTE: as ShowMainMenu, with the pool drained before each frame, so the start-up's work on it ends
    // at the same game time on a busy machine as on an idle one: the schedule counts play time since the
    // start.
    scene.emplace(MenuType::Main);
    world.RunWithPoolDrained(scene->manager->InitializeAsync({}));
    menu = dynamic_cast<PopupTestMenu*>(MenuManager::Service()->GetMenu(MenuType::Main));
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
    ASSERT_TRUE(world.StepUntilWithPoolDrained([] { return !MenuManager::Service()->IsNavigating(); }));
  }
  // Steps past a walk of the schedule; the menu then on top.
  MenuType Walk() {
    // 500 ms is enough for the routine's start delay of 200 ms and the checks after it.
    world.StepFor(500);
    Settle();
    return Current();
  }
  // Starts a walk by hand, as a return of the main menu does.
  MenuType StartWalk() {
    menu->ShowAutoLB();
    return Walk();
  }
  // Closes the popup on top; the main menu's return starts the next walk, whose result this is.
  MenuType ReturnAndWalk() {
    MenuManager::ReturnPreviousMenu();
    Settle();
    return Walk();
  }
  // Game time and UTC time go on together.
  void Advance(int milliseconds) {
    utc.AdvanceMilliseconds(milliseconds);
    world.StepFor(milliseconds);
  }

  ManualUtcClock utc{kStartUtcMs};
  FakeTutorialService tutorials;
};

TEST_F(AutoPopupsTest, ReadyPopupsComeOnePerReturnInRoundRobinOrderAndAgainOnlyAfterTheirInterval) {
  // LevelUp is turned down without a pending level-up, which this supplies.
  SetPlayerData("pluc", 1);
  ShowWithSchedule({Entry(AutoLBReason::RemoveAds, 60'000), Entry(AutoLBReason::FortuneWheel, kDay),
                    Entry(AutoLBReason::LevelUp, kDay)});

  EXPECT_EQ(Walk(), MenuType::RemoveAds) << "the main menu's arrival starts the first walk";
  EXPECT_EQ(ReturnAndWalk(), MenuType::FortuneWheel);
  EXPECT_EQ(ReturnAndWalk(), MenuType::LevelUp);
  EXPECT_EQ(ReturnAndWalk(), MenuType::Main) << "nothing is ready any more";
  // (2 + 1) % 3 = 0 after LevelUp, and the walk that showed nothing left it there.
  EXPECT_EQ(menu->LastAutoLbIndex(), 0);

  Advance(59'000);
  EXPECT_EQ(StartWalk(), MenuType::Main) << "RemoveAds is still within its interval";
  // 59,000 + 1,500 = 60,500 ms, past the 60,000 ms interval. The walk starts at entry 0, so
  // showing it puts the position at 1.
  Advance(1'500);
  EXPECT_EQ(StartWalk(), MenuType::RemoveAds);
  EXPECT_EQ(menu->LastAutoLbIndex(), 1);
}

TEST_F(AutoPopupsTest, AnEntryWaitsForItsInitialDelayAfterStartUp) {
  ShowWithSchedule({Entry(AutoLBReason::RemoveAds, 0, 60'000)});
  // The advance below brings the run to 59 s, for example by 56,500 ms when 2.5 s have gone; this
  // bound keeps that amount positive.
  ASSERT_LT(engine::Time::time(), 50.0f) << "the start-up took its usual game time";
  EXPECT_EQ(Walk(), MenuType::Main);
  // The run's clock has gone on while the app started.
  Advance(59'000 - static_cast<int>(engine::Time::time() * 1000));
  EXPECT_EQ(StartWalk(), MenuType::Main) << "still in the first minute of the run";
  Advance(1'000);
  EXPECT_EQ(StartWalk(), MenuType::RemoveAds);
}

// The stored position is not reset when the schedule is replaced, so it can lie beyond the end of
// a shorter one.
TEST_F(AutoPopupsTest, AWalkAfterTheScheduleShrankStartsAtTheWrappedPosition) {
  SetPlayerData("pluc", 1);
  ShowWithSchedule({Entry(AutoLBReason::RemoveAds, kDay), Entry(AutoLBReason::FortuneWheel, kDay),
                    Entry(AutoLBReason::LevelUp, kDay)});
  ASSERT_EQ(Walk(), MenuType::RemoveAds);
  ASSERT_EQ(ReturnAndWalk(), MenuType::FortuneWheel);
  ASSERT_EQ(menu->LastAutoLbIndex(), 2);

  // A remote update leaves two fresh entries; position 2 wraps to entry 0.
  configs.AutoLB() = std::vector<AutoPopupUserData>{{AutoLBReason::RemoveAds, kDay, 0, 0}, {AutoLBReason::LevelUp, kDay, 0, 0}};
  EXPECT_EQ(ReturnAndWalk(), MenuType::RemoveAds);
  // (0 + 1) % 2 = 1, counted with the new length.
  EXPECT_EQ(menu->LastAutoLbIndex(), 1);
}

TEST_F(AutoPopupsTest, AWalkEndsWithoutAPopupWhileATutorialRunsPlayIsLoadingARoundRunsOrAnotherMenuIsOnTop) {
  ShowWithSchedule({Entry(AutoLBReason::RemoveAds, 1'000)});
  ASSERT_EQ(Walk(), MenuType::RemoveAds) << "the schedule offers the popup";
  ASSERT_EQ(ReturnAndWalk(), MenuType::Main);
  // Twice the 1,000 ms interval, so RemoveAds is ready for the checks below, and a walk that ends
  // without it is the work of the tested state, not of the interval.
  Advance(2'000);

  RunningTutorial* tutorial = world.Create("Tutorial")->AddComponent<RunningTutorial>();
  tutorials.current = tutorial;
  EXPECT_EQ(StartWalk(), MenuType::Main) << "a tutorial runs";
  tutorials.current = nullptr;

  engine::GameObject* loading = menu->ControlGroup()->PlayLoading();
  loading->SetActive(true);
  EXPECT_EQ(StartWalk(), MenuType::Main) << "the play is loading";
  loading->SetActive(false);

  MenuManager::Navigate(MenuType::Store);
  Settle();
  EXPECT_EQ(StartWalk(), MenuType::Store) << "another menu is on top";
  // Also rules out that the popup opened beneath the store.
  EXPECT_FALSE(MenuManager::Service()->GetMenu(MenuType::RemoveAds)->IsShowing());

  GiveGems(100);
  machine->roundSeconds = 3;
  MenuManager::ReturnPreviousMenu();
  Settle();
  // Comes before the walk started by the return has got past its start delay, so that walk may not
  // show anything over the round.
  ASSERT_TRUE(menu->Play(false)) << "a round starts before the return's walk looks";
  EXPECT_EQ(Walk(), MenuType::Main) << "a round runs";
  EXPECT_EQ(StartWalk(), MenuType::Main) << "a round runs";
  // Longer than what is left of the 3 s round after the two walks of at least 500 ms each.
  world.StepFor(3'000);
  EXPECT_EQ(Walk(), MenuType::RemoveAds) << "the round's end starts a walk";
}

TEST_F(AutoPopupsTest, TheEndlessChainIsOfferedBeforeItsFirstActivationAndWhileActiveButNotInItsPause) {
  json chain = {{"duration_ms", 1'000}, {"interval_ms", 500},
                {"segments", json::array({{{"min_balance", 0}, {"steps", json::array()}}})}};
  ShowWithSchedule({Entry(AutoLBReason::EndlessChain)}, {{"endless_chain_model", chain}});
  struct Case {
    const char* name;
    int64_t activatedAgoMs;  // < 0: never activated
    bool offered;
  };
  // The offsets sit on the edges: at 1,000 and 1,500 ms now equals an end of the pause and nothing
  // is offered, while 1,501 is one past it.
  const Case cases[] = {{"never activated", -1, true},   {"within its duration", 500, true},
                        {"pause start", 1'000, false},   {"within the pause", 1'200, false},
                        {"pause end", 1'500, false},     {"after the pause", 1'501, true}};
  for (const Case& c : cases) {
    utc.AdvanceMilliseconds(10);  // the last showing is past
    // The manual clock stands still during StartWalk, so activatedAgoMs is exact when the chain is
    // checked.
    const int64_t now = DateUtils::CurrentUTCTimeToMillisecond();
    // The never-activated case stores 0, as IsEndlessChainOffered takes a time below 1 for that.
    SetPlayerData("ecu", {{"last_claimed_step_index", -1}, {"first_claimed_at", 0},
                          {"activated_at", c.activatedAgoMs < 0 ? 0 : now - c.activatedAgoMs}});
    const MenuType shown = StartWalk();
    EXPECT_EQ(shown == MenuType::EndlessChain, c.offered) << c.name;
    if (shown != MenuType::Main) {
      MenuManager::ReturnPreviousMenu();
      Settle();
    }
  }
}

TEST_F(AutoPopupsTest, ATimedPowerUpIsOfferedFromItsPlayCountAndAfterItsCoolDown) {
  // With no entries nothing shows on its own, so the popups come from the direct calls of
  // TryShowTimedFeature.
  ShowWithSchedule(json::array());
  // Needs five plays and cools down for 60,000 ms; the cases lie on either side of these two
  // limits.
  const ShieldModel shield(true, false, 1.0f, 5, 10'000, 60'000);
  // UTC time is not moved in this test, so this stays the current time throughout.
  const int64_t now = kStartUtcMs;
  struct Case {
    const char* name;
    int64_t plays;
    int64_t lastUse;
    bool offered;
  };
  const Case cases[] = {{"4 plays", 4, 0, false},
                        {"5 plays, never used", 5, 0, true},
                        {"cooling down to the millisecond", 5, now - 60'000, false},
                        {"cool-down over", 5, now - 60'001, true}};
  for (const Case& c : cases) {
    SetPlayerData("scc", c.plays);
    EXPECT_EQ(menu->TryShowTimedFeature(shield, c.lastUse, MenuType::Shield), c.offered) << c.name;
    Settle();
    // The return value and the menu on top have to agree, so a true without a navigation fails as
    // well.
    EXPECT_EQ(Current() == MenuType::Shield, c.offered) << c.name;
    if (Current() != MenuType::Main) {
      MenuManager::ReturnPreviousMenu();
      Settle();
    }
  }
  // Differs from the model above only in the second flag, which lifts the need for plays.
  const ShieldModel alwaysShown(true, true, 1.0f, 5, 10'000, 60'000);
  SetPlayerData("scc", 0);
  EXPECT_TRUE(menu->TryShowTimedFeature(alwaysShown, 0, MenuType::Shield)) << "a button shown always needs no plays";
  EXPECT_FALSE(menu->TryShowTimedFeature(ShieldModel(), 0, MenuType::Shield)) << "disabled";
}

TEST_F(AutoPopupsTest, TheTutorialEntryStartsTheFirstActiveTutorialTheServiceAccepts) {
  // Type 0 is disabled, so no request is made for it; the other two are asked for in this order.
  json tutorialsConfig = {{"tutorials_data", json::array({{{"tutorial_type", 0}, {"enabled", false}},
                                                          {{"tutorial_type", 1}, {"enabled", true}},
                                                          {{"tutorial_type", 2}, {"enabled", true}}})}};
  tutorials.accepts = [](TutorialType type) { return type == TutorialType::RiskSelection; };
  ShowWithSchedule({Entry(AutoLBReason::Tutorial, kDay), Entry(AutoLBReason::RemoveAds, kDay)},
                   {{"tutorials", tutorialsConfig}});
  // RemoveAds is ready as well, but the started tutorial ends the walk, and a tutorial is no menu,
  // so Main stays on top.
  EXPECT_EQ(Walk(), MenuType::Main) << "the started tutorial is the walk's one popup";
  EXPECT_EQ(menu->LastAutoLbIndex(), 1);
  ASSERT_EQ(tutorials.requests.size(), 2u);
  EXPECT_EQ(tutorials.requests[0].TutorialType, TutorialType::BoardSelection);
  EXPECT_EQ(tutorials.requests[1].TutorialType, TutorialType::RiskSelection);
  const TutorialSettings& started = tutorials.requests[1];
  EXPECT_TRUE(started.UseFadeBg);
  EXPECT_EQ(started.FadeBgValue, 253);
  EXPECT_TRUE(started.ChangeParent);
  EXPECT_FALSE(started.IsForce);
  ASSERT_TRUE(started.Condition);
  EXPECT_TRUE(started.Condition());
  GiveGems(100);
  machine->roundSeconds = 5;
  ASSERT_TRUE(menu->Play(false));
  // The condition looks at the menu afresh on each call, so the same object turns false once the
  // round runs, for both types of tutorial.
  EXPECT_FALSE(started.Condition()) << "no tutorial starts during a round";
  EXPECT_FALSE(tutorials.requests[0].Condition());

  tutorials.accepts = [](TutorialType) { return false; };
  // With every type refused, the list still comes back whole.
  const auto [startedNow, types] = menu->TryShowTutorial();
  EXPECT_FALSE(startedNow);
  EXPECT_EQ(types, (std::vector<TutorialType>{TutorialType::BoardSelection, TutorialType::RiskSelection}));
}

TEST_F(AutoPopupsTest, TheClickAssistIsOnWhileTheIdleMainMenuIsOnTopAndOffDuringARound) {
  ShowWithSchedule(json::array());
  // Attached after the menu came up: on arrival the panel had no provider and nothing was logged,
  // so the list begins with the round.
  menu->ControlGroup()->clickAssistProvider =
      world.Create("Assist", menu->ControlGroup()->gameObject())->AddComponent<MainMenuClickAssistProvider>();
  GiveGems(100);
  machine->roundSeconds = 1;
  ASSERT_TRUE(menu->Play(false));
  world.StepFor(1'500);
  // Leaving for the store logs nothing, as OnMenuChanged reacts only to arrivals at Main.
  MenuManager::Navigate(MenuType::Store);
  Settle();
  MenuManager::ReturnPreviousMenu();
  Settle();
  EXPECT_EQ(tutorials.assist, (std::vector<std::string>{"off", "on", "on"}))
      << "off when the round starts, on when it ends and when the main menu is back on top";
}

}  // namespace
}  // namespace tovak::game
