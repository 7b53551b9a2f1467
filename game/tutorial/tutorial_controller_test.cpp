/*
 * Checks the tutorial service against a simulated game: who may start, what is queued, how a run
 * ends, and what becomes of the overlay, the pools and the registration. Each test builds its own
 * TutorialWorld from remote entries and adds scripted tutorials whose steps wait on a shared flag,
 * so the test decides when a step ends. Time moves when the test steps world.run, which is why
 * state is checked once right after a call and again after a 300 ms wait that outlasts the 250 ms
 * fade. Results are read from the service, the overlay objects, the account's completed list and
 * recorded bus events.
 */
#include "game/tutorial/tutorial_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/ui/button.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/events.h"
#include "game/tutorial/tutorial_test_util.h"

namespace tovak::game {
namespace {

// Two tutorials of a game's own (numbers the shared enumeration leaves to the games).
constexpr TutorialType kGameTutorial = static_cast<TutorialType>(3);
// The worlds below leave this number out of their entries, so it stands for a type the remote
// configuration does not know.
constexpr TutorialType kUnlistedTutorial = static_cast<TutorialType>(10);

using nlohmann::json;
using tutorial_test::Entry;
using tutorial_test::ImmediateStep;
using tutorial_test::ListedTutorial;
using tutorial_test::StepLog;
using tutorial_test::TutorialWorld;
using tutorial_test::WaitForFlagStep;

// Every message of the types, in order.
template <class T>
class Recorded {
 public:
  // The handler captures this, so a recorder has to stay where it was built. It sees just the
  // events raised after its construction, which some tests use to leave out an earlier start.
  Recorded() : subscription_(EventBus::Instance().Get<T>().Subscribe(EventHandler<T>([this](const T& e) { events.push_back(e); }))) {}
  std::vector<T> events;

