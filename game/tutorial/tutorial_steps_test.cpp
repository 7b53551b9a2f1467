/*
 * Runs the tutorial steps against a started app and checks what each one shows, what ends it and
 * what it leaves behind. Most tests put controls on the StepWorld stage, give a tutorial a list of
 * step factories, start it and then alternate simulated input with single frames, because steps
 * begin and clean up as frames pass. Completion is read from recorded events, dressing from
 * highlights, pointers and the dialogue bubble. The condition and time waits run directly on bare
 * contexts, with the world only advancing the clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/ui/canvas.h"
#include "game/foundation/events/events.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_action.h"
#include "game/tutorial/one_shot_click_catcher.h"
#include "game/tutorial/swipe_action.h"
#include "game/tutorial/swipe_detector.h"
#include "game/tutorial/tutorial_pointer.h"
#include "game/tutorial/tutorial_steps_test_util.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using tutorial_steps_test::Recorded;
using tutorial_steps_test::StepWorld;
using Steps = std::vector<std::function<std::unique_ptr<ITutorialAction>()>>;

// A last step that holds the run open, so that what the step before left behind can be looked at.
std::function<std::unique_ptr<ITutorialAction>()> Hold() {
  // The flag is created here and no caller gets hold of it, so nothing in these tests can set it
  // and the step stays open.
  return [] { return std::make_unique<tutorial_test::WaitForFlagStep>(std::make_shared<bool>(false),
                                                                       std::make_shared<tutorial_test::StepLog>()); };
}

// Makes new args on each call, so two targets of one step don't share an object.
PointerArgsPtr Hand() { return std::make_shared<PointerArgs>(TutorialPointerType::Hand, Vector2{}, 90); }

// An empty reference and an inactive object both count as not shown, so a check after a step's end
// holds whether the pointer was destroyed or just hidden.
bool IsShown(const engine::Ref<BaseTutorialPointer>& pointer) { return pointer && pointer->gameObject()->activeSelf(); }

// The step must let the real click through to the button: the button's own counter has to reach 1,
// not only the completion event.
TEST(WaitForClickActionTest, ATapOnTheHighlightedButtonEndsTheStepAndUndoesItsDressing) {
  StepWorld world;
  Recorded<TutorialCompletedEvent> completed;
  engine::Button* button = world.MakeButton("Play", {0, -300});
  int clicks = 0;
  auto counting = button->onClick.Subscribe([&] { ++clicks; });
  auto* tutorial = world.AddTutorial();
  tutorial->steps = {[&] { return std::make_unique<WaitForClickAction>(button->gameObject(), true, Hand()); }};
  ASSERT_TRUE(world.Start(tutorial));
  // The step starts dressing its target as frames run, so one frame passes before the highlight
  // and the pointer are looked at.
  world.run.Step();
  EXPECT_TRUE(tutorial->IsHighlighted(button->gameObject()));
  EXPECT_EQ(button->GetComponent<engine::Canvas>()->sortingLayerName(), "Tutorial");
  // Kept from before the tap, so the same pointer can be checked once the step is over.
  engine::Ref<BaseTutorialPointer> pointer = tutorial->ActivePointer();
  EXPECT_TRUE(IsShown(pointer));

  world.TapAt(StepWorld::Background());  // the dim background takes this one
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(completed.events.empty());

  world.Tap(*button->gameObject());
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(completed.events.size(), 1u);
  // The completion is already recorded at this point; the removal of the canvas and the pointer is
  // checked one frame later.
  world.run.Step();
  EXPECT_EQ(button->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_FALSE(IsShown(pointer));
}

// The first case taps a button that can't be clicked, so a catcher must hear the tap. The second
// hides a clickable button and sends no tap.
TEST(WaitForClickActionTest, WithoutAnInteractableButtonACatcherHearsTheTapAndAVanishedTargetEndsIt) {
  struct Case {
    bool interactable;
    bool deactivate;  // instead of tapping
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.interactable);
    StepWorld world;
    Recorded<TutorialCompletedEvent> completed;
    engine::Button* button = world.MakeButton("Play", {0, -300}, c.interactable);
    auto* tutorial = world.AddTutorial();
    tutorial->steps = {[&] { return std::make_unique<WaitForClickAction>(button->gameObject()); }};
    ASSERT_TRUE(world.Start(tutorial));
    world.run.Step();
    // A catcher is expected exactly when the button is not interactable; an interactable one
    // reports its own click.
    EXPECT_EQ(button->GetComponent<OneShotClickCatcher>() != nullptr, !c.interactable);
    if (c.deactivate) {
      button->gameObject()->SetActive(false);
      // No input arrives here, so the step has to notice the hidden target by itself and gets two
      // frames to do so.
      world.run.Step();
      world.run.Step();
    } else {
      world.Tap(*button->gameObject());
    }
    EXPECT_EQ(completed.events.size(), 1u);
    world.run.Step();
    EXPECT_EQ(button->GetComponent<OneShotClickCatcher>(), nullptr);
  }
}

// Of the targets A, B and C, B is destroyed while A is awaited. Two clicks then move the bubble
// from entry 0 to 1 to 2, so the skipped target uses up no entry.
TEST(WaitForClicksActionTest, InOrderSkipsATargetDestroyedBeforeItsTurnAndAdvancesTheBubblePerClick) {
  StepWorld world;
  std::vector<engine::Button*> buttons = {world.MakeButton("A", {-300, 0}), world.MakeButton("B", {0, 0}),
                                          world.MakeButton("C", {300, 0})};
  auto* tutorial = world.AddTutorial();
  std::vector<ClickableTargetModel> models;
  for (engine::Button* button : buttons) models.emplace_back(button->gameObject(), Hand());
  tutorial->steps = {
      [] {
        // The closing false leaves the bubble up after this step, which is what lets the click
        // step behind it advance the entries.
        return std::make_unique<ShowDialogueAction>(
            std::vector<DialogueEntry>{DialogueEntry("One"), DialogueEntry("Two"), DialogueEntry("Three")},
            ScreenAnchorPreset::TopCenter, Vector2{0, 100}, false);
      },
      [&] { return std::make_unique<WaitForClicksAction>(models, TutorialClickMode::InOrder, true); }, Hold()};
  ASSERT_TRUE(world.Start(tutorial));
  world.run.StepFor(1000);  // the first entry has typed out
  DialogueController* bubble = tutorial->GetTutorialContext()->CurrentDialogue();
  ASSERT_NE(bubble, nullptr);
  engine::Object::Destroy(buttons[1]->gameObject());
  world.run.Step();
  world.Tap(*buttons[0]->gameObject());
  EXPECT_EQ(bubble->DialogueIndex(), 1);
  world.run.StepFor(1000);
  // C is highlighted right after A's click, which shows that the step did not stop at the
  // destroyed B.
  EXPECT_TRUE(tutorial->IsHighlighted(buttons[2]->gameObject()));
  world.Tap(*buttons[2]->gameObject());
  EXPECT_EQ(bubble->DialogueIndex(), 2);
  // Hold() keeps the tutorial running, so the highlight was removed by the click step and not by
  // the end of the tutorial.
  EXPECT_FALSE(tutorial->IsHighlighted(buttons[2]->gameObject()));
}

// Both targets are open at once. Tapping the right one must leave the left one's pointer alone,
// and hiding the left one then counts as finishing it.
TEST(WaitForClicksActionTest, AnyOrderShowsAPointerPerTargetAndRemovesOnlyTheClickedOne) {
  StepWorld world;
  Recorded<TutorialCompletedEvent> completed;
  engine::Button* left = world.MakeButton("Left", {-300, 0});
  engine::Button* right = world.MakeButton("Right", {300, 0});
  auto* tutorial = world.AddTutorial();
  tutorial->steps = {[&] {
    return std::make_unique<WaitForClicksAction>(
        std::vector<ClickableTargetModel>{ClickableTargetModel(left->gameObject(), Hand()),
                                          ClickableTargetModel(right->gameObject(), Hand())},
        TutorialClickMode::AnyOrder);
  }};
  ASSERT_TRUE(world.Start(tutorial));
  world.run.Step();
  // Searches the stage anew on each call and leaves out inactive pointers, so the result follows
  // what is visible at that moment.
  auto shown = [&] {
    std::vector<BaseTutorialPointer*> pointers;
    for (auto* pointer : world.stage->GetComponentsInChildren<BaseTutorialPointer>(false))
      pointers.push_back(pointer);
    return pointers;
  };
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(tutorial->RegisteredPointerCount(), 2u);
  world.Tap(*right->gameObject());
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0]->TargetRect(), left->transform());
  EXPECT_TRUE(completed.events.empty());
  left->gameObject()->SetActive(false);
  world.run.Step();
  world.run.Step();
  EXPECT_EQ(completed.events.size(), 1u);
  EXPECT_TRUE(shown().empty());
}

// The dialogue step ends without closing its bubble; the click step that follows hides it and
// clears it from the context.
TEST(ShowDialogueActionTest, ABubbleLeftUpStaysUntilTheNextClickStepEnds) {
  StepWorld world;
  engine::Button* button = world.MakeButton("Play", {0, -300});
  auto* tutorial = world.AddTutorial();
  tutorial->steps = {
      [] {
        return std::make_unique<ShowDialogueAction>(std::vector<DialogueEntry>{DialogueEntry("Tap play")}, Vector2{0, 200},
                                                    nullptr, false);
      },
      [&] { return std::make_unique<WaitForClickAction>(button->gameObject()); }};
  ASSERT_TRUE(world.Start(tutorial));
  world.run.StepFor(1000);
  engine::Ref<DialogueController> bubble = tutorial->GetTutorialContext()->CurrentDialogue();
  ASSERT_TRUE(bubble);
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  // The bubble hangs under the stage because Start() passes the stage as the UI root.
  EXPECT_EQ(bubble->Parent(), world.stage);
  world.Tap(*button->gameObject());
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  EXPECT_EQ(tutorial->GetTutorialContext()->CurrentDialogue(), nullptr);
}

// With no entries there is nothing to tap through, so the step must complete without any input.
TEST(ShowDialogueActionTest, AnEmptyDialogueEndsAtOnceInsteadOfWaitingForEver) {
  StepWorld world;
  Recorded<TutorialCompletedEvent> completed;
  auto* tutorial = world.AddTutorial();
  tutorial->steps = {[] { return std::make_unique<ShowDialogueAction>(std::vector<DialogueEntry>{}); }};
  ASSERT_TRUE(world.Start(tutorial));
  world.run.Step();
  world.run.Step();
  EXPECT_EQ(completed.events.size(), 1u);
}

TEST(WaitForTapAnywhereActionTest, TheTapAdvancesTheBubbleAndClosesItOnlyWhenAsked) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close);
    StepWorld world;
    auto* tutorial = world.AddTutorial();
    tutorial->steps = {
        [] {
          return std::make_unique<ShowDialogueAction>(
              std::vector<DialogueEntry>{DialogueEntry("One"), DialogueEntry("Two")}, Vector2{0, 200}, nullptr, false);
        },
        [close] { return std::make_unique<WaitForTapAnywhereAction>(close); }, Hold()};
    ASSERT_TRUE(world.Start(tutorial));
    world.run.StepFor(1000);
    engine::Ref<DialogueController> bubble = tutorial->GetTutorialContext()->CurrentDialogue();
    ASSERT_TRUE(bubble);
    world.TapAt(StepWorld::Background());
    // With close false the bubble stays up and moves from entry 0 to 1; with close true it is
    // hidden and its index no longer matters.
    EXPECT_EQ(bubble->gameObject()->activeSelf(), !close);
    if (!close) {
      EXPECT_EQ(bubble->DialogueIndex(), 1);
    }
  }
}

TEST(WaitForEventActionTest, OnlyAMatchingEventEndsItAndAStopUnsubscribesWithinAFrame) {
  StepWorld world;
  Recorded<TutorialCompletedEvent> completed;
  auto* tutorial = world.AddTutorial();
  tutorial->steps = {[] {
    return std::make_unique<WaitForEventAction<BetIndexChangedEvent>>([](const BetIndexChangedEvent& e) { return e.Index == 3; });
  }};
  auto& binding = EventBus::Instance().Get<BetIndexChangedEvent>();
  // The bus is shared with the rest of the app, so the checks compare with the count before the
  // start instead of with zero.
  const size_t before = binding.SubscriberCount();
  ASSERT_TRUE(world.Start(tutorial));
  world.run.Step();
  EXPECT_EQ(binding.SubscriberCount(), before + 1);
  // Index 2 fails the predicate, which asks for 3, so the step keeps waiting and stays subscribed.
  Raise(BetIndexChangedEvent(2));
  world.run.Step();
  EXPECT_TRUE(completed.events.empty());
  Raise(BetIndexChangedEvent(3));
  world.run.Step();
  EXPECT_EQ(completed.events.size(), 1u);
  EXPECT_EQ(binding.SubscriberCount(), before);

  // Clears the played mark of the first run before the same tutorial starts again, this time to be
  // stopped without a matching event.
  tutorial->SetIsPlayedInSession(false);
  ASSERT_TRUE(world.Start(tutorial));
  world.run.Step();
  EXPECT_EQ(binding.SubscriberCount(), before + 1);
  world.Service().StopTutorial(tutorial);
  world.run.Step();
  EXPECT_EQ(binding.SubscriberCount(), before);
}

TEST(WaitForConditionActionTest, RunAfterAStopItWarnsOnceAndEnds) {
  StepWorld world;
  engine::testing::LogCapture log;
  auto context = std::make_shared<TutorialContext>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  context->SetIsCancelled(true);
  // The predicate is always false, so only the cancel flag set beforehand can end this run, and it
  // must do so before any frame passes.
  auto run = WaitForConditionAction([] { return false; }).Run(context);
  EXPECT_TRUE(run.IsCompleted());
  // Compares the whole list of warnings, so a second warning would fail the test too.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{"Tutorial cancelled"});
  // A missing condition never comes true: the step waits for the cancellation instead of failing.
  auto open = std::make_shared<TutorialContext>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  auto forever = WaitForConditionAction(nullptr).Run(open);
  world.run.Step();
  EXPECT_FALSE(forever.IsCompleted());
  open->SetIsCancelled(true);
  world.run.Step();
  EXPECT_TRUE(forever.IsCompleted());
  EXPECT_FALSE(forever.IsFaulted());
  // A wait for time is not cut short by a cancellation during it.
  auto live = std::make_shared<TutorialContext>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  auto wait = WaitForSecondsAction(1).Run(live);
  live->SetIsCancelled(true);
  // The wait is one second: after 900 ms it must still be open in spite of the cancellation, and
  // 200 ms more take it past the end.
  world.run.StepFor(900);
  EXPECT_FALSE(wait.IsCompleted());
  world.run.StepFor(200);
  EXPECT_TRUE(wait.IsCompleted());
}

// An angle of 90 degrees points up the screen, so only the upward drag may end the step.
TEST(WaitForSwipeActionTest, ASwipeInTheAskedDirectionEndsTheStepAndRemovesTheDetector) {
  StepWorld world;
  Recorded<TutorialCompletedEvent> completed;
  engine::Image* board = world.Picture("Board", {0, 0});
  auto* tutorial = world.AddTutorial();
  tutorial->steps = {[&] { return std::make_unique<WaitForSwipeAction>(board->gameObject(), std::make_shared<SwipeArgs>(90, 300)); }};
  ASSERT_TRUE(world.Start(tutorial));
  world.run.Step();
  ASSERT_NE(world.stage->gameObject()->GetComponentInChildren<SwipeDetector>(), nullptr);
  EXPECT_EQ(tutorial->RegisteredPointerCount(), 1u);
  EXPECT_TRUE(tutorial->IsHighlighted(board->gameObject()));

  // This drag covers 320 pixels, more than the accepted one below, so it is refused for its
  // direction and not for being short.
  world.DragAlong({{540, 900}, {700, 900}, {860, 900}});  // sideways: not the swipe asked for
  EXPECT_TRUE(completed.events.empty());
  // Goes 200 pixels up and 10 sideways, about 87 degrees, so a slight drift from the asked angle
  // is accepted.
  world.DragAlong({{540, 900}, {545, 1000}, {550, 1100}});
  EXPECT_EQ(completed.events.size(), 1u);
  world.run.Step();
  EXPECT_EQ(world.stage->gameObject()->GetComponentInChildren<SwipeDetector>(), nullptr);
  EXPECT_EQ(tutorial->RegisteredPointerCount(), 0u);
  EXPECT_FALSE(tutorial->IsHighlighted(board->gameObject()));
}

}  // namespace
}  // namespace tovak::game
