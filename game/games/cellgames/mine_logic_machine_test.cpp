// The cell-game machines on the manual clock: the safe-pick draw at the first pick, the guarded picks,
// the random strategy, the end reveal, and each game's geometry and keys.

#include "game/games/cellgames/mine_logic_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/application.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/games/cellgames/cell_game_machines.h"
#include "game/games/cellgames/cell_game_test_util.h"

namespace tovak::game {
namespace {

using Result = Cell::Result;

// Fixture with an in-memory prefs store and a world stepped by hand. Make comes first in a test,
// because StartRound, Pick, Cells and Bombs work on the machine it puts in core; Setup follows,
// then StartRound. What the machine reports is collected in reveals and completions, which grow
// through the whole test unless the test clears them.
class CellMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(store);
    // Cleared after the store is swapped, so values cached from another test's store do not reach
    // this one.
    PrefsUtils::ClearCacheForTests();
    cell_test::BindBus();
    completed_ = EventBus::Instance().Get<MineBoardCompletedEvent>().Subscribe(
        [this](const MineBoardCompletedEvent& e) { completions.push_back(e); });
  }
  void TearDown() override {
    // The listener writes to this fixture's completions, so it is released before the fixture goes
    // away.
    completed_.Reset();
    EventBus::ClearAllSubscribersForTests();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // Listens to the machine's reveals; each pick the test makes continues the round as the menu does.
  template <class TMachine>
  TMachine* Make() {
    auto* machine = cell_test::MakeMachine<TMachine>();
    // Stores the result at the moment of the reveal, so a bomb shielded later still stands as Bomb
    // in reveals. A second Make replaces the subscription to the earlier machine.
    revealed_ = machine->OnCellRevealed.Subscribe([this](Cell* cell, HitItem*, int32_t) { reveals.push_back(cell->CellResult()); });
    core = machine;
    return machine;
  }
  void StartRound() {
    core->StartNewGame();
    ASSERT_TRUE(world.StepUntil([&] { return !core->IsPreparing(); }, 2000));
  }
  // Taps the cell; when the tap counted, waits for its reveal and continues the round. The result, or
  // None when the tap did not count.
  Result Pick(Cell* cell) {
    // The list keeps earlier picks, so a counted tap shows as growth and not as a list that is no
    // longer empty.
    const size_t before = reveals.size();
    cell->GetButton()->Click();
    // A refused tap adds no reveal, so the wait runs out and None comes back; the tower test
    // relies on this for a cell outside the current row.
    if (!world.StepUntil([&] { return reveals.size() > before; }, 200)) return Result::None;
    const Result result = reveals.back();
    // When the pick ends the round, this task also covers the end reveal and its wait, so the
    // completion event belongs to the same Pick call.
    auto go = core->ContinueGame(result);
    world.StepUntil([&] { return go.IsCompleted(); }, 2000);
    return result;
  }
  std::vector<Cell*> Cells() const { return core->ActiveCellList(); }
  // Counts hidden bombs as well as revealed ones, but not shielded ones, which have a result of
  // their own.
  int32_t Bombs() const {
    const auto cells = Cells();
    return static_cast<int32_t>(std::count_if(cells.begin(), cells.end(), [](Cell* c) { return c->CellResult() == Result::Bomb; }));
  }

  engine::testing::World world;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  MineLogicMachineCore* core = nullptr;
  std::vector<Result> reveals;
  std::vector<MineBoardCompletedEvent> completions;

 private:
  engine::Subscription completed_;
  engine::Subscription revealed_;
};

// Plays one round per row of the table, tapping the cells in board order, and compares the whole
// sequence of results. A drawn count of 2 must give gem, gem, bomb although no bomb was placed on
// a cell beforehand.
TEST_F(CellMachineTest, TheDrawnSafePickCountDecidesThePicksWhateverCellIsTouched) {
  struct Row {
    int32_t k;
    std::vector<Result> picks;
    bool won;
  };
  // 5 cells, 2 mines: 3 gems at most.
  const std::vector<Row> table = {
      {0, {Result::Bomb}, false},
      {2, {Result::Gem, Result::Gem, Result::Bomb}, false},
      {3, {Result::Gem, Result::Gem, Result::Gem}, true},  // no gems remain: the round completes on its own
      {7, {Result::Gem, Result::Gem, Result::Gem}, true},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.k);
    completions.clear();
    auto* machine = Make<MineMachine>();
    // The count is capped at the board's 3 gems, so the row with 7 sets up the same round as the
    // row with 3.
    machine->Setup(cell_test::Mines(5, 2, std::min(row.k, 3)), nullptr, 0, 0, 0);
    StartRound();
    std::vector<Result> got;
    for (Cell* cell : Cells()) {
      // Once the round has completed a tap no longer counts, and a further Pick would add a None
      // to the sequence.
      if (!completions.empty()) break;
      got.push_back(Pick(cell));
    }
    ASSERT_TRUE(world.StepUntil([&] { return !completions.empty(); }, 2000));
    EXPECT_EQ(got, row.picks);
    EXPECT_EQ(completions.back().IsWon, row.won);
    EXPECT_EQ(completions.back().RevealCount, std::min(row.k, 3));
    // The end reveal shows exactly the board's mines.
    EXPECT_EQ(Bombs(), 2);
    for (Cell* cell : Cells()) EXPECT_TRUE(cell->IsRevealed());
    engine::Object::Destroy(machine->gameObject());
    world.Step();
  }
}

