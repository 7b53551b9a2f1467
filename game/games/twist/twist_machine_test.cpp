// The Twist machine over its laid-out board: the element comes from the stored sampler before the reel
// moves and ends in the reel's middle cell; the rings move by the spin rules; the history rewinds; a
// damaged stored batch gives a fresh batch; the reel's plan and timing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/ui_test_util.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/games/twist/twist_board_layout.h"
#include "game/games/twist/twist_events.h"
#include "game/games/twist/twist_test_util.h"

namespace tovak::game {
namespace {

// Holds one machine on a 1080 by 1920 test scene over an in-memory store. A test stores its draws
// first, then calls Setup, which reads them, and then spins. Setup and Spin step the world
// themselves, so time stands still between the calls.
class TwistMachineTest : public ::testing::Test {
 protected:
  TwistMachineTest() {
    // The store goes in before the cache is cleared and the board is built, so that no value left
    // by an earlier test is read here.
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    RegisterTwistEvents();
    model = std::any_cast<std::shared_ptr<const TwistModel>>(ParseTwistModel(testing::TwistTestModelJson().dump()));
    machine = BuildTwistBoard(ui.root->gameObject(), {});
    completions = EventBus::Instance().Get<TwistMachineCompletedEvent>().Subscribe(
        [this](const TwistMachineCompletedEvent& e) { completed.push_back(e.Element); });
    ui.world.Step();
  }
  // The prefs are global while the store belongs to the fixture, so the cached values and the link
  // to the store are both dropped before the next test.
  ~TwistMachineTest() override {
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // The stored batch the machine continues: these draws, in order.
  void StoreDraws(std::vector<int32_t> draws) {
    DistributionSampleData record;
    // Index 0 points at the filler put in front below, so the first spin takes samples[1], the
    // first draw asked for. The probabilities are the model's own, because a batch stored under
    // other weights is not continued.
    record.index = 0;
    record.probabilities = model->Segments[0].Boards[0].Risks[0].ElementWinPercentages;
    draws.insert(draws.begin(), 0);  // the position handed out last
    record.samples = draws;
    PrefsUtils::SetValue<std::string>("t_s0_b0_r0", ToStoredJson(record));
  }
  void Setup(bool keep = false) {
    // Segment 0, board 0 and risk 0 give the key that StoreDraws writes to. The stored batch is
    // restored asynchronously, so the helper waits for LastRestore to complete before a test may
    // spin.
    machine->Setup(model, model->Segments[0], 0, 0, keep);
    ASSERT_TRUE(ui.world.StepUntil([&] { return machine->Distribution() && machine->Distribution()->LastRestore().IsCompleted(); }, 1000));
    ui.world.StepFor(600);
  }
  std::optional<std::pair<ElementType, VisitedSteps>> Spin(int32_t progress = 1) {
    // Runs a whole spin, reel and ring moves included. The result is empty when the machine has no
    // sampler, so a test that reads it asserts it first.
    auto spin = machine->SpinAsync(nullptr, progress);
    EXPECT_TRUE(ui.world.StepUntil([&] { return spin.IsCompleted(); }, 100000));
    return spin.Result();
  }
  std::vector<int32_t> Indices() const {
    std::vector<int32_t> out;
    for (const auto& ring : machine->rings) out.push_back(ring->CurrentStepIdx());
    return out;
  }

  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  engine::testing::UiScene ui{1080, 1920};
  std::shared_ptr<const TwistModel> model;
  TwistMachine* machine = nullptr;
  engine::Subscription completions;
  std::vector<ElementType> completed;
};

TEST_F(TwistMachineTest, TheDrawnElementIsDecidedFirstAndShownInTheMiddleCell) {
  StoreDraws({static_cast<int32_t>(ElementType::Green), static_cast<int32_t>(ElementType::Gray)});
  Setup();
  auto spin = machine->SpinAsync(nullptr, 1);
  // Drawn before the reel has moved a frame.
  EXPECT_EQ(machine->LastElementType(), ElementType::Green);
  // The reel counts as spinning from the call itself, with no world step in between, so a second
  // play is refused at once.
  EXPECT_FALSE(machine->IsReady());
  ASSERT_TRUE(ui.world.StepUntil([&] { return spin.IsCompleted(); }, 100000));
  ASSERT_TRUE(spin.Result());
  EXPECT_EQ(spin.Result()->first, ElementType::Green);
  const auto& cells = machine->twister->Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1]->GetElementType(), ElementType::Green);
  EXPECT_EQ(cells[1]->AppearCount(), 1);
  // Green moves the second ring, by one step at a progress multiplier of 1; the other two stay at
  // 0.
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(completed, (std::vector<ElementType>{ElementType::Green}));
  EXPECT_EQ(machine->History().Count(), 1);
  // Each ring reports where it stands, moved or not.
  const VisitedSteps& visited = spin.Result()->second;
  ASSERT_EQ(visited.size(), 3u);
  EXPECT_EQ(visited[0], (std::vector<RingStep>{RingStep(RingStepType::Regular, 0, 0)}));
  EXPECT_EQ(visited[1], (std::vector<RingStep>{RingStep(RingStepType::Regular, 1, 1)}));
  EXPECT_EQ(machine->Distribution()->Index(), 1) << "the stored batch was continued";
}

TEST_F(TwistMachineTest, BlackPullsEveryOtherRingBackAndHyperDriveStepsFurther) {
  using E = ElementType;
  StoreDraws({int32_t(E::Blue), int32_t(E::Red), int32_t(E::Black), int32_t(E::Black), int32_t(E::Red)});
  Setup();
  // With the rings as {blue, green, red}, Blue at 2 gives {2, 0, 0} and Red at 2 gives {2, 0, 2}.
  // Each Black then takes one step off the rings above 0, to {1, 0, 1} and {0, 0, 0}.
  Spin(2);
  Spin(2);
  EXPECT_EQ(Indices(), (std::vector<int32_t>{2, 0, 2}));
  EXPECT_EQ(machine->CalculatePayout(PayoutType::All, 100), std::make_pair(int64_t{400}, 4.0f));
  // A partial collect moves each ring one step back instead of to 0, so it pays 2.0 times the bet
  // here and not 4.0. Calculating moves no ring: the next spin still starts from {2, 0, 2}.
  EXPECT_EQ(machine->CalculatePayout(PayoutType::Partial, 100), std::make_pair(int64_t{200}, 2.0f));
  Spin();
  EXPECT_EQ(Indices(), (std::vector<int32_t>{1, 0, 1}));
  const auto black = Spin();
  ASSERT_TRUE(black);
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(black->second[1], (std::vector<RingStep>{RingStep(RingStepType::Regular, 0, 0)}));
  // Black with every ring at 0: they stay there and report the empty step.
  EXPECT_EQ(machine->History().Count(), 4);
  Spin(2);
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 0, 2}));
}

