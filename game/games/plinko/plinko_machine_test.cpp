/*
 * Steps a StandardPlinkoMachine through a test world and checks how it builds its board, registers
 * landing weights, drops chips and refuses models it can't play. A test gives the machine recorded
 * paths through SetPathData and a board through Setup, in either order; readiness needs both and
 * is announced by PlinkoMachineReadyEvent. A raised PlinkoPlayEvent then drops chips, whose
 * landings SlotHits gathers and whose ends arrive as PlinkoCompletedEvent. The event bus, the
 * preferences store and its cache outlive a single test, so the fixture resets them around each
 * one.
 */
#include "game/games/plinko/plinko_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/games/plinko/plinko_machine_test_util.h"
#include "game/games/plinko/plinko_machine_weights.h"

namespace tovak::game {
namespace {

using plinko_test::AllOn;
using plinko_test::BoardModel;

class PlinkoMachineTest : public ::testing::Test {
 protected:
  // The fresh store and the cleared cache come before the machine, so nothing an earlier test
  // saved can reach it. The counters subscribe before it too, so an event raised while it starts
  // would be counted.
  void SetUp() override {
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    plinko_test::BindBus();
    ready_ = EventBus::Instance().Get<PlinkoMachineReadyEvent>().Subscribe(
        [this](const PlinkoMachineReadyEvent&) { ++readyEvents; });
    completed_ = EventBus::Instance().Get<PlinkoCompletedEvent>().Subscribe(
        [this](const PlinkoCompletedEvent&) { ++completedEvents; });
    machine = plinko_test::MakeStandardMachine();
  }
  // The two subscriptions go first, because their handlers write to this fixture's counters.
  void TearDown() override {
    ready_.Reset();
    completed_.Reset();
    EventBus::ClearAllSubscribersForTests();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // Applies the board and steps until its pegs and slots are in place.
  void SetupBoard(const PlinkoBoardModel& board, int32_t boardIndex = 0, int32_t riskIndex = 0) {
    // Setup only starts the build, which goes on over later frames, hence the wait of at most 1000
    // steps. A failed ASSERT in this helper returns from the helper alone: the test is marked
    // failed but its body runs on.
    machine->Setup(model, board, boardIndex, riskIndex);
    ASSERT_TRUE(world.StepUntil([&] { return machine->IsBoardGenerated(); }, 1000));
  }
  // Pegs come out row by row in a fixed order, so two results are equal only when they hold the
  // same peg objects. The tests use this to tell kept pegs from rebuilt ones.
  std::vector<Peg*> AllPegs() const {
    std::vector<Peg*> pegs;
    for (int32_t row = 0; row < machine->RowCount(); ++row)
      for (Peg* peg : machine->GetPegsInRow(row)) pegs.push_back(peg);
    return pegs;
  }
  // A spawner that has no pool yet counts as zero chips, so this can be asked before anything has
  // dropped.
  size_t ActiveChips() const {
    return machine->ChipSpawner()->ChipPool() ? machine->ChipSpawner()->ChipPool()->GetActiveObjects().size() : 0;
  }

  engine::testing::World world{plinko_test::kStepMs};
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<const PlinkoModel> model = std::make_shared<PlinkoModel>();
  // Not owned here: the machine is a component of an object in the scene, which SetUp creates.
  StandardPlinkoMachine* machine = nullptr;
  int readyEvents = 0;
  int completedEvents = 0;

 private:
  engine::Subscription ready_;
  engine::Subscription completed_;
};

// Nine slots need eight rows, one fewer than the slots, and row r holds r + 3 pegs: 3 + 4 + ... +
// 10 = 52.
TEST_F(PlinkoMachineTest, ANineSlotBoardBuildsItsEightRowsOnePegPerFrame) {
  machine->Setup(model, BoardModel(9), 0, 0);
  EXPECT_FALSE(machine->IsBoardGenerated());
  // The first peg is laid at once, then one per frame: row 0 (3 pegs) after two frames, row 1 (4 more)
  // after four further frames.
  ASSERT_EQ(machine->RowCount(), 8);
  world.Step();
  // A row reads as empty until its last peg is down: here two of the three pegs are laid and none
  // is reported. The same holds below for row 1 with three of its four.
  EXPECT_TRUE(machine->GetPegsInRow(0).empty());
  world.Step();
  EXPECT_EQ(machine->GetPegsInRow(0).size(), 3u);
  world.Step(3);
  EXPECT_TRUE(machine->GetPegsInRow(1).empty());
  world.Step();
  EXPECT_EQ(machine->GetPegsInRow(1).size(), 4u);
  ASSERT_TRUE(world.StepUntil([&] { return machine->IsBoardGenerated(); }, 1000));

  // The width is shared by nine slots, but the height by the seven gaps between eight rows.
  const float h = kPlinkoBoardContainerSize.x / 9;
  const float v = kPlinkoBoardContainerSize.y / 7;
  EXPECT_FLOAT_EQ(machine->HorizontalSpacing(), h);
  EXPECT_FLOAT_EQ(machine->VerticalSpacing(), v);
  EXPECT_EQ(AllPegs().size(), 52u);
  for (int32_t row = 0; row < 8; ++row) {
    const std::vector<Peg*> pegs = machine->GetPegsInRow(row);
    ASSERT_EQ(pegs.size(), static_cast<size_t>(row + 3)) << row;
    for (size_t i = 0; i < pegs.size(); ++i) {
      const engine::Vector2 at = pegs[i]->MyRect()->anchoredPosition();
      // Row r spans r + 2 gaps and is centred on x = 0: row 0 has its pegs at -h, 0 and h, row 7
      // runs from -4.5h to 4.5h.
      EXPECT_NEAR(at.x, -h * static_cast<float>(row + 2) / 2 + h * static_cast<float>(i), 1e-3) << row << "/" << i;
      // Rows run downwards, from 3.5v for row 0 to -3.5v for row 7.
      EXPECT_NEAR(at.y, v * 7 / 2 - v * static_cast<float>(row), 1e-3) << row << "/" << i;
    }
  }
  // Row numbers outside the board give an empty list at either end.
  EXPECT_TRUE(machine->GetPegsInRow(8).empty());
  EXPECT_TRUE(machine->GetPegsInRow(-1).empty());
  EXPECT_EQ(machine->SlotCount(), 9);
  EXPECT_EQ(readyEvents, 0);  // no paths yet
  EXPECT_FALSE(machine->IsReadyToUse());
  // The paths arrive last here, so SetPathData itself completes the readiness: the event is out
  // without another step.
  machine->SetPathData(plinko_test::StraightPaths({8}));
  EXPECT_TRUE(machine->IsReadyToUse());
  EXPECT_EQ(readyEvents, 1);
}

TEST_F(PlinkoMachineTest, ARiskChangeKeepsThePegsAndRegistersTheNewRisksWeights) {
  const PlinkoBoardModel board = BoardModel(9, 3, std::vector<SlotProbability>{SlotProbability(0, AllOn(4, 9))});
  // With the paths set beforehand, readiness waits for the board alone and is reached by the time
  // SetupBoard returns.
  machine->SetPathData(plinko_test::StraightPaths({8}));
  SetupBoard(board, 1, 0);
  ASSERT_EQ(readyEvents, 1);
  const std::vector<Peg*> before = AllPegs();
  ASSERT_NE(machine->Distribution().Find("pb_1_0"), nullptr);

  machine->Setup(model, board, 1, 2);  // same rows: the pegs stay and the machine is ready at once
  EXPECT_TRUE(machine->IsBoardGenerated());
  EXPECT_EQ(readyEvents, 2);
  EXPECT_EQ(AllPegs(), before);
  EXPECT_EQ(machine->RiskIndex(), 2);
  EXPECT_NE(machine->Distribution().Find("pb_1_2"), nullptr);
  EXPECT_EQ(machine->CurrentDistributionKey(), "pb_1_2");
  EXPECT_FLOAT_EQ(machine->GetSlotController()->SpawnedSlots()[4]->Multiplier(), 1.5f);  // (4 + 1) * 3 / 10

  // This rewrites the payouts without a new Setup: slot 4 at risk 1 pays (4 + 1) * 2 / 10 = 1.0.
  machine->UpdateMultipliersWith(1);
  EXPECT_FLOAT_EQ(machine->GetSlotController()->SpawnedSlots()[4]->Multiplier(), 1.0f);
  EXPECT_EQ(AllPegs(), before);

  // The paths set above cover 8 rows only, so this checks the rebuild and not readiness.
  SetupBoard(BoardModel(13), 0, 1);  // other rows: built anew
  EXPECT_EQ(machine->RowCount(), 12);
  // Rows of 3 to 14 pegs: 36 + 66 = 102.
  EXPECT_EQ(AllPegs().size(), 3u * 12 + 12 * 11 / 2);
}

TEST_F(PlinkoMachineTest, ABoardWithoutWinPercentagesDrawsFromTheBuiltInWeights) {
  // BoardModel leaves the win percentages unset by default, and no paths are given: the sampler is
  // registered all the same.
  SetupBoard(BoardModel(9));
  const CachedRandomDistribution* sampler = machine->Distribution().Find("pb_-1_-1");
  ASSERT_NE(sampler, nullptr);
  EXPECT_EQ(machine->Distribution().Count(), 1u);
  const std::vector<double> expected = PlinkoLandingWeights::GetProbabilities(9);
  ASSERT_EQ(sampler->Probabilities().size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(sampler->Probabilities()[i], static_cast<float>(expected[i]));
  EXPECT_EQ(machine->RemainingChipsToUpdateDistribution(), PlinkoLandingWeights::kUnlimitedAllowance);
  EXPECT_EQ(machine->CurrentDistributionKey(), "pb_-1_-1");
}

TEST_F(PlinkoMachineTest, APlayDrawsAllItsChipsFromOneSetOfWeightsEvenPastTheAllowance) {
  // At 0 plays the next segment starts at 4: the allowance is 4.
  const PlinkoBoardModel board =
      BoardModel(9, 3, std::vector<SlotProbability>{SlotProbability(0, AllOn(2, 9)), SlotProbability(4, AllOn(6, 9))});
  machine->SetPathData(plinko_test::StraightPaths({8}));
  SetupBoard(board);
  ASSERT_EQ(machine->RemainingChipsToUpdateDistribution(), 4);

  plinko_test::SlotHits hits;
  // The allowance is looked at before a play, not for each chip: 4 - 10 = -6. All ten chips still
  // fall into slot 2, although the segment starting at 4 plays puts its whole weight on slot 6. No
  // step runs before the next checks, so all ten are in play at once.
  Raise(PlinkoPlayEvent(10, false));
  EXPECT_EQ(machine->RemainingChipsToUpdateDistribution(), -6);
  EXPECT_EQ(ActiveChips(), 10u);
  ASSERT_TRUE(world.StepUntil([&] { return completedEvents > 0; }, 2000));
  EXPECT_EQ(completedEvents, 10);  // one per drop loop, in the same frame
  ASSERT_EQ(hits.slots.size(), 10u);
  for (Slot* slot : hits.slots) EXPECT_EQ(slot->Index(), 2);

  // The next play chooses the weights again first (no account: still the 0-play segment).
  Raise(PlinkoPlayEvent(1, false));
  // The used-up allowance of -6 is replaced by a fresh 4, less this play's one chip.
  EXPECT_EQ(machine->RemainingChipsToUpdateDistribution(), 3);
}

// With the whole weight on one slot the draw is certain, so a wrong landing must come from the
// path. The targets are both edges and a slot off the centre, 6, so a mirrored index would show.
// Of the three path sets only the one for 12 rows fits.
TEST_F(PlinkoMachineTest, ChipsReplayPathsIntoTheDrawnSlot) {
  const int32_t slotCount = 13;
  for (int32_t target : {0, 7, 12}) {
    const PlinkoBoardModel board =
        BoardModel(slotCount, 3, std::vector<SlotProbability>{SlotProbability(0, AllOn(target, slotCount))});
    machine->SetPathData(plinko_test::StraightPaths({8, 12, 16}));
    // The keys are pb_0_0, pb_7_0 and pb_12_0, so no case can draw from the weights of another.
    SetupBoard(board, target, 0);  // a board index per case: a sampler of its own
    plinko_test::SlotHits hits;
    // The count left by the previous case would end the wait below at once, before any chip of
    // this case has landed.
    completedEvents = 0;
    Raise(PlinkoPlayEvent(3, false));
    ASSERT_TRUE(world.StepUntil([&] { return completedEvents > 0; }, 2000)) << target;
    ASSERT_EQ(hits.slots.size(), 3u) << target;
    for (Slot* slot : hits.slots) EXPECT_EQ(slot->Index(), target);
  }
}

// A board whose slots lack recorded paths never becomes ready, so no bet is spent on it; a play that
// comes all the same drops nothing and still ends.
TEST_F(PlinkoMachineTest, ABoardWithASlotWithoutAPathIsNotReadyAndDropsNothing) {
  const PlinkoBoardModel board = BoardModel(9, 3, std::vector<SlotProbability>{SlotProbability(0, AllOn(3, 9))});
  // The capture must be in place before the board is applied, since the missing path is logged
  // during the build.
  engine::testing::LogCapture logs;
  machine->SetPathData(plinko_test::StraightPaths({12}));  // no paths for 8 rows
  SetupBoard(board);
  EXPECT_FALSE(machine->IsReadyToUse());
  EXPECT_TRUE(logs.ContainsSubstring(engine::LogLevel::Error, "No recorded path for slot 0 of 8 rows"));
  EXPECT_EQ(readyEvents, 0);
  Raise(PlinkoPlayEvent(2, false));
  EXPECT_EQ(ActiveChips(), 0u);
  // No step runs after the play, so its end is raised while the play event is being handled.
  EXPECT_EQ(completedEvents, 1);  // the play still ends

  // Fitting paths make the board that already stands ready, with no second Setup.
  machine->SetPathData(plinko_test::StraightPaths({8}));
  EXPECT_TRUE(machine->IsReadyToUse());
  EXPECT_EQ(readyEvents, 1);
}

// Models that cannot be played are refused when they are applied, naming the key and the field; the
// machine builds nothing and stays not ready.
TEST_F(PlinkoMachineTest, AModelThatCannotBePlayedIsRefusedBeforeAnyPlay) {
  // One change that spoils an otherwise playable model or board, and the exact text expected both
  // from ModelFault and in the error log.
  struct Case {
    std::function<void(PlinkoModel&, PlinkoBoardModel&)> spoil;
    std::string message;
  };
  // The overflow case multiplies the sample factor with the largest batch: 1000 * 3'000'000 is
  // 3'000'000'000, above the int32_t limit of 2'147'483'647.
  const std::vector<Case> cases = {
      {[](PlinkoModel& m, PlinkoBoardModel&) { m.SampleFactor = 0; }, "plinko_model_v3: sample_factor: must be at least 1"},
      {[](PlinkoModel& m, PlinkoBoardModel&) { m.SampleFactor = -3; }, "plinko_model_v3: sample_factor: must be at least 1"},
      {[](PlinkoModel& m, PlinkoBoardModel&) { m.SampleFactor = 3'000'000; }, "plinko_model_v3: sample_factor: overflows the batch size"},
      {[](PlinkoModel& m, PlinkoBoardModel&) { m.SampleSaveThreshold = 0; }, "plinko_model_v3: sample_save_threshold: must be at least 1"},
      {[](PlinkoModel&, PlinkoBoardModel& b) { b.WinPercentages = std::vector<SlotProbability>{SlotProbability(5, AllOn(3, 9))}; },
       "plinko_model_v3: boards[0].win_percentages: no segment starts at 0 plays"},
      {[](PlinkoModel&, PlinkoBoardModel& b) { (*b.WinPercentages)[0].Probabilities->pop_back(); },
       "plinko_model_v3: boards[0].win_percentages[0].probabilities: needs one weight list per risk (3)"},
      {[](PlinkoModel&, PlinkoBoardModel& b) { (*b.WinPercentages)[0].Probabilities->at(1).pop_back(); },
       "plinko_model_v3: boards[0].win_percentages[0].probabilities[1]: has 8 weights for 9 slots"},
      {[](PlinkoModel&, PlinkoBoardModel& b) { (*b.WinPercentages)[0].Probabilities->at(0) = std::vector<float>(9, 0.0f); },
       "plinko_model_v3: boards[0].win_percentages[0].probabilities[0]: weights sum to 0"},
      {[](PlinkoModel&, PlinkoBoardModel& b) { b.SpawnCount = 0; }, "plinko_model_v3: boards[0].spawn_count: must be at least 1"},
  };
  // These paths fit the nine-slot board, so a missing path can't be what keeps the machine from
  // being ready.
  machine->SetPathData(plinko_test::StraightPaths({8}));
  for (const Case& c : cases) {
    // Model, board and log capture are new for each case, so neither a change nor a message from
    // an earlier case can carry over.
    auto spoiled = std::make_shared<PlinkoModel>();
    PlinkoBoardModel board = BoardModel(9, 3, std::vector<SlotProbability>{SlotProbability(0, AllOn(3, 9))});
    c.spoil(*spoiled, board);
    engine::testing::LogCapture logs;
    machine->Setup(spoiled, board, 0, 0);
    world.Step(40);
    EXPECT_FALSE(machine->IsReadyToUse()) << c.message;
    EXPECT_EQ(machine->ModelFault(), c.message);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.message)) << c.message;
  }
  // A playable model afterwards builds the board.
  SetupBoard(BoardModel(9, 3, std::vector<SlotProbability>{SlotProbability(0, AllOn(3, 9))}));
  EXPECT_TRUE(machine->IsReadyToUse());
  // A refusal does not stick: applying a playable model clears the stored fault.
  EXPECT_TRUE(machine->ModelFault().empty());
}

}  // namespace
}  // namespace tovak::game