// Uses the sampler's index as the record of draws, over three rounds: one with two picks, one paid
// out before any pick, and one with a single pick.
TEST_F(CellMachineTest, TheSamplerIsDrawnOncePerRoundAtItsFirstPick) {
  auto* machine = Make<MineMachine>();
  machine->Setup(cell_test::Mines(9, 3, 2), nullptr, 0, 0, 0);
  StartRound();
  EXPECT_EQ(machine->AllowedReveals(), -1);
  Pick(Cells()[0]);
  // Read after the first pick, so it already includes this round's draw; the checks below compare
  // with it.
  const int32_t first = machine->Distribution()->Index();
  EXPECT_EQ(machine->AllowedReveals(), 2);
  Pick(Cells()[1]);
  EXPECT_EQ(machine->Distribution()->Index(), first);
  // Paid out with no further pick: no draw.
  auto done = machine->CompleteGame();
  world.Run(done);
  EXPECT_EQ(machine->Distribution()->Index(), first);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_TRUE(completions[0].IsWon);
  EXPECT_EQ(completions[0].RevealCount, 2);
  // A round paid out before any pick draws nothing; the next round's first pick draws once.
  machine->Generate();
  StartRound();
  auto paid = machine->CompleteGame();
  world.Run(paid);
  EXPECT_EQ(machine->Distribution()->Index(), first);
  machine->Generate();
  StartRound();
  Pick(Cells()[4]);
  // Exactly one more than before: the round paid out without a pick used no draw, and this round's
  // first pick used one.
  EXPECT_EQ(machine->Distribution()->Index(), first + 1);
}