 private:
  // Declared after events, so it is destroyed first, while the vector its handler writes to still
  // exists.
  engine::Subscription subscription_;
};

// A tutorial that waits on `flag` in one step.
ListedTutorial* WaitingTutorial(TutorialWorld& world, TutorialType type, std::shared_ptr<bool> flag,
                                std::shared_ptr<StepLog> log = std::make_shared<StepLog>()) {
  // The type's number goes into the name, so Play becomes "Tutorial0", and two waiting tutorials
  // in one world can be told apart.
  ListedTutorial* tutorial = world.AddTutorial(type, "Tutorial" + std::to_string(static_cast<int>(type)));
  // A factory rather than a step, because a restarted tutorial needs a new step. It holds the flag
  // and the log by shared pointer, so they outlive the test's own handles and several tutorials
  // can wait on one flag.
  tutorial->steps = {[flag, log] { return std::make_unique<WaitForFlagStep>(flag, log); }};
  return tutorial;
}

// Returns a copy read from the account at the time of the call, so call it again after an event
// rather than keep the result.
std::vector<TutorialType> Completed() { return TutorialUtils::Account()->TutorialProgression().CompletedTutorials; }

// ---- the start rule

TEST(TutorialStartRule, PlayabilityFollowsSwitchesCompletionAndPlayCount) {
  // The account begins with 4 plays ("scc") and Play already completed ("tp"). The two entries
  // asking for 5 plays are thus one play short, which lets a single PlayEvent flip them.
  TutorialWorld world({Entry(TutorialType::BoardSelection, true, {{"play_count", 5}}),
                       Entry(TutorialType::RiskSelection, true, {{"play_count", "5"}}),
                       Entry(TutorialType::Play, true), Entry(TutorialType::FreePlay, false),
                       Entry(TutorialType::FirstStepTutorial, true, {{"play_count", 50}}),
                       Entry(kGameTutorial, true)},
                      {{"scc", 4}, {"tp", {{"completedTutorials", {static_cast<int>(TutorialType::Play)}}}}});
  // One request and the answer expected at 4 plays and again at 5. Rows where both answers agree
  // show that the play count has no say in them.
  struct Row {
    TutorialType type;
    bool force;
    bool atFour;
    bool atFive;
  };
  const std::vector<Row> rows = {
      {TutorialType::BoardSelection, false, false, true},     // "play_count" as a number
      {TutorialType::RiskSelection, false, false, true},      // ... and as a text
      {TutorialType::FirstStepTutorial, false, true, true},   // no validator for the type
      {kGameTutorial, false, true, true},   // no properties
      {TutorialType::Play, false, false, false},              // completed
      {TutorialType::Play, true, true, true},                 // forced past completion
      {TutorialType::FreePlay, false, false, false},          // switched off remotely
      {TutorialType::FreePlay, true, false, false},           // ... which forcing the check does not pass
      {kUnlistedTutorial, true, false, false},      // not listed
  };
  for (const Row& row : rows)
    EXPECT_EQ(TutorialUtils::IsPlayable(row.type, row.force), row.atFour) << static_cast<int>(row.type) << row.force;
  // One play takes the total from 4 to 5. A "play_count" of 5 is then met, so the limit is
  // inclusive.
  Raise(PlayEvent(10, 0));
  ASSERT_EQ(TutorialUtils::Account()->TotalPlayCount(), 5);
  for (const Row& row : rows)
    EXPECT_EQ(TutorialUtils::IsPlayable(row.type, row.force), row.atFive) << static_cast<int>(row.type) << row.force;
  // Active means switched on, not playable: Play is listed although completed, and
  // FirstStepTutorial although its 50 plays are far off. FreePlay is left out because its switch
  // is off. The order is that of the entries.
  EXPECT_EQ(TutorialUtils::GetActiveTutorials(),
            (std::vector<TutorialType>{TutorialType::BoardSelection, TutorialType::RiskSelection, TutorialType::Play,
                                       TutorialType::FirstStepTutorial, kGameTutorial}));
}

TEST(TutorialStartRule, StartRefusesAndForces) {
  TutorialWorld world({Entry(TutorialType::Play, true), Entry(TutorialType::FreePlay, false)});
  // Stays false throughout, so a tutorial that starts here keeps running until the test stops it.
  auto flag = std::make_shared<bool>(false);
  TutorialController& service = world.Service();
  ListedTutorial* play = WaitingTutorial(world, TutorialType::Play, flag);
  ListedTutorial* freePlay = WaitingTutorial(world, TutorialType::FreePlay, flag);
  ListedTutorial* unlisted = WaitingTutorial(world, kUnlistedTutorial, flag);
  int conditionCalls = 0;
  // Counts the call and then refuses, so a test can tell a condition that said no from one that
  // was not asked.
  const auto never = [&] { return ++conditionCalls, false; };

  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::Play).SetCondition(never)));
  EXPECT_EQ(conditionCalls, 1);
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::FreePlay).SetCondition(never)));
  EXPECT_EQ(conditionCalls, 1) << "an unplayable type's condition is not asked";
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::RiskSelection).Force()))
      << "forced, but nothing registered";

  // Forcing skips the remote switches entirely.
  EXPECT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::FreePlay).Force()));
  EXPECT_EQ(service.CurrentTutorial(), freePlay);
  // The stop has to come before the next start, or that request would find the service busy and be
  // queued instead of started.
  service.StopTutorial(freePlay);
  EXPECT_TRUE(service.StartTutorial(TutorialSettings(kUnlistedTutorial).Force()));
  EXPECT_EQ(service.CurrentTutorial(), unlisted);
  service.StopTutorial(unlisted);
  // The earlier start marked the tutorial as played in this session, and forcing does not get past
  // that mark, even though the run was stopped without completing.
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(kUnlistedTutorial).Force())) << "replay in one run";

  // A request with no condition has nothing to wait for.
  EXPECT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  EXPECT_EQ(service.CurrentTutorial(), play);
  service.StopTutorial(play);
  // Clears the session mark left by the start above. Otherwise the refusal below could come from
  // the mark and would prove nothing about the local switch.
  play->SetIsPlayedInSession(false);

  // Switched off locally: nothing starts, forced or not.
  PrefsUtils::SetValue<bool>(PrefsKeys::TutorialsActivity, false);
  EXPECT_FALSE(service.Enabled());
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::Play).Force()));
  EXPECT_FALSE(service.IsTutorialActive());
}