TEST_F(TwistMachineTest, AnInstantRewardStepSendsTheRingBack) {
  using E = ElementType;
  StoreDraws({int32_t(E::Red), int32_t(E::Red), int32_t(E::Red)});
  Setup();
  Spin();
  Spin();
  const auto third = Spin();
  ASSERT_TRUE(third);
  // The red ring goes 1, 2, 3. Position 3 is an instant reward of value 5, so the ring falls back
  // to position 1. Both steps are reported in the order visited, which lets the menu find the
  // reward although the ring no longer stands on it.
  EXPECT_EQ(third->second[2], (std::vector<RingStep>{RingStep(RingStepType::InstantReward, 5, 3), RingStep(RingStepType::Regular, 1, 1)}));
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 0, 1}));
}

TEST_F(TwistMachineTest, ARewindAfterBlackRestoresTheSpinBeforeIt) {
  using E = ElementType;
  StoreDraws({int32_t(E::Blue), int32_t(E::Blue), int32_t(E::Green), int32_t(E::Black)});
  Setup();
  for (int i = 0; i < 4; ++i) Spin();
  EXPECT_EQ(Indices(), (std::vector<int32_t>{1, 0, 0}));
  // The four spins leave {1, 0, 0}, {2, 0, 0}, {2, 1, 0} and, after Black, {1, 0, 0}. A rewind of
  // 2 pops Black and Green and restores the older of them, Green, so two entries remain.
  auto rewind = machine->Rewind(2);
  ASSERT_TRUE(ui.world.StepUntil([&] { return rewind.IsCompleted(); }, 100000));
  EXPECT_EQ(Indices(), (std::vector<int32_t>{2, 1, 0})) << "as after the spin before the black one";
  EXPECT_EQ(machine->History().Count(), 2);
  EXPECT_EQ(machine->twister->Cells()[1]->GetElementType(), E::Green);
  EXPECT_EQ(completed.size(), 4u) << "a rewind raises no completion";
  // With one spin left, a rewind of 2 uses that spin's own entry.
  auto first = machine->Rewind(1);
  ASSERT_TRUE(ui.world.StepUntil([&] { return first.IsCompleted(); }, 100000));
  EXPECT_EQ(Indices(), (std::vector<int32_t>{2, 0, 0}));
  auto last = machine->Rewind(2);
  ASSERT_TRUE(ui.world.StepUntil([&] { return last.IsCompleted(); }, 100000));
  EXPECT_EQ(Indices(), (std::vector<int32_t>{1, 0, 0})) << "as after the first spin";
  EXPECT_FALSE(machine->History().HasHistory());
}