// Puts a damaged record under the sampler's key before each Setup and expects play to go on as the
// weights say. The first record holds 9 where the four weights allow only 0 to 3, the second has a
// position past its 3 entries, and the third cannot be parsed.
TEST_F(CellMachineTest, ADamagedStoredBatchGivesAFreshBatchAndALogLine) {
  struct Case {
    const char* record;
    engine::LogLevel level;
    const char* logged;
  };
  // 5 cells, 2 mines, every round allows 2 gems: the weights [0, 0, 1, 0] as the sampler stores them.
  const std::vector<Case> cases = {
      {R"({"i":0,"p":[0,0,1,0],"s":[2,9,2]})", engine::LogLevel::Warning, "the batch holds 9, which this sampler never draws"},
      {R"({"i":7,"p":[0,0,1,0],"s":[2,2,2]})", engine::LogLevel::Warning, "position 7 is outside the batch of 3"},
      {"{not a record", engine::LogLevel::Exception, "The text is not valid JSON."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    engine::testing::LogCapture log;
    // The key has to match the one Setup derives from board 0, risk 0 and 5 cells, and the record
    // must be there before Setup makes the sampler.
    PrefsUtils::SetValue<std::string>("m_b0_r0_cc5", c.record);
    auto* machine = Make<MineMachine>();
    machine->Setup(cell_test::Mines(5, 2, 2), nullptr, 0, 0, 0);
    world.Step(5);
    StartRound();
    EXPECT_EQ(Pick(Cells()[0]), Result::Gem);
    EXPECT_EQ(Pick(Cells()[1]), Result::Gem);
    EXPECT_EQ(Pick(Cells()[2]), Result::Bomb);
    EXPECT_EQ(machine->AllowedReveals(), 2) << "drawn from a fresh batch";
    // The picks alone would not prove much, since the first record has a valid 2 at position 0;
    // the log line shows that the stored batch was refused.
    EXPECT_TRUE(log.ContainsSubstring(c.level, c.logged));
    engine::Object::Destroy(machine->gameObject());
    world.Step();
  }
}

// Tries picks between rounds, during the preparation, on a revealed cell and during another
// reveal. All 6 gems of the 9 cells are allowed, so a pick wrongly let through would count as a
// gem and show in GemReveals.
TEST_F(CellMachineTest, PicksCountOnlyOnPlayableCellsOfAPlayingRound) {
  auto* machine = Make<MineMachine>();
  machine->Setup(cell_test::Mines(9, 3, 6), nullptr, 0, 0, 0);
  const int32_t start = machine->Distribution()->Index();
  // Between rounds the previewed board takes no pick and no draw.
  for (Cell* cell : Cells()) EXPECT_FALSE(cell->GetButton()->interactable);
  // Called directly, because the button is off and a click would not test the machine's own guard.
  machine->OnCellClick(Cells()[0]);
  world.Step(5);
  EXPECT_TRUE(reveals.empty());
  EXPECT_EQ(machine->Distribution()->Index(), start);
  EXPECT_EQ(machine->AllowedReveals(), -1);

  // While the start animation runs nothing counts.
  machine->StartNewGame();
  world.Step();
  // Makes sure the next call falls into the preparation; without it the check could pass for
  // another reason.
  ASSERT_TRUE(machine->IsPreparing());
  machine->OnCellClick(Cells()[0]);
  world.Step();
  EXPECT_TRUE(reveals.empty());
  ASSERT_TRUE(world.StepUntil([&] { return !machine->IsPreparing(); }, 2000));

  Cell* first = Cells()[0];
  EXPECT_EQ(Pick(first), Result::Gem);
  EXPECT_EQ(machine->GemReveals(), 1);
  // The revealed gem takes no tap, and a direct call does not count it again.
  EXPECT_FALSE(first->GetButton()->interactable);
  machine->OnCellClick(first);
  world.Step(5);
  EXPECT_EQ(machine->GemReveals(), 1);
  EXPECT_EQ(reveals.size(), 1u);
  for (Cell* cell : Cells()) EXPECT_EQ(cell->GetButton()->interactable, !cell->IsRevealed());

  // While a pick is revealed (a reveal of 0.1 s here) a second one does not start.
  for (Cell* cell : Cells()) cell->cellAnimator = cell->gameObject()->AddComponent<cell_test::SlowRevealAnimator>();
  Cells()[1]->GetButton()->Click();
  // The click has started the pick of cell 1, so this call meets the picking guard while the slow
  // reveal runs.
  machine->OnCellClick(Cells()[2]);
  ASSERT_TRUE(world.StepUntil([&] { return reveals.size() == 2; }, 200));
  world.Step(5);
  EXPECT_EQ(reveals.size(), 2u);
  // The gem count rises when a pick is decided, before its reveal, so an accepted second pick
  // would already read 3 here.
  EXPECT_EQ(machine->GemReveals(), 2);
}

// Follows a board of 16 cells and 4 mines from no bombs during the start animation to 4 after it,
// then plays three gems and a bomb.
TEST_F(CellMachineTest, TheRandomStrategyPlacesTheBombsAfterTheStartAnimation) {
  auto* machine = Make<MineMachine>();
  machine->Setup(cell_test::Mines(16, 4, 0, {}, Consts::DecisionType::Random), nullptr, 0, 0, 0);
  EXPECT_EQ(machine->ResultStrategy()->DecisionType(), Consts::DecisionType::Random);
  machine->StartNewGame();
  world.Step();
  EXPECT_EQ(Bombs(), 0);  // the start animation resets the preview; nothing is placed yet
  ASSERT_TRUE(world.StepUntil([&] { return !machine->IsPreparing(); }, 2000));
  EXPECT_EQ(Bombs(), 4);
  // The pick returns the cell's own result.
  const std::vector<Cell*> cells = Cells();
  // The search finds one because 4 bombs were just counted; the cell is kept aside for the last
  // pick.
  Cell* bomb = *std::find_if(cells.begin(), cells.end(), [](Cell* c) { return c->CellResult() == Result::Bomb; });
  for (Cell* cell : cells) {
    if (cell->CellResult() == Result::Bomb) continue;
    EXPECT_EQ(Pick(cell), Result::Gem);
    // Stops well short of the 12 gems on the board, so the round is still open when the bomb is
    // picked.
    if (machine->GemReveals() == 3) break;
  }
  EXPECT_EQ(Pick(bomb), Result::Bomb);
  ASSERT_TRUE(world.StepUntil([&] { return !completions.empty(); }, 2000));
  EXPECT_FALSE(completions[0].IsWon);
  EXPECT_EQ(completions[0].RevealCount, 3);

  // The same decision type keeps the strategy and places nothing.
  IMineResultStrategy* strategy = machine->ResultStrategy();
  machine->UpdateResultStrategy(Consts::DecisionType::Random);
  // Compares the pointers, which shows that the strategy object itself was kept and not replaced
  // by another of the same type.
  EXPECT_EQ(machine->ResultStrategy(), strategy);
}

// With 0 safe picks on 4 cells the first pick is the board's only mine. Shielding it leaves
// nothing but gems, so the round has to end at once as a win.
TEST_F(CellMachineTest, AShieldedLastMineEndsTheRoundWonWithEveryGem) {
  auto* machine = Make<MineMachine>();
  machine->Setup(cell_test::Mines(4, 1, 0), nullptr, 0, 0, 0);
  StartRound();
  Cell* cell = Cells()[2];
  // Tapped by hand, since Pick would go on with the plain Bomb and end the round before the shield
  // could be set.
  cell->GetButton()->Click();
  ASSERT_TRUE(world.StepUntil([&] { return !reveals.empty(); }, 200));
  ASSERT_EQ(cell->CellResult(), Result::Bomb);
  // The second chance: the bomb shielded, the rest of the round random.
  cell->SetResult(Result::ShieldedBomb);
  machine->UpdateResultStrategy(Consts::DecisionType::Random);
  auto go = machine->ContinueGame(Result::ShieldedBomb);
  EXPECT_FALSE(world.Run(go));
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_TRUE(completions[0].IsWon);
  // The player revealed no gem, yet 3 are expected: 4 cells less the one mine already found.
  EXPECT_EQ(completions[0].RevealCount, 3);
}

TEST_F(CellMachineTest, MinesKeysAndScreenScale) {
  auto* machine = Make<MineMachine>();
  auto model = cell_test::Mines(25, 3, 1);
  // A copy on purpose: a reference into the vector could be left dangling by the first push_back
  // before the second used it.
  auto second = model->Segments[0].Risks[0].Boards[0];
  auto& boards = const_cast<std::vector<MineBoard>&>(model->Segments[0].Risks[0].Boards);
  boards.push_back(second);
  boards.push_back(second);
  // Board index 2 is valid only after the two boards added above; the key then shows board 2, risk
  // 0 and 25 cells.
  machine->Setup(model, nullptr, 0, 2, 0);
  EXPECT_EQ(machine->DistributionKey(), "m_b2_r0_cc25");
  EXPECT_EQ(Cells().size(), 25u);
  // This screen is 1.25 times as tall for its width as 1080 by 1920, which has scale 1 in the next
  // check.
  EXPECT_FLOAT_EQ(MineMachine::ContainerScale(1080, 2400), 1.125f);
  EXPECT_FLOAT_EQ(MineMachine::ContainerScale(1080, 1920), 1);
  EXPECT_FLOAT_EQ(MineMachine::ContainerScale(1920, 1080), 1);
  EXPECT_FLOAT_EQ(MineMachine::ContainerScale(1000, 4000), 1.5f);
}

// Climbs a tower of 8 rows of 3 cells with one bomb a row and 2 safe picks, so the third row ends
// the round.
TEST_F(CellMachineTest, TheTowerClimbsRowByRowAndFillsEveryRowAtTheEnd) {
  auto* machine = Make<ClassicTowerMachine>();
  machine->Setup(cell_test::Tower(8, 3, 1, 2), nullptr, 0, 0, 0);
  ASSERT_EQ(Cells().size(), 24u);
  StartRound();
  // Only the current row takes taps.
  EXPECT_EQ(machine->GetSelectableCellsInRow(0).size(), 3u);
  EXPECT_TRUE(machine->GetSelectableCellsInRow(1).empty());
  // A cell one row up is refused while row 0 is still open, and the refused tap leaves the round
  // as it was.
  EXPECT_EQ(Pick(machine->GetCellsInRow(1)[0]), Result::None);
  EXPECT_EQ(Pick(machine->GetCellsInRow(0)[1]), Result::Gem);
  // The cells passed over in a climbed row become inactive, and the taps move on to the next row.
  EXPECT_EQ(machine->GetCellsInRow(0)[0]->CurrentState(), Cell::State::Inactive);
  EXPECT_EQ(machine->GetSelectableCellsInRow(1).size(), 3u);
  EXPECT_EQ(Pick(machine->GetCellsInRow(1)[2]), Result::Gem);
  EXPECT_EQ(Pick(machine->GetCellsInRow(2)[0]), Result::Bomb);
  ASSERT_TRUE(world.StepUntil([&] { return !completions.empty(); }, 2000));
  EXPECT_FALSE(completions[0].IsWon);
  EXPECT_EQ(completions[0].RevealCount, 2);
  // Covers the rows never reached too: the end reveal must give each row its one bomb, wherever
  // the picks went.
  for (int32_t row = 0; row < 8; ++row) {
    const auto cells = machine->GetCellsInRow(row);
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](Cell* c) { return c->IsBomb(); }), 1) << "row " << row;
  }
}