TEST(TutorialStartRule, BusyRequestsQueueForOtherTypesOnly) {
  TutorialWorld world({Entry(TutorialType::Play, true), Entry(TutorialType::FreePlay, true),
                       Entry(TutorialType::BoardSelection, true)});
  auto flag = std::make_shared<bool>(false);
  TutorialController& service = world.Service();
  WaitingTutorial(world, TutorialType::Play, flag);
  // Its flag is already true, so once taken from the queue this tutorial finishes without help
  // from the test.
  ListedTutorial* freePlay = WaitingTutorial(world, TutorialType::FreePlay, std::make_shared<bool>(true));

  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play).Force()));
  // False has two meanings for a busy service, queued or dropped, so the queue's size is checked
  // after these calls to tell them apart.
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::Play).Force()));
  EXPECT_EQ(service.QueuedCount(), 0u) << "the running type is dropped";
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::FreePlay), false));
  EXPECT_EQ(service.QueuedCount(), 0u) << "not queued without enqueueIfBusy";
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::BoardSelection)));
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::FreePlay)));
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::FreePlay)));
  EXPECT_EQ(service.QueuedCount(), 3u) << "queued even with nothing registered for the type, duplicates kept";

  // Created after Play has started, so the one start counted below belongs to FreePlay. A second
  // one would mean that the duplicate request had run too.
  Recorded<TutorialStartedEvent> started;
  *flag = true;
  // Play ends; the unregistered BoardSelection at the head cannot start, so the queue moves on to
  // FreePlay, which ends by itself in turn; its duplicate is refused.
  ASSERT_TRUE(world.run.StepUntil([&] { return Completed().size() == 2; }, 20));
  EXPECT_EQ(Completed(), (std::vector<TutorialType>{TutorialType::Play, TutorialType::FreePlay}));
  ASSERT_EQ(started.events.size(), 1u);
  EXPECT_EQ(started.events[0].Tutorial.get(), freePlay);
  EXPECT_EQ(service.QueuedCount(), 0u);
  EXPECT_FALSE(service.IsTutorialActive());
}

// ---- completion and stop

TEST(TutorialCompletion, RecordsOnceFadesOutAndSendsTheEvents) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  auto flag = std::make_shared<bool>(false);
  ListedTutorial* play = WaitingTutorial(world, TutorialType::Play, flag);
  Recorded<TutorialStartedEvent> started;
  Recorded<TutorialCompletedEvent> completed;

  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play).FadeBackground(true, 253)));
  EXPECT_TRUE(service.IsOverlayActive());
  EXPECT_TRUE(world.overlay.closeButton->activeSelf());
  ASSERT_EQ(started.events.size(), 1u);
  // The fade lasts 0.25 s, so 300 ms is enough to reach the full value, 253 / 255 or about 0.992.
  world.run.StepFor(300);
  EXPECT_FLOAT_EQ(world.overlay.background->color.a, 253.0f / 255.0f);
  *flag = true;
  ASSERT_TRUE(world.run.StepUntil([&] { return !completed.events.empty(); }, 5));
  EXPECT_EQ(completed.events[0].Tutorial.get(), play);
  // The tutorial and its close button are gone at once, but the dimming still has to fade.
  // IsOverlayActive is therefore checked only after another 300 ms.
  EXPECT_FALSE(service.IsTutorialActive());
  EXPECT_FALSE(world.overlay.closeButton->activeSelf());
  EXPECT_EQ(Completed(), std::vector<TutorialType>{TutorialType::Play});
  world.run.StepFor(300);
  EXPECT_FALSE(service.IsOverlayActive());

  // Completing it again does not list it twice.
  Raise(TutorialCompletedEvent(engine::Ref<BaseTutorial>(play)));
  EXPECT_EQ(Completed(), std::vector<TutorialType>{TutorialType::Play});
  world.run.StepFor(startup_test::StartupWorld::kFrameMs * 60);  // the account's timed save
  // Looks in the saved preferences rather than in the live account, so it proves that the progress
  // was written out. Play appears there as its number, 0.
  EXPECT_NE(PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "").find(R"("tp":{"completedTutorials":[0]})"),
            std::string::npos);
}