TEST_F(TwistMachineTest, StartOverResetsOrStepsBack) {
  using E = ElementType;
  StoreDraws({int32_t(E::Blue), int32_t(E::Blue), int32_t(E::Green)});
  Setup();
  for (int i = 0; i < 3; ++i) Spin();
  machine->StartOver(PayoutType::Partial);
  // Read without a world step after StartOver, so the index must change when the move starts and
  // not when it ends. From {2, 1, 0} each ring above 0 goes one step back.
  EXPECT_EQ(Indices(), (std::vector<int32_t>{1, 0, 0}));
  EXPECT_FALSE(machine->History().HasHistory());
  machine->StartOver(PayoutType::All);
  EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_TRUE(machine->IsReadyToUse());
}

TEST_F(TwistMachineTest, ADamagedStoredBatchGivesAFreshOne) {
  // Index 5 lies outside the two stored samples. The fresh batch is random, so the checks below
  // can ask for a valid element but not for a certain one.
  PrefsUtils::SetValue<std::string>("t_s0_b0_r0", "{\"i\": 5, \"p\": [0.2, 0.2, 0.2, 0.2, 0.2], \"s\": [9, 9]}");
  engine::testing::LogCapture log;
  Setup();
  EXPECT_GE(log.Count(engine::LogLevel::Warning), 1u);
  const auto spin = Spin();
  ASSERT_TRUE(spin);
  EXPECT_GE(static_cast<int32_t>(spin->first), 0);
  EXPECT_LT(static_cast<int32_t>(spin->first), kTwistElementCount);
}

TEST_F(TwistMachineTest, NoSamplerForARiskOutsideTheBoard) {
  engine::testing::LogCapture log;
  // Called on the machine itself, because the fixture's Setup waits for a sampler and would fail
  // here. The log capture has to exist before this call to see the error.
  machine->Setup(model, model->Segments[0], 0, 3, false);
  EXPECT_FALSE(machine->IsReadyToUse());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No Twist risk for board 0, risk 3"));
  EXPECT_FALSE(Spin());
}

TEST_F(TwistMachineTest, ANewSetupReusesTheRingsLabelsAndDividers) {
  Ring& ring = *machine->rings[0];
  // Configures the ring directly, without the machine. The steps share the value 7, so a label
  // reads "7X" whichever pooled object shows it.
  auto configure = [&](int32_t steps) {
    RingModel model;
    model.RewindStepCount = 2;
    model.Steps.assign(static_cast<size_t>(steps), RingStep(RingStepType::Regular, 7, 0));
    ring.Configure(model, false);
  };
  // Reuse is judged by the game objects behind the references: the same pointers in the same order
  // mean that nothing was created anew.
  auto objects = [](const auto& refs) {
    std::vector<engine::GameObject*> out;
    for (const auto& ref : refs) out.push_back(ref->gameObject());
    return out;
  };
  configure(4);
  const std::vector<engine::GameObject*> labels = objects(ring.Labels()), dividers = objects(ring.Dividers());
  const int32_t children = ring.itemsContainer->gameObject()->childCount();
  configure(4);
  EXPECT_EQ(objects(ring.Labels()), labels);
  EXPECT_EQ(objects(ring.Dividers()), dividers);
  configure(3);
  ASSERT_EQ(ring.Labels().size(), 3u);
  EXPECT_FALSE(labels[3]->activeSelf()) << "the fourth label waits in the pool";
  EXPECT_EQ(ring.Labels()[2]->text, "7X");
  configure(6);
  EXPECT_EQ(ring.itemsContainer->gameObject()->childCount(), children + 4) << "two more labels and dividers, the rest reused";
  EXPECT_TRUE(labels[3]->activeSelf());
}

TEST(TwisterPlanTest, TheTargetStepEndsInTheMiddleCell) {
  // These results fit steps - 1 - cells / 2, held at 0 or above: 10 - 1 - 1 = 8, 10 - 1 - 2 = 7,
  // and 1 - 1 - 1 = -1 becomes 0.
  EXPECT_EQ(Twister::TargetStep(10, 3), 8);
  EXPECT_EQ(Twister::TargetStep(10, 5), 7);
  EXPECT_EQ(Twister::TargetStep(1, 3), 0);
  Twister timing;
  EXPECT_FLOAT_EQ(timing.StepDuration(0, 10), 0.2f);
  EXPECT_FLOAT_EQ(timing.StepDuration(9, 10), 0.05f);
  // The step time falls from 0.2 to 0.05 over the plan. The tolerance also admits a straight line,
  // 0.2 - 0.15 * 5 / 9 = 0.1167.
  EXPECT_NEAR(timing.StepDuration(5, 10), 0.118f, 0.01f);
}

}  // namespace
}  // namespace tovak::game