// Three safe picks lead to a bomb in row 3, which is shielded; the row must then open again
// instead of ending the round.
TEST_F(CellMachineTest, AShieldedBombInTheTowerReopensItsRowWithOneBombFewerToFind) {
  auto* machine = Make<ClassicTowerMachine>();
  machine->Setup(cell_test::Tower(8, 3, 1, 3), nullptr, 0, 0, 0);
  StartRound();
  for (int32_t row = 0; row < 3; ++row) ASSERT_EQ(Pick(machine->GetCellsInRow(row)[0]), Result::Gem);
  Cell* bomb = machine->GetCellsInRow(3)[1];
  // Tapped without Pick, which would complete the round with the plain Bomb before the shield is
  // set.
  bomb->GetButton()->Click();
  ASSERT_TRUE(world.StepUntil([&] { return reveals.size() == 4; }, 200));
  ASSERT_EQ(bomb->CellResult(), Result::Bomb);
  // The second chance: the bomb shielded, the rest of the round random.
  bomb->SetResult(Result::ShieldedBomb);
  machine->UpdateResultStrategy(Consts::DecisionType::Random);
  auto go = machine->ContinueGame(Result::ShieldedBomb);
  // True means the round goes on: gems remain and the result passed in is not a plain Bomb.
  EXPECT_TRUE(world.Run(go));
  EXPECT_EQ(machine->GemReveals(), 3);
  const std::vector<Cell*> row = machine->GetCellsInRow(3);
  for (Cell* cell : {row[0], row[2]}) {
    EXPECT_EQ(cell->CurrentState(), Cell::State::Hidden);
    EXPECT_TRUE(cell->GetButton()->interactable);
    EXPECT_EQ(cell->CellResult(), Result::Gem) << "the row's one bomb is the shielded one";
  }
  // Two and not three, because the shielded cell is used up; the pick below then takes the gem
  // count from 3 to 4.
  EXPECT_EQ(machine->GetSelectableCellsInRow(3).size(), 2u);
  EXPECT_EQ(Pick(row[2]), Result::Gem);
  EXPECT_EQ(machine->GemReveals(), 4);
}

