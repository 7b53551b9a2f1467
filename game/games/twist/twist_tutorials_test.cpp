// The Twist tutorials in the started app: an element tutorial starts when a spin ends on its element
// (the rocket's for gray, not the earth's), lights the reel and its ring and ends at a tap anywhere; the
// instant-reward tutorial lights the ring of the element concerned and pays the reward when it ends.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/foundation/runtime/service_manager.h"
#include "game/games/twist/twist_menu_test_util.h"
#include "game/games/twist/twist_test_util.h"
#include "game/games/twist/twist_tutorials.h"
#include "game/foundation/runtime/services.h"
#include "game/tutorial/tutorial_background_click_relay.h"

namespace tovak::game {
namespace {

using twist_test::TwistApp;

// Builds the "tutorials" server value with each given type enabled. Tutorials({3, 6}) thus turns
// on the earth and rocket tutorials and lists no others.
nlohmann::json Tutorials(std::vector<int> types) {
  nlohmann::json list = nlohmann::json::array();
  for (int type : types) list.push_back({{"tutorial_type", type}, {"enabled", true}});
  return {{"tutorials_data", list}};
}

// Invokes the relay's click directly, then steps the app so that the waiting tutorial can react. A
// failed ASSERT here leaves only this helper, not the test that called it.
void TapAnywhere(TwistApp& app) {
  ITutorialService* service = nullptr;
  ASSERT_TRUE(ServiceManager::TryGet(service) && service);
  ASSERT_NE(service->BackgroundClickRelay(), nullptr);
  service->BackgroundClickRelay()->Clicked.Invoke();
  app.run.StepFor(300);
}

// Finds the tutorial of type T under the menu's object; the tests check the result for null before
// they use it.
template <class T>
T* TutorialOf(TwistApp& app) {
  return app.menu->gameObject()->GetComponentInChildren<T>(true);
}

TEST(TwistTutorialsTest, AnElementTutorialStartsOnItsElementAndEndsAtATap) {
  TwistApp app;
  app.ServeModel(testing::TwistTestModelJson());
  app.run.server->SetValue("tutorials", Tutorials({3, 6}).dump());
  app.Start(true, true);
  // A failed ASSERT inside Start returns from Start alone, so the test has to stop itself before
  // it uses a half-started app.
  if (::testing::Test::HasFatalFailure()) return;
  // The draws are used in order: the first spin lands on gray, the second on blue.
  app.NextElements({ElementType::Gray, ElementType::Blue});
  auto* rocket = TutorialOf<RocketTutorial>(app);
  auto* earth = TutorialOf<EarthTutorial>(app);
  ASSERT_NE(rocket, nullptr);
  ASSERT_NE(earth, nullptr);
  app.Spin();
  EXPECT_TRUE(rocket->IsRoutineRunning()) << "gray starts the rocket's tutorial";
  EXPECT_FALSE(earth->IsRoutineRunning());
  EXPECT_TRUE(rocket->IsHighlighted(app.machine->twister->gameObject()));
  EXPECT_NE(rocket->descriptionText->text.find("Tap anywhere to continue"), std::string::npos);
  TapAnywhere(app);
  // The first tutorial has to be over before the next spin, so that the earth's start is clearly
  // caused by the blue draw.
  ASSERT_TRUE(app.run.StepUntil([&] { return !rocket->IsRoutineRunning(); }, 100));
  app.Spin();
  EXPECT_TRUE(earth->IsRoutineRunning());
  EXPECT_TRUE(earth->IsHighlighted(app.machine->rings[0]->gameObject()));
  TapAnywhere(app);
  ASSERT_TRUE(app.run.StepUntil([&] { return !earth->IsRoutineRunning(); }, 100));
}

TEST(TwistTutorialsTest, TheInstantRewardTutorialLightsTheRingConcernedAndPaysWhenItEnds) {
  TwistApp app;
  nlohmann::json model = testing::TwistTestModelJson();
  // The shared model has its instant reward on the third ring only. Giving it to the second ring
  // makes green the element concerned, so a fixed choice of the last ring would fail here.
  model["segments"][0]["boards"][0]["risks"][0]["rings"][1] = testing::TwistTestRing(true);
  app.ServeModel(model);
  app.run.server->SetValue("tutorials", Tutorials({8}).dump());
  app.Start(true, true);
  if (::testing::Test::HasFatalFailure()) return;
  app.NextElements({ElementType::Green, ElementType::Green, ElementType::Green});
  const int64_t start = app.Balance();
  const int64_t bet = app.menu->CurrentBet();
  auto* tutorial = TutorialOf<InstantRewardTutorial>(app);
  ASSERT_NE(tutorial, nullptr);
  // The reward sits on the ring's third step, so it takes three green spins to reach it.
  for (int i = 0; i < 3; ++i) app.Spin();
  ASSERT_TRUE(tutorial->IsRoutineRunning());
  EXPECT_TRUE(tutorial->IsHighlighted(app.machine->rings[1]->gameObject())) << "green is the second ring";
  EXPECT_FALSE(tutorial->IsHighlighted(app.machine->rings[2]->gameObject()));
  // Only the bets have moved so far. With a bet of 10 the balance is 30 below the start now and 20
  // above it once the reward of 5 bets is paid.
  EXPECT_EQ(app.Balance(), start - 3 * bet) << "paid when the tutorial ends";
  TapAnywhere(app);
  ASSERT_TRUE(app.run.StepUntil([&] { return !tutorial->IsRoutineRunning(); }, 100));
  app.run.StepFor(300);
  app.ClaimIfOpen();
  EXPECT_EQ(app.Balance(), start - 3 * bet + 5 * bet);
}

TEST(TwistTutorialsTest, AnInstantRewardOwedToAnOpenTutorialIsPaidAtTheRestart) {
  // Both apps below use this store, so the second one finds what the first one left behind.
  const auto store = startup_test::StoredReturningPlayer(50000, nlohmann::json::object());
  int64_t balance = 0, bet = 0;
  {
    // This app lives only in the inner block. It is destroyed with the tutorial still open and the
    // reward unpaid, which is the state the restart must recover from.
    TwistApp app(store);
    app.ServeModel(testing::TwistTestModelJson());
    app.run.server->SetValue("tutorials", Tutorials({8}).dump());
    app.Start(true, true);
    if (::testing::Test::HasFatalFailure()) return;
    app.NextElements({ElementType::Red, ElementType::Red, ElementType::Red});
    bet = app.menu->CurrentBet();
    auto* tutorial = TutorialOf<InstantRewardTutorial>(app);
    ASSERT_NE(tutorial, nullptr);
    for (int i = 0; i < 3; ++i) app.Spin();
    ASSERT_TRUE(tutorial->IsRoutineRunning());
    // The debt is recorded while the tutorial is still open, so it does not depend on the tutorial
    // ending.
    ASSERT_EQ(app.menu->OwedInstantReward(), 5 * bet);
    balance = app.Balance();
  }
  TwistApp app(store);
  app.ServeModel(testing::TwistTestModelJson());
  app.Start();
  app.run.StepFor(1000);
  app.ClaimIfOpen();
  // The balance was read after the three bets were taken, so only the reward of 5 bets is added
  // here.
  EXPECT_EQ(app.Balance(), balance + 5 * bet);
  EXPECT_EQ(app.menu->OwedInstantReward(), 0);
  // Three red spins less the two steps of the move back leave the ring at 1, so the restart
  // applies the move as well as the payment.
  EXPECT_EQ(app.machine->rings[2]->CurrentStepIdx(), 1) << "sent back by the instant reward";
}

TEST(TwistTutorialsTest, AnInstantRewardWithoutARingEntryLightsNothing) {
  InstantRewardTutorial probe;
  // HighlightsFor reads nothing but this list, so a bare tutorial without app or machine is
  // enough. Three entries cover Blue, Green and Red, which leaves Black and Gray outside.
  probe.highlightsByRing.resize(3);
  EXPECT_EQ(probe.HighlightsFor(ElementType::Green), &probe.highlightsByRing[1]);
  EXPECT_EQ(probe.HighlightsFor(ElementType::Black), nullptr);
  EXPECT_EQ(probe.HighlightsFor(ElementType::Gray), nullptr);
  EXPECT_EQ(probe.HighlightsFor(std::nullopt), nullptr);
}

}  // namespace
}  // namespace tovak::game