// Stopping as completed raises the completion, whose handler starts the queued tutorial; the stop must
// then leave the new tutorial, its dimming and its close button alone.
TEST(TutorialCompletion, StopAsCompletedLeavesTheNextTutorialRunning) {
  TutorialWorld world({Entry(TutorialType::Play, true), Entry(TutorialType::FreePlay, true)});
  TutorialController& service = world.Service();
  ListedTutorial* play = WaitingTutorial(world, TutorialType::Play, std::make_shared<bool>(false));
  ListedTutorial* freePlay = WaitingTutorial(world, TutorialType::FreePlay, std::make_shared<bool>(false));
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  // False here means queued, not refused. The fade settings wait in the queue with the request and
  // are applied when FreePlay starts, as the alpha of 200 / 255 shows below.
  EXPECT_FALSE(service.StartTutorial(TutorialSettings(TutorialType::FreePlay).FadeBackground(true, 200)));

  service.StopTutorial(play, true);
  EXPECT_EQ(service.CurrentTutorial(), freePlay);
  EXPECT_TRUE(freePlay->IsRoutineRunning());
  EXPECT_TRUE(world.overlay.closeButton->activeSelf());
  // Twice the fade time, so a fade-out left over from Play would have finished and hidden the
  // overlay by now.
  world.run.StepFor(500);
  EXPECT_TRUE(service.IsOverlayActive());
  EXPECT_FLOAT_EQ(world.overlay.background->color.a, 200.0f / 255.0f);
  EXPECT_EQ(Completed(), std::vector<TutorialType>{TutorialType::Play});
}

TEST(TutorialCompletion, HandlersMayStopOrRestartTheTutorialThatRaisedIt) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  auto log = std::make_shared<StepLog>();
  auto firstRun = std::make_shared<bool>(false);
  auto secondRun = std::make_shared<bool>(false);
  ListedTutorial* play = world.AddTutorial(TutorialType::Play);
  // The first build waits on firstRun and a later one on secondRun. Setting firstRun therefore
  // ends the first run alone, and the restarted one keeps waiting.
  play->steps = {[&] { return std::make_unique<WaitForFlagStep>(play->builds == 1 ? firstRun : secondRun, log); }};
  int completions = 0;
  engine::Subscription restart = EventBus::Instance().Get<TutorialCompletedEvent>().Subscribe(
      EventHandler<TutorialCompletedEvent>([&](const TutorialCompletedEvent& e) {
        ++completions;
        service.StopTutorial(e.Tutorial.get());  // from inside the routine that raised it
        // Without this the restart would be refused, since Force() does not override the session
        // mark.
        e.Tutorial->SetIsPlayedInSession(false);
        EXPECT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play).Force()));
      }));

  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play).Force()));
  world.run.StepFor(300);
  *firstRun = true;
  world.run.Step();
  // Still 1 because the restarted run waits on secondRun, which stays false. With a shared flag
  // the handler would complete and restart again.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(log->done, 1);
  // The second run is going, and it is the one a stop ends.
  EXPECT_EQ(play->builds, 2);
  EXPECT_EQ(service.CurrentTutorial(), play);
  EXPECT_TRUE(play->IsRoutineRunning());
  EXPECT_TRUE(world.overlay.closeButton->activeSelf());
  // Ends the restarting handler before the final stop, so that nothing can start the tutorial
  // again behind the checks that follow.
  restart.Reset();
  service.StopTutorial(play);
  world.run.Step();
  // One finished step and one cancelled step account for both runs: the first ended by its flag,
  // the second by this stop.
  EXPECT_EQ(log->cancelled, 1);
  EXPECT_FALSE(service.IsTutorialActive());
}