TEST_F(CellMachineTest, TheTowerGeometryRowsAndKey) {
  auto* machine = Make<ClassicTowerMachine>();
  auto model = cell_test::Tower(9, 4, 1, 0);
  auto& boards = const_cast<std::vector<ClassicTowerBoardModel>&>(model->Segments[0].Boards);
  boards.insert(boards.begin(), boards[0]);
  // Taken after the insert, which may move the boards and invalidate earlier references. With the
  // two risks added, board 1 and risk 2 are in range for Setup.
  auto& risks = boards[1].Risks;
  risks.push_back(risks[0]);
  risks.push_back(risks[0]);
  machine->Setup(model, nullptr, 0, 1, 2);
  EXPECT_EQ(machine->DistributionKey(), "ct_b1_r2_c4_rc9");
  // Cells are numbered row by row, so with 4 columns cell 5 lies in row 1 and cell 35, the last,
  // in row 8.
  EXPECT_EQ(machine->GetRowIndex(Cells()[5]), 1);
  EXPECT_EQ(machine->GetRowIndex(nullptr), -1);
  EXPECT_EQ(machine->GetCellsInSameRow(Cells()[35]).size(), 4u);
  EXPECT_TRUE(machine->GetCellsInRow(9).empty());
  // The slots share the container's width; without a scroll view the rows share its height.
  EXPECT_FLOAT_EQ(machine->gridLayoutGroup->cellSize().x, 250);
  EXPECT_NEAR(machine->gridLayoutGroup->cellSize().y, 1000.0f / 9, 0.01);
}

