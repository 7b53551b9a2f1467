/*
 * Runs a complete wheel page in a stepped test world and checks what a player would see and what
 * listeners receive. Most cases open a page with a chosen model, wait for its layout to finish,
 * then spin it, hide it or swap its model, and step time forward between checks. Swapping the
 * model alone does not touch the page; the cases call Initialize() when they want a new layout.
 * The last case uses a bare world because it needs no event counters.
 */
#include "game/meta/wheels/wheel_spin_machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/input/input_simulator.h"
#include "engine/testing/log_capture.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/meta/wheels/wheel_spin_test_util.h"
#include "game/tutorial/tutorial_test_util.h"

namespace tovak::game {
namespace {

using ButtonState = BaseWheel::SpinButtonState;
using SpinState = BaseWheel::SpinState;
using tutorial_test::Entry;
using tutorial_test::TutorialWorld;
using wheel_test::BuildTestWheelPage;
using wheel_test::RiggedWheel;
using wheel_test::Wheel;
using wheel_test::WheelPage;

// An angle about z brought into [0, 360).
float Normalized(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

// Holds one page at a time along with what its wheel has raised. The counters run on across
// repeated calls of Open, so a test that opens several pages sees their sum.
class WheelSpinTest : public ::testing::Test {
 protected:
  // Builds the page on the menus' canvas, shows it and lets it lay its slices out.
  void Open(std::shared_ptr<const WheelModel> model) {
    page = BuildTestWheelPage(world.run.scene.canvas->gameObject(), std::move(model));
    // Subscribed while the page is still hidden, so events raised during its enable and layout
    // would be counted too.
    spinStarts = page.wheel->OnSpinStart.Subscribe([this] { ++starts; });
    spinCompletes = page.wheel->SpinComplete.Subscribe([this](BaseWheel::WheelType type) { completes.push_back(type); });
    page.wheel->gameObject()->SetActive(true);
    // A failed assertion here leaves Open, not the test that called it.
    ASSERT_TRUE(world.run.StepUntil([this] { return page.wheel->layouts > 0; }, 50));
  }
  IClickAssistProvider* OfferedAssist() const { return world.Service().ClickAssist().Provider(); }
  // Reads the filter's own switch, so the answer does not depend on whether the slice or the page
  // is shown. The slice must already have a view.
  bool Dimmed(size_t slice) const {
    return page.wheel->SpinItems()[slice]->blackFilter->gameObject()->activeSelf();
  }

  TutorialWorld world{Entry(TutorialType::Play, false)};
  WheelPage page;
  int starts = 0;
  std::vector<BaseWheel::WheelType> completes;
  // Declared after the world and the page, so the subscriptions are destroyed before them and
  // before neither counter they write to is at risk of use.
  engine::Subscription spinStarts;
  engine::Subscription spinCompletes;
};

// Follows one spin from the offer to the result, checking the lights and the dimming at each
// stage, then lays the same page out for a smaller wheel.
TEST_F(WheelSpinTest, TurnsOntoTheCentreOfSliceThreeOfEightThenCompletesAfterThePause) {
  Open(RiggedWheel(8, 3));
  EXPECT_EQ(page.wheel->ButtonState(), ButtonState::Spin);
  EXPECT_FLOAT_EQ(page.wheel->AngleInterval(), 45);
  EXPECT_EQ(page.parts.lights->CurrentType(), BaseLightBlinker::BlinkType::All);

  ASSERT_TRUE(page.wheel->Spin());
  EXPECT_TRUE(page.wheel->IsSpinning());
  // Loading has already come and gone inside Spin(); it is what switched the button's input off,
  // and SpinInProgress leaves it so.
  EXPECT_EQ(page.wheel->ButtonState(), ButtonState::SpinInProgress);
  EXPECT_FALSE(page.parts.spinButton->interactable);
  ASSERT_TRUE(page.wheel->Response().has_value());
  EXPECT_EQ(page.wheel->Response()->Index, 3);
  EXPECT_EQ(page.wheel->Response()->Reward.Value(), 400);
  EXPECT_EQ(starts, 1);
  // Seven full turns, then half a slice and three whole ones: 2520 + 22.5 + 135 = 2677.5 degrees,
  // which is 157.5 once normalized.
  EXPECT_FLOAT_EQ(page.parts.controller->TurnEndAngle(), 7 * 360 + 22.5f + 135);
  EXPECT_EQ(page.parts.lights->CurrentType(), BaseLightBlinker::BlinkType::OneByOne);
  // Dimming waits for the wheel to stop, so the winner is not given away during the turn.
  for (size_t i = 0; i < 8; ++i) EXPECT_FALSE(Dimmed(i)) << i;

  world.run.StepFor(2000);
  EXPECT_TRUE(page.parts.controller->IsRunning());
  // Stops stepping as soon as the turn ends, which makes this the starting point for timing the
  // pause below.
  ASSERT_TRUE(world.run.StepUntil([this] { return !page.parts.controller->IsRunning(); }, 60));
  EXPECT_NEAR(Normalized(page.parts.controller->transform()->localEulerAngles().z), 157.5f, 0.01f);
  EXPECT_EQ(page.parts.lights->CurrentType(), BaseLightBlinker::BlinkType::All);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Dimmed(i), i != 3) << i;

  // The result shows 1.5 s after the wheel stops.
  world.run.StepFor(1400);
  EXPECT_EQ(page.wheel->uiStates.State(), SpinState::Running);
  EXPECT_TRUE(completes.empty());
  // 1400 + 200 = 1600 ms since the stop, so the two checks lie 100 ms either side of the 1500 ms
  // delay.
  world.run.StepFor(200);
  EXPECT_EQ(page.wheel->uiStates.State(), SpinState::Complete);
  EXPECT_EQ(completes, std::vector<BaseWheel::WheelType>{BaseWheel::WheelType::Free});
  EXPECT_FALSE(page.parts.spinButton->gameObject()->activeSelf());
  EXPECT_TRUE(page.parts.completeGroup->activeSelf());
  // The ticks came from the wheel's own source.
  EXPECT_FALSE(page.parts.sfx->source->requests().empty());

  // Laid out again for a smaller wheel: no slice stays dimmed, the hidden ones included.
  page.wheel->model = RiggedWheel(6, 3);
  // Eight views cover six slices, so the layout has nothing to create and is done within this
  // call; no stepping is needed before the check.
  page.wheel->Initialize();
  for (size_t i = 0; i < 8; ++i) EXPECT_FALSE(Dimmed(i)) << i;
}

// Goes through growing, shrinking and growing again on one page, then destroys a slice and finally
// the page.
TEST_F(WheelSpinTest, LaysSlicesOutOnePerFrameAndReusesTheViewsForAnotherWheel) {
  // A copy of its own, so that slice 2 can be given a colour.
  auto eight = std::make_shared<WheelModel>(*Wheel({1, 1, 1, 1, 1, 1, 1, 1}));
  eight->Items[2].Color = engine::Color{0.1f, 0.2f, 0.3f, 1};
  // Open would step until the layout is over; here the first frames themselves are checked.
  page = BuildTestWheelPage(world.run.scene.canvas->gameObject(), eight);
  page.wheel->gameObject()->SetActive(true);
  // The layout routine runs up to its first wait inside SetActive, so one slice exists before any
  // step.
  EXPECT_EQ(page.wheel->SpinItems().size(), 1u);
  EXPECT_EQ(page.wheel->ButtonState(), ButtonState::Loading);
  EXPECT_FALSE(page.wheel->canvasGroup->interactable);
  world.run.Step();
  EXPECT_EQ(page.wheel->SpinItems().size(), 2u);
  ASSERT_TRUE(world.run.StepUntil([this] { return page.wheel->layouts > 0; }, 20));
  ASSERT_EQ(page.wheel->SpinItems().size(), 8u);

  const std::vector<engine::Color>& colors = page.wheel->sliceColors;
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    FortuneWheelItem* slice = page.wheel->SpinItems()[static_cast<size_t>(i)].get();
    // Slices are laid out at negative angles: slice 3 sits at -135, so turning the wheel by 135
    // cancels its offset, and the further 22.5 of a spin is half a slice.
    EXPECT_NEAR(Normalized(slice->transform()->localEulerAngles().z), Normalized(-45.0f * static_cast<float>(i)), 0.01f);
    EXPECT_FLOAT_EQ(slice->SliceImage()->fillAmount(), 0.125f);
    EXPECT_EQ(slice->valueText->text, std::to_string(100 * (i + 1)));
    // A slice's own colour wins over the palette, which the others take in rotation.
    EXPECT_EQ(slice->SliceImage()->color, i == 2 ? *eight->Items[2].Color : colors[static_cast<size_t>(i) % colors.size()]);
    // The shared parts draw above every slice, under the wheel's shared parents.
    EXPECT_EQ(slice->splitterImage->transform()->parent(), page.wheel->splitterParent.get());
    EXPECT_NEAR(Normalized(slice->splitterImage->transform()->localEulerAngles().z), Normalized(-45.0f * static_cast<float>(i)), 0.01f);
    EXPECT_EQ(slice->rewardIcon->parent(), page.wheel->rewardIconParent.get());
    EXPECT_EQ(slice->blackFilter->transform()->parent(), page.wheel->blackFilterParent.get());
  }
  EXPECT_EQ(page.wheel->GetColor(5), colors[1]);