TEST(TutorialCompletion, AStepFreeTutorialCompletesInTheFrameItStarts) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  ListedTutorial* play = world.AddTutorial(TutorialType::Play);
  Recorded<TutorialCompletedEvent> completed;
  // With no steps the run is over before StartTutorial returns. True therefore means that the
  // tutorial was started, not that it is still running, and a caller must not count on
  // CurrentTutorial() afterwards.
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  ASSERT_EQ(completed.events.size(), 1u);
  EXPECT_EQ(completed.events[0].Tutorial.get(), play);
  EXPECT_FALSE(service.IsTutorialActive());
  EXPECT_FALSE(play->IsRoutineRunning());
  EXPECT_FALSE(world.overlay.closeButton->activeSelf()) << "no close button for a tutorial that is over";
  EXPECT_EQ(Completed(), std::vector<TutorialType>{TutorialType::Play});
}

TEST(TutorialCompletion, ScriptStoppingItselfBetweenStepsEndsTheRun) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  auto log = std::make_shared<StepLog>();
  ListedTutorial* play = world.AddTutorial(TutorialType::Play);
  play->steps = {[log] { return std::make_unique<ImmediateStep>(log); },
                 [log] { return std::make_unique<ImmediateStep>(log); }};
  // Runs inside the tutorial's own script. At index 1 the first step is done and the second not
  // yet run, so the stop hits a sequence that is still executing.
  play->between = [&](size_t i) {
    if (i == 1) service.StopTutorial(play, true);
  };
  Recorded<TutorialCompletedEvent> completed;
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  world.run.Step();
  EXPECT_EQ(log->done, 1) << "the step yielded after the stop does not run";
  // The stop as completed raises the event, and the script running to its end must not raise a
  // second one.
  EXPECT_EQ(completed.events.size(), 1u);
  EXPECT_FALSE(service.IsTutorialActive());
  EXPECT_EQ(Completed(), std::vector<TutorialType>{TutorialType::Play});
}

TEST(TutorialStop, RunningStepEndsByItselfAndTheOverlayGoes) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  auto log = std::make_shared<StepLog>();
  ListedTutorial* play = WaitingTutorial(world, TutorialType::Play, std::make_shared<bool>(false), log);
  Recorded<TutorialCompletedEvent> completed;
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  world.run.StepFor(300);
  service.StopTutorial(play);
  // The service lets go of the tutorial at once and marks its context as cancelled. The waiting
  // step notices that on the next frame, hence the Step() before the log is read.
  EXPECT_FALSE(service.IsTutorialActive());
  EXPECT_FALSE(play->IsRoutineRunning());
  EXPECT_TRUE(play->GetTutorialContext()->IsCancelled());
  world.run.Step();
  EXPECT_EQ(log->cancelled, 1) << "the step saw the cancellation and ended";
  EXPECT_TRUE(completed.events.empty());
  EXPECT_TRUE(Completed().empty());
  world.run.StepFor(300);
  EXPECT_FALSE(service.IsOverlayActive());

  // The close button stops the running tutorial the same way.
  play->SetIsPlayedInSession(false);
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  // A press stops with closeAssumesCompleted, false by default, so the list stays empty and the
  // tutorial is not recorded as done.
  world.overlay.closeButton->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(service.IsTutorialActive());
  EXPECT_FALSE(world.overlay.closeButton->activeSelf());
  EXPECT_TRUE(Completed().empty());
}

TEST(TutorialStop, ATutorialDestroyedWhileItRunsTakesTheOverlayAlong) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  auto log = std::make_shared<StepLog>();
  ListedTutorial* play = WaitingTutorial(world, TutorialType::Play, std::make_shared<bool>(false), log);
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  world.run.StepFor(300);
  engine::Object::Destroy(play->gameObject());
  // Gives the destruction a frame to take effect. The tutorial's end must then clear the service,
  // the button and the registration without a call to StopTutorial.
  world.run.Step();
  EXPECT_FALSE(service.IsTutorialActive());
  EXPECT_FALSE(world.overlay.closeButton->activeSelf());
  world.run.StepFor(300);
  EXPECT_FALSE(service.IsOverlayActive());
  EXPECT_EQ(log->cancelled, 1);
  EXPECT_EQ(service.RegisteredTutorial(TutorialType::Play), nullptr);
}