TEST_F(CellMachineTest, TheTowerScrollsOnceTheTargetIsTheTopVisibleRow) {
  auto* machine = Make<ClassicTowerMachine>();
  // A view of 5 rows of 100 over the 1000-high tower.
  engine::GameObject* view = world.Create("View");
  auto* viewport = view->AddComponent<engine::RectTransform>();
  viewport->SetSizeDelta({300, 500});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->viewport = viewport;
  scroll->content = machine->cellContainer;
  machine->scrollRect = scroll;
  // The scroll view is attached before Setup, so the board is laid out with it: rows of 100 in a
  // view of 500 make 5 visible.
  machine->Setup(cell_test::Tower(10, 3, 1, 0), nullptr, 0, 0, 0);
  ASSERT_EQ(machine->VisibleRowCount(), 5);
  // Every call starts from the position the last one left, so the order of the targets below is
  // part of the test.
  auto bottomAfter = [&](int32_t target) {
    auto scrolled = machine->ScrollToRowIfNeeded(target);
    world.Run(scrolled);
    return machine->CurrentBottomVisibleRow();
  };
  for (int32_t target = 0; target <= 3; ++target) EXPECT_EQ(bottomAfter(target), 0) << target;
  // With bottom row 0 the view shows rows 0 to 4, so target 4 is the top one and the view moves
  // until the row below it, 3, is at the bottom. Rows 3 to 7 are then visible, which is why target
  // 6 changes nothing and 7 scrolls again.
  EXPECT_EQ(bottomAfter(4), 3);
  EXPECT_EQ(bottomAfter(6), 3);
  EXPECT_EQ(bottomAfter(7), 5);  // near the top the bottom row stops at 10 - 5
  EXPECT_EQ(bottomAfter(9), 5);
}

// Plays a thimble round with 3 cells and 1 gem. The weights {0, 1} leave 1 as the only possible
// draw, so the first pick is safe and wins the round.
TEST_F(CellMachineTest, ThimblesShuffleEightRoundsAndDrawOnePick) {
  auto* machine = Make<ThimbleMachine>();
  machine->Setup(cell_test::Thimbles(3, 1, 1, 2.8f), nullptr, 0, 0, 0);
  EXPECT_EQ(machine->DistributionKey(), "th_b0_r0_cc3");
  EXPECT_EQ(machine->Probabilities(), (std::vector<float>{0, 1}));
  const double before = (world.Clock().NowSeconds() * 1000);
  StartRound();
  EXPECT_EQ(machine->LastShuffleRounds(), 8);
  // Closing 0.3 s, then eight rounds of 0.2 s moves and 0.05 s pauses.
  EXPECT_GE((world.Clock().NowSeconds() * 1000) - before, 300 + 8 * 250 - 50);
  EXPECT_EQ(Pick(Cells()[1]), Result::Gem);
  ASSERT_TRUE(world.StepUntil([&] { return !completions.empty(); }, 2000));
  EXPECT_TRUE(completions[0].IsWon);
  EXPECT_EQ(completions[0].RevealCount, 1);
  // One gem among three cells leaves two bombs, which the end reveal must have put on the cells
  // not picked.
  EXPECT_EQ(Bombs(), 2);
}

}  // namespace
}  // namespace tovak::game