  // Six slices after eight: six views reused, the last two hidden with their shared parts.
  page.wheel->model = Wheel({1, 1, 1, 1, 1, 1});
  page.wheel->Initialize();
  // Surplus views stay in the list, hidden, so a later, larger wheel can use them again.
  ASSERT_EQ(page.wheel->SpinItems().size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    FortuneWheelItem* slice = page.wheel->SpinItems()[i].get();
    EXPECT_EQ(slice->gameObject()->activeSelf(), i < 6) << i;
    EXPECT_EQ(slice->rewardIcon->gameObject()->activeSelf(), i < 6) << i;
    EXPECT_EQ(slice->splitterImage->gameObject()->activeSelf(), i < 6) << i;
  }
  EXPECT_FLOAT_EQ(page.wheel->SpinItems()[0]->SliceImage()->fillAmount(), 1.0f / 6);

  // Ten after eight: two more, one per frame.
  page.wheel->model = Wheel({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  page.wheel->Initialize();
  // The eight old views come back, the ninth is made inside Initialize(), and the tenth needs one
  // more frame.
  EXPECT_EQ(page.wheel->SpinItems().size(), 9u);
  world.run.Step();
  EXPECT_EQ(page.wheel->SpinItems().size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_TRUE(page.wheel->SpinItems()[i]->gameObject()->activeSelf()) << i;

  // A slice's shared parts go with it, and the page goes cleanly with its slices.
  engine::testing::LogCapture logs;
  FortuneWheelItem* last = page.wheel->SpinItems()[9].get();
  // These parts hang under the wheel's shared parents and not under the slice, so destroying the
  // slice's object does not reach them through the hierarchy. The references turn empty once they
  // are gone.
  engine::Ref<engine::GameObject> icon(last->rewardIcon->gameObject());
  engine::Ref<engine::GameObject> splitter(last->splitterImage->gameObject());
  engine::Object::Destroy(last->gameObject());
  world.run.Step();
  EXPECT_FALSE(icon);
  EXPECT_FALSE(splitter);
  engine::Object::Destroy(page.wheel->gameObject());
  world.run.Step();
  // Slice 9 was destroyed ahead of the page, so this also covers a page torn down with an entry
  // whose view no longer exists.
  EXPECT_EQ(logs.Count(engine::LogLevel::Error) + logs.Count(engine::LogLevel::Exception), 0u);
}

// The second tap finds the first spin already running, and so does the direct call, which does not
// go through the button at all.
TEST_F(WheelSpinTest, TwoQuickPressesStartOneSpin) {
  Open(RiggedWheel(8, 5));
  // The button's centre on the screen: the page spans the 1080 x 1920 canvas.
  const engine::Vector2 button{540, 960 - 420};
  // The tap point is half the canvas width, 540, and 420 below the middle of its height, 960 - 420
  // = 540.
  engine::InputSimulator finger;
  finger.Tap(button);
  finger.Tap(button);
  world.run.StepUntil([&] { return finger.IsIdle(); }, 20);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(page.wheel->IsSpinning());
  EXPECT_FALSE(page.wheel->Spin());
  EXPECT_EQ(starts, 1);
  ASSERT_TRUE(world.run.StepUntil([this] { return !completes.empty(); }, 100));
  // Waiting for the first completion and then counting shows that the second press queued no
  // result of its own.
  EXPECT_EQ(completes.size(), 1u);
  EXPECT_EQ(page.wheel->Response()->Index, 5);
}

// Walks through the six button states and compares both inputs and the click assist with a table,
// then hides the page while its offer stands.
TEST_F(WheelSpinTest, EachButtonStateSetsTheInputsAndOnlySpinOffersTheClickAssist) {
  Open(Wheel({1, 1, 1, 1}));
  EXPECT_EQ(OfferedAssist(), page.wheel->spinAssistProvider.get());
  struct Case {
    ButtonState state;
    bool button;
    bool page;
    bool assist;
  };
  // After WaitTime (button off, page on), so that "unchanged" shows.
  const std::vector<Case> cases = {
      {ButtonState::Buy, false, true, false},          {ButtonState::Spin, true, true, true},
      {ButtonState::WaitTime, false, true, false},     {ButtonState::Loading, false, false, false},
      {ButtonState::WaitResponse, false, true, false}, {ButtonState::SpinInProgress, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    // Without this the Buy row would inherit the enabled button that Open left behind, and its
    // expected false would not hold.
    page.wheel->UpdateSpinButton(ButtonState::WaitTime);
    page.wheel->UpdateSpinButton(c.state);
    EXPECT_EQ(page.wheel->ButtonState(), c.state);
    // The texts are indexed by the state's numeric value, so their order has to match the enum.
    EXPECT_TRUE(page.parts.spinButtonTexts[static_cast<size_t>(c.state)]->gameObject()->activeInHierarchy());
    EXPECT_EQ(page.parts.spinButton->interactable, c.button);
    EXPECT_EQ(page.wheel->canvasGroup->interactable, c.page);
    EXPECT_EQ(OfferedAssist() != nullptr, c.assist);
  }

  // A hidden page withdraws its offer.
  page.wheel->UpdateSpinButton(ButtonState::Spin);
  // Makes sure an offer exists first; otherwise the null after hiding would prove nothing.
  ASSERT_NE(OfferedAssist(), nullptr);
  page.wheel->gameObject()->SetActive(false);
  EXPECT_EQ(OfferedAssist(), nullptr);
}

// Covers a missing model, an empty one and one whose chances add up to nothing. Each must end on
// WaitResponse and refuse a direct Spin().
TEST_F(WheelSpinTest, AWheelThatCannotBeDrawnFromIsNeverOfferedAndStaysInTheStartState) {
  struct Case {
    const char* name;
    std::shared_ptr<const WheelModel> model;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"none", nullptr, "FortuneWheel has no items."},
      {"no slices", Wheel({}), "FortuneWheel has no items."},
      {"no chance", Wheel({0, 0, -3}), "Total chance must be greater than zero."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Capturing begins before Open because the error is logged when the finished layout asks for
    // the Spin state.
    engine::testing::LogCapture logs;
    Open(c.model);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.error));
    EXPECT_EQ(page.wheel->ButtonState(), ButtonState::WaitResponse);
    EXPECT_FALSE(page.parts.spinButton->interactable);
    EXPECT_TRUE(page.wheel->canvasGroup->interactable);  // the player can still leave the page
    EXPECT_EQ(OfferedAssist(), nullptr);

    // The disabled button is not the sole guard: Spin() checks the model again by itself.
    EXPECT_FALSE(page.wheel->Spin());
    EXPECT_EQ(page.wheel->uiStates.State(), SpinState::Start);
    EXPECT_FALSE(page.wheel->Response().has_value());
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(page.wheel->ButtonState(), ButtonState::WaitResponse);
    // The next round builds another page on the same canvas, so this one has to go first.
    engine::Object::Destroy(page.wheel->gameObject());
    world.run.Step();
  }
}

// Two ways for a start to fail: the model can no longer be drawn from, or a step ahead of the draw
// throws. Both return to the start state, but the button ends up different.
TEST_F(WheelSpinTest, ASpinWhoseStartFailsFallsBackToTheStartStateAndCanSpinAgain) {
  Open(Wheel({1, 1, 1, 1}));
  // The configuration loses the wheel's chances while its spin is on offer.
  page.wheel->model = Wheel({0, 0, 0, 0});
  {
    engine::testing::LogCapture logs;
    EXPECT_FALSE(page.wheel->Spin());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Total chance must be greater than zero."));
  }
  EXPECT_EQ(page.wheel->uiStates.State(), SpinState::Start);
  EXPECT_EQ(page.wheel->ButtonState(), ButtonState::WaitResponse);
  EXPECT_TRUE(page.parts.startGroup->activeSelf());

  // A wheel kind's own start step fails before the wheel turns.
  page.wheel->model = Wheel({1, 1, 1, 1});
  page.wheel->beforeDraw = [] { throw std::runtime_error("no price yet"); };
  {
    engine::testing::LogCapture logs;
    EXPECT_FALSE(page.wheel->Spin());
    EXPECT_TRUE(logs.ContainsSubstring(engine::LogLevel::Exception, "no price yet"));
  }
  EXPECT_EQ(page.wheel->uiStates.State(), SpinState::Start);
  // The model is fine this time, so the fallback can offer Spin again, where the first failure
  // ended on WaitResponse.
  EXPECT_EQ(page.wheel->ButtonState(), ButtonState::Spin);
  EXPECT_TRUE(page.parts.spinButton->interactable);
  // The exception came before the draw, so there is no winner to report, no turn and no start
  // event.
  EXPECT_FALSE(page.wheel->Response().has_value());
  EXPECT_FALSE(page.parts.controller->IsRunning());
  EXPECT_EQ(starts, 0);

  page.wheel->beforeDraw = nullptr;
  // Succeeding now shows that the failed attempts did not leave the wheel in the running state.
  ASSERT_TRUE(page.wheel->Spin());
  ASSERT_TRUE(world.run.StepUntil([this] { return !completes.empty(); }, 100));
}

// Hides the page one second into a turn and checks that no late result arrives, then that the page
// comes back at rest and can finish a new spin.
TEST_F(WheelSpinTest, HidingThePageMidSpinLeavesNothingRunningAndShowingItStartsAfresh) {
  Open(RiggedWheel(6, 2));
  ASSERT_TRUE(page.wheel->Spin());
  world.run.StepFor(1000);
  page.wheel->gameObject()->SetActive(false);
  world.run.StepFor(8000);
  EXPECT_TRUE(completes.empty());

  page.wheel->gameObject()->SetActive(true);
  EXPECT_EQ(page.wheel->uiStates.State(), SpinState::Start);
  // The enable clears the response, so the winner drawn before hiding is not reported.
  EXPECT_FALSE(page.wheel->Response().has_value());
  EXPECT_FALSE(page.parts.controller->IsRunning());
  EXPECT_NEAR(Normalized(page.parts.controller->transform()->localEulerAngles().z), 0, 0.01f);
  ASSERT_TRUE(world.run.StepUntil([this] { return page.wheel->ButtonState() == ButtonState::Spin; }, 20));
  ASSERT_TRUE(page.wheel->Spin());
  ASSERT_TRUE(world.run.StepUntil([this] { return !completes.empty(); }, 100));
  // Six slices of 60 degrees with winner 2: 120 + 30 = 150, measured from zero and not from where
  // the hidden turn broke off.
  EXPECT_NEAR(Normalized(page.parts.controller->transform()->localEulerAngles().z), 60 * 2 + 30, 0.01f);
}

// The chances add up to 100, so the shown percentages equal the raw values. Rows are ordered by
// amount, so 300 comes first although its chance is the lowest.
TEST_F(WheelSpinTest, TheInfoButtonListsEachRewardWithItsShownChanceHighestFirst) {
  Open(Wheel({50, 30, 20}));
  EXPECT_FALSE(page.parts.chancePanel->gameObject()->activeSelf());
  page.parts.infoButton->onClick.Invoke();
  ASSERT_TRUE(page.parts.chancePanel->gameObject()->activeSelf());
  ASSERT_TRUE(page.parts.chancePanel->CurrentArgs().has_value());
  std::vector<std::pair<int64_t, float>> rows;
  for (const auto& [amount, chance] : page.parts.chancePanel->CurrentArgs()->ChancesByAmount) rows.emplace_back(amount, chance);
  EXPECT_EQ(rows, (std::vector<std::pair<int64_t, float>>{{300, 20.0f}, {200, 30.0f}, {100, 50.0f}}));
  EXPECT_EQ(page.parts.chancePanel->ActiveRows().size(), 3u);
}

// The amounts become 100, 200, 100, so the first and third slices merge into one row of 50 + 20 =
// 70 percent.
TEST_F(WheelSpinTest, TwoSlicesOfOneRewardShareARowOfThePanelWithTheirChancesAdded) {
  auto model = std::make_shared<WheelModel>(*Wheel({50, 30, 20}));
  model->Items[2].Reward = model->Items[0].Reward;  // 100 twice
  model->UpdateIndex();
  engine::testing::LogCapture log;
  Open(model);
  page.parts.infoButton->onClick.Invoke();
  ASSERT_TRUE(page.parts.chancePanel->gameObject()->activeSelf());
  ASSERT_TRUE(page.parts.chancePanel->CurrentArgs().has_value());
  std::vector<std::pair<int64_t, float>> rows;
  for (const auto& [amount, chance] : page.parts.chancePanel->CurrentArgs()->ChancesByAmount) rows.emplace_back(amount, chance);
  EXPECT_EQ(rows, (std::vector<std::pair<int64_t, float>>{{200, 30.0f}, {100, 70.0f}}));
  EXPECT_EQ(page.parts.chancePanel->ActiveRows().size(), 2u);
  // The click handler catches exceptions and logs them, so a failure while filling the panel would
  // show up here and not as a crash.
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0u);
}

class WheelSpinSoundOffTest : public ::testing::Test {
 protected:
  TutorialWorld world{Entry(TutorialType::Play, false)};
};

// Turns the sound off once the page is open and checks that a spin makes no sound request while
// the wheel itself still turns.
TEST_F(WheelSpinSoundOffTest, TheTicksFollowThePlayersSoundSetting) {
  WheelPage page = BuildTestWheelPage(world.run.scene.canvas->gameObject(), RiggedWheel(4, 1));
  page.wheel->gameObject()->SetActive(true);
  ASSERT_TRUE(world.run.StepUntil([&] { return page.wheel->layouts > 0; }, 50));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::SoundSetting), false));
  // The setting must have reached the account before the spin, or the silence below would say
  // nothing about it.
  ASSERT_FALSE(page.wheel->Account()->Sound());
  ASSERT_TRUE(page.wheel->Spin());
  // Two seconds fall within the 3.8 seconds of ticking, and the wheel is still turning, so the
  // lack of requests is not a matter of looking too early or too late.
  world.run.StepFor(2000);
  EXPECT_TRUE(page.parts.sfx->source->requests().empty());
  EXPECT_TRUE(page.parts.controller->IsRunning());
}

}  // namespace
}  // namespace tovak::game