// A step that fails when it runs.
class FailingStep final : public ITutorialAction {
 public:
  // Hands back a task that has already failed instead of throwing from Run itself, so the error
  // surfaces where the task is awaited.
  engine::Task<void> Run(std::shared_ptr<TutorialContext> /*context*/) override {
    return engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("broken step")));
  }
};

TEST(TutorialStop, AFailingStepOrScriptStopsItsRunInsteadOfHoldingTheOverlay) {
  TutorialWorld world({Entry(TutorialType::Play, true), Entry(TutorialType::FreePlay, true)});
  TutorialController& service = world.Service();
  ListedTutorial* brokenStep = world.AddTutorial(TutorialType::Play, "BrokenStep");
  brokenStep->steps = {[] { return std::make_unique<FailingStep>(); }};
  // The flag is already true, so the step passes and the script gets to index 1, where it throws.
  // This covers a failure between steps, while the other tutorial fails within one.
  ListedTutorial* brokenScript = WaitingTutorial(world, TutorialType::FreePlay, std::make_shared<bool>(true));
  brokenScript->between = [](size_t i) {
    if (i == 1) throw std::logic_error("broken script");
  };
  Recorded<TutorialCompletedEvent> completed;
  for (auto [type, message] : {std::pair{TutorialType::Play, "broken step"}, std::pair{TutorialType::FreePlay, "broken script"}}) {
    // A new capture for each round, so a message found here belongs to this failure and not to the
    // previous one.
    engine::testing::LogCapture log;
    EXPECT_TRUE(service.StartTutorial(TutorialSettings(type)));
    world.run.Step();
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, message)) << message;
    EXPECT_FALSE(service.IsTutorialActive()) << message;
    EXPECT_FALSE(world.overlay.closeButton->activeSelf()) << message;
    world.run.StepFor(300);
    EXPECT_FALSE(service.IsOverlayActive()) << message;
  }
  EXPECT_TRUE(completed.events.empty());
  EXPECT_TRUE(Completed().empty());
}

TEST(TutorialStart, TheUiRootIsTheSettingsOrTheTutorialParent) {
  TutorialWorld world({Entry(TutorialType::Play, true), Entry(TutorialType::FreePlay, true)});
  TutorialController& service = world.Service();
  auto flag = std::make_shared<bool>(false);
  ListedTutorial* play = WaitingTutorial(world, TutorialType::Play, flag);
  ListedTutorial* freePlay = WaitingTutorial(world, TutorialType::FreePlay, flag);
  engine::RectTransform* menuRect = world.run.scene.canvas->rectTransform();
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play).SetRoot(menuRect)));
  EXPECT_EQ(play->GetTutorialContext()->UIRoot(), menuRect);
  EXPECT_EQ(play->GetTutorialContext()->Tutorial(), play);
  EXPECT_EQ(play->transform()->parent(), world.overlay.root->transform());
  service.StopTutorial(play);
  // Both a root and a parent are asked for, and the parent wins: the UI root becomes the tutorial
  // parent, not menuRect. With SetRoot alone, as above, the tutorial keeps its place in the
  // hierarchy.
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::FreePlay).SetRoot(menuRect).SetParent()));
  EXPECT_EQ(freePlay->GetTutorialContext()->UIRoot(), world.overlay.tutorialParent);
  service.StopTutorial(freePlay);
  EXPECT_EQ(freePlay->transform()->parent(), world.overlay.tutorialParent) << "it stays where it was moved";
}

TEST(TutorialPools, PointersByKindAndTheEleventhTakesTheFirstBack) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  EXPECT_EQ(service.AcquirePointer(TutorialPointerType::None), nullptr);
  EXPECT_EQ(service.AcquireDialogue(), nullptr) << "no bubble template in this scene";
  EXPECT_NE(dynamic_cast<TutorialArrowPointer*>(service.AcquirePointer(TutorialPointerType::Arrow)), nullptr);
  EXPECT_NE(dynamic_cast<TutorialSwipePointer*>(service.AcquirePointer(TutorialPointerType::Swipe)), nullptr);
  EXPECT_NE(dynamic_cast<TutorialMoveAndClickPointer*>(service.AcquirePointer(TutorialPointerType::MoveAndClick)), nullptr);
  std::vector<BaseTutorialPointer*> hands;
  // Eleven requests with nothing released, against a limit of 10. The last one takes back the
  // pointer handed out first, so a borrower that holds a pointer for long can lose it to a later
  // request.
  for (int i = 0; i < TutorialController::kPoolMaxSize + 1; ++i) hands.push_back(service.AcquirePointer(TutorialPointerType::Hand));
  EXPECT_EQ(hands.back(), hands.front());
  EXPECT_EQ(std::set<BaseTutorialPointer*>(hands.begin(), hands.end()).size(), 10u);
  service.ReleasePointer(hands[3]);
  EXPECT_FALSE(hands[3]->gameObject()->activeSelf());
  // A released pointer is preferred to taking one back from a borrower: hands[3] is the free one,
  // so it is handed out next.
  EXPECT_EQ(service.AcquirePointer(TutorialPointerType::Hand), hands[3]);
}

TEST(TutorialBackground, FadesImmediateAndAnimated) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  // Immediate applies the value within the call, so the duration is ignored and no frame has to
  // pass before the checks.
  service.BackgroundFadeIn(253, 0.25f, true);
  EXPECT_TRUE(service.IsOverlayActive());
  EXPECT_FLOAT_EQ(world.overlay.background->color.a, 253.0f / 255.0f);
  service.BackgroundFadeOut(0.25f, true);
  EXPECT_FALSE(service.IsOverlayActive());
  EXPECT_FLOAT_EQ(world.overlay.background->color.a, 0);
  service.BackgroundFadeIn(180);
  world.run.Step();
  // After one frame of a 0.25 s fade the alpha must lie strictly between 0 and the target, 180 /
  // 255 or about 0.706, which shows that it moves gradually.
  const float early = world.overlay.background->color.a;
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 180.0f / 255.0f);
  // A fade-out interrupted by a fade-in leaves the image shown at the new value.
  world.run.StepFor(300);
  service.BackgroundFadeOut();
  world.run.Step();
  // The new fade has to cancel the one in progress. If the fade-out ran on, its end would hide the
  // overlay during the 500 ms wait.
  service.BackgroundFadeIn(90);
  world.run.StepFor(500);
  EXPECT_TRUE(service.IsOverlayActive());
  EXPECT_FLOAT_EQ(world.overlay.background->color.a, 90.0f / 255.0f);
}

TEST(TutorialRegistration, TheServiceIsInTheLocatorWhileItExists) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  ITutorialService* registered = nullptr;
  ASSERT_TRUE(ServiceManager::TryGet(registered));
  EXPECT_EQ(registered, &world.Service());
  // The controller goes with the overlay root, so world.Service() must not be used after this. The
  // test asks the locator instead.
  engine::Object::Destroy(world.overlay.root);
  world.run.Step();
  EXPECT_FALSE(ServiceManager::TryGet(registered)) << "no dangling service for the next caller";
}

TEST(TutorialRegistration, FirstOfATypeIsKeptAndEitherDisableRemovesIt) {
  TutorialWorld world({Entry(TutorialType::Play, true)});
  TutorialController& service = world.Service();
  ListedTutorial* first = world.AddTutorial(TutorialType::Play, "First");
  ListedTutorial* second = world.AddTutorial(TutorialType::Play, "Second");
  EXPECT_EQ(service.RegisteredTutorial(TutorialType::Play), first);
  // Removal goes by type, not by tutorial: second was not the registered one, yet disabling it
  // empties the slot that first held.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(service.RegisteredTutorial(TutorialType::Play), nullptr);
  first->gameObject()->SetActive(false);
  // Enabling registers again, and the slot is free by now, so first gets it back. It had to be
  // switched off before, because it was still active and would not have registered by itself.
  first->gameObject()->SetActive(true);
  EXPECT_EQ(service.RegisteredTutorial(TutorialType::Play), first);
}

}  // namespace
}  // namespace tovak::game
