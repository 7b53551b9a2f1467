/*
 * Carries out the boards' layout, pre-round shuffles, step after each pick and final reveal, on
 * top of the shared machine core. Setup picks the model, and PrepareContainer sizes the grid from
 * the counts that model gives. Overrides of ContinueGame and RevealAllCellsAsync wrap the core's
 * versions: hidden cells are filled with results before the core reveals them, and taps open again
 * only after the core's step has finished. The tower also keeps a window of visible rows, which
 * Generate resets and ContinueGame moves through ScrollToRowIfNeeded. Animations are awaited one
 * after another, so each stage starts from settled positions.
 */
#include "game/games/cellgames/cell_game_machines.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/application.h"
#include "engine/tween/ease.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/collections/enumerable_utils.h"
#include "game/foundation/text/format.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {
namespace {

// Every cell moved to its target together; completes when all have arrived.
engine::Task<void> AwaitAll(std::vector<engine::Tween> tweens) {
  // The tweens arrive by value, so the coroutine's own frame keeps them alive while it waits.
  std::vector<engine::Task<void>> arrivals;
  arrivals.reserve(tweens.size());
  for (const engine::Tween& tween : tweens) arrivals.push_back(tween.Await());
  auto all = engine::WhenAll(std::move(arrivals));
  co_await all;
}

}  // namespace

// ---- MineMachine

std::string MineMachine::DistributionKey() const { return Format("m_b{0}_r{1}_cc{2}", {BoardIndex(), RiskIndex(), CellCount()}); }

void MineMachine::Setup(std::shared_ptr<const MineModel> model, HitController* hitController, int32_t segmentIndex,
                        int32_t boardIndex, int32_t riskIndex) {
  BaseMineLogicMachine::Setup(std::move(model), hitController, segmentIndex, boardIndex, riskIndex);
  // The parameter was moved from above and is empty by now, so the stored model is tested instead.
  if (Model()) PreviewCells();
}

float MineMachine::ContainerScale(float screenWidth, float screenHeight) {
  // Written as negated comparisons so that NaN, like zero or a negative size, also ends in the
  // neutral scale.
  if (!(screenWidth > 0) || !(screenHeight > 0)) return 1;
  const float scale = ((1080.0f / 1920.0f) / (screenWidth / screenHeight) - 1) * 0.5f + 1;
  return std::clamp(scale, 1.0f, 1.5f);
}

void MineMachine::PrepareContainer() {
  if (gridLayoutGroup && cellContainer) {
    RectTransformUtils::FitCells(gridLayoutGroup.get(), cellContainer.get(), CellCount(), true);
    int32_t rows = 0, columns = 0, padding = 0;
    RectTransformUtils::CalculateBestDivision(std::max(1, CellCount()), rows, columns, padding);
    gridLayoutGroup->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    // The fixed column count comes from the division of the same cell count that FitCells was
    // given; at least one cell is assumed, so an empty board still gets a valid division.
    gridLayoutGroup->SetConstraintCount(columns);
  }
  if (cellContainer)
    cellContainer->SetLocalScale(engine::Vector3::one() * ContainerScale(static_cast<float>(engine::Screen::width()),
                                                                         static_cast<float>(engine::Screen::height())));
}

engine::Task<void> MineMachine::RevealAllCellsAsync() {
  // The hidden cells need their results before the core turns them over, so the fill comes first.
  FillRemainingCells(ActiveCellList(), RemainingMineCount());
  auto reveal = MineLogicMachineCore::RevealAllCellsAsync();
  co_await reveal;
}

engine::Task<bool> MineMachine::ContinueGame(Cell::Result result) {
  // The shielded bomb was the last mine: the round ends won with every gem counted.
  if (result == Cell::Result::ShieldedBomb && RemainingMineCount() == 0) SetGemReveals(MaxRevealCount());
  // The core runs after the gem count is raised, so it works from the full count.
  auto go = MineLogicMachineCore::ContinueGame(result);
  const bool goesOn = co_await go;
  ConfigureCellInteractable(true);
  co_return goesOn;
}

// Pairs cells and targets by index and stops at the shorter list. Both references are read only
// while the tweens are built, before the first wait; each tween is linked to its cell's object.
engine::Task<void> MineMachine::MoveAll(const std::vector<Cell*>& cells, const std::vector<engine::Vector3>& targets, float seconds,
                                        engine::Ease ease) {
  std::vector<engine::Tween> moves;
  for (size_t i = 0; i < cells.size() && i < targets.size(); ++i)
    moves.push_back(engine::tween::MoveTo(cells[i]->transform(), targets[i], seconds).SetEase(ease).SetLink(cells[i]->gameObject()));
  auto all = AwaitAll(std::move(moves));
  co_await all;
}

// Works on a local list of cells and never reorders the machine's own. The cells burst outward,
// are reset one by one, trade places three times, then drop back onto the recorded grid spots.
engine::Task<void> MineMachine::Shuffle() {
  std::vector<Cell*> cells = ActiveCellList();
  const engine::Vector3 centre = gridLayoutGroup ? gridLayoutGroup->transform()->position() : transform()->position();
  std::vector<engine::Vector3> recorded, burst;
  for (Cell* cell : cells) {
    const engine::Vector3 p = cell->transform()->position();
    const engine::Vector3 d = p - centre;
    const float length = d.magnitude();
    // A cell on the centre, as in an odd-sized grid, has no direction; the zero vector avoids a
    // division by zero and leaves it in place.
    const engine::Vector3 unit = length <= 0.00001f ? engine::Vector3::zero() : d / length;
    recorded.push_back(p);
    // Each cell moves out by 3% of its distance: one 2 units from the centre goes to 2.06.
    burst.push_back(p + unit * (length * 0.03f));
  }
  auto out = MoveAll(cells, burst, 0.3f, engine::Ease::InOutBack);
  co_await out;
  auto pause = engine::Delay(150);
  co_await pause;
  // Only the order in which the cells are reset changes here, since nothing moves until the rounds
  // below.
  EnumerableUtils::Shuffle(cells);
  engine::Sequence covers = engine::tween::NewSequence();
  for (size_t i = 0; i < cells.size(); ++i) {
    const engine::Ref<Cell> cell(cells[i]);
    // Starts are 0.03 s apart while a punch lasts 0.25 s, so neighbours overlap; with 25 cells the
    // last starts at 0.72 s and ends at 0.97 s.
    const float at = static_cast<float>(i) * 0.03f;
    covers.Insert(at, engine::tween::PunchScale(cells[i]->transform(), engine::Vector3::one() * 0.2f, 0.25f, 1, 1).SetEase(engine::Ease::OutBack));
    // The reset falls halfway through the 0.25 s punch. The callback holds a Ref and tests it,
    // because the cell may be destroyed before its turn.
    covers.InsertCallback(at + 0.125f, [cell] {
      if (cell) cell->ResetCell(true);
    });
  }
  auto covered = covers.Await(DestroyToken());
  co_await covered;
  auto again = engine::Delay(150);
  co_await again;
  for (int round = 0; round < 3; ++round) {
    // The burst spots stay fixed and the cells are dealt over them anew, so a cell can draw the
    // spot it already has.
    EnumerableUtils::Shuffle(cells);
    if (IFeedbackProvider* feedback = CellGameFeedback()) feedback->Feed(Feedback::Shuffle);
    auto move = MoveAll(cells, burst, 0.4f, engine::Ease::OutBack);
    co_await move;
  }
  // The list still has the order of the last round, and recorded[i] is the grid spot behind
  // burst[i], so each cell drops straight home while most likely showing in another cell's old
  // place.
  auto home = MoveAll(cells, recorded, 0.3f, engine::Ease::InBack);
  co_await home;
  // Reported only once the cells are home; a machine may have no strategy yet.
  if (ResultStrategy()) ResultStrategy()->OnShuffleCompleted();
}

// ---- ThimbleMachine

std::string ThimbleMachine::DistributionKey() const { return Format("th_b{0}_r{1}_cc{2}", {BoardIndex(), RiskIndex(), CellCount()}); }

void ThimbleMachine::Setup(std::shared_ptr<const ThimbleModel> model, HitController* hitController, int32_t segmentIndex,
                           int32_t boardIndex, int32_t riskIndex) {
  BaseMineLogicMachine::Setup(std::move(model), hitController, segmentIndex, boardIndex, riskIndex);
  if (Model()) PreviewCells();
}

void ThimbleMachine::PrepareContainer() {
  if (!gridLayoutGroup || !cellContainer) return;
  // One row with a column for each cup, unlike the mine board's best division.
  RectTransformUtils::FitCells(gridLayoutGroup.get(), cellContainer.get(), 1, CellCount(), false);
  gridLayoutGroup->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  gridLayoutGroup->SetConstraintCount(std::max(1, CellCount()));
}

engine::Task<void> ThimbleMachine::RevealAllCellsAsync() {
  FillRemainingCells(ActiveCellList(), RemainingMineCount());
  auto reveal = MineLogicMachineCore::RevealAllCellsAsync();
  co_await reveal;
}

engine::Task<bool> ThimbleMachine::ContinueGame(Cell::Result result) {
  auto go = MineLogicMachineCore::ContinueGame(result);
  const bool goesOn = co_await go;
  // NOTE: after a second chance the player picks again among the other cups rather than facing a
  // locked row whose only way out is a payout of nothing.
  if (goesOn) ConfigureCellInteractable(true);
  co_return goesOn;
}

// The cups must be fully closed before they are reset and moved. Each round takes 0.2 s of
// movement and a 50 ms pause, so eight rounds last about 2 s.
engine::Task<void> ThimbleMachine::Shuffle() {
  std::vector<Cell*> cups = ActiveCellList();
  std::vector<engine::Task<void>> closing;
  for (Cell* cup : cups) closing.push_back(cup->SetState(Cell::State::Hidden));
  auto closed = engine::WhenAll(std::move(closing));
  co_await closed;
  auto wait = engine::Delay(300);
  co_await wait;
  for (Cell* cup : cups) cup->ResetCell(false);
  last_shuffle_rounds_ = 0;
  for (int32_t round = 0; round < kShuffleRounds; ++round) {
    std::vector<engine::Vector3> targets;
    for (Cell* cup : cups) targets.push_back(cup->transform()->position());
    // Targets are the cups' current places, rearranged so that no cup keeps its own: A, B, C may
    // become B, C, A but not B, A, C.
    ListExtensions::ShuffleWithDerangement(targets);
    if (IFeedbackProvider* feedback = CellGameFeedback()) feedback->Feed(Feedback::Shuffle);
    std::vector<engine::Tween> moves;
    for (size_t i = 0; i < cups.size(); ++i) {
      // Along the path start, raised midpoint, target.
      engine::Transform* cup = cups[i]->transform();
      const engine::Vector3 from = cup->position(), to = targets[i];
      const engine::Vector3 mid = (from + to) * 0.5f + engine::Vector3{0, 0.2f, 0};
      // Shared by the getter and the setter, which both outlive this pass of the loop.
      auto progress = std::make_shared<float>(0.0f);
      engine::Tween move = engine::tween::To<float>(
          [progress] { return *progress; },
          [progress, cup, from, mid, to](float t) {
            *progress = t;
            // Two straight pieces that meet at the midpoint when t is 0.5. From x 0 to x 2 at
            // equal height, t = 0.25 gives (0.5, 0.1) and t = 0.75 gives (1.5, 0.1).
            cup->SetPosition(t < 0.5f ? from + (mid - from) * (t * 2) : mid + (to - mid) * ((t - 0.5f) * 2));
          },
          1.0f, kMoveSeconds);
      move.SetEase(engine::Ease::InOutQuad).SetLink(cups[i]->gameObject());
      moves.push_back(move);
    }
    auto moved = AwaitAll(std::move(moves));
    co_await moved;
    auto pause = engine::Delay(kPauseMs);
    co_await pause;
    ++last_shuffle_rounds_;
  }
}

// ---- ClassicTowerMachine

std::string ClassicTowerMachine::DistributionKey() const {
  return Format("ct_b{0}_r{1}_c{2}_rc{3}", {BoardIndex(), RiskIndex(), ColumnCount(), RowCount()});
}

void ClassicTowerMachine::Awake() {
  BaseMineLogicMachine::Awake();
  if (scrollRect) scrollRect->vertical = false;  // only the machine scrolls the tower
}

void ClassicTowerMachine::PrepareContainer() {
  if (!gridLayoutGroup || !cellContainer) return;
  const int32_t columns = ColumnCount();
  const engine::RectOffset& padding = gridLayoutGroup->padding();
  const float width = cellContainer->rect().width;
  // The width left after padding and gaps is split evenly: 1000 wide, padding 20 + 20, spacing 10
  // and 5 columns give (1000 - 40 - 40) / 5 = 184.
  const float cell = (width - static_cast<float>(padding.left + padding.right) -
                      gridLayoutGroup->spacing().x * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  // Without a scroll view the whole tower fits the container.
  float height = gridLayoutGroup->cellSize().y;
  if (!scrollRect && RowCount() > 0)
    height = (cellContainer->rect().height - static_cast<float>(padding.top + padding.bottom) -
              gridLayoutGroup->spacing().y * static_cast<float>(RowCount() - 1)) / static_cast<float>(RowCount());
  gridLayoutGroup->SetCellSize({cell, height});
  gridLayoutGroup->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  gridLayoutGroup->SetConstraintCount(std::max(1, columns));
}

// Cells are stored row after row, so with 3 columns row 2 is indices 6 to 8. A row past the top
// gives an empty list, which callers rely on once every row has been climbed.
std::vector<Cell*> ClassicTowerMachine::GetCellsInRow(int32_t row) const {
  std::vector<Cell*> cells;
  const int32_t columns = ColumnCount();
  if (row < 0 || columns <= 0) return cells;
  const auto& active = ActiveCells();
  for (int32_t i = row * columns; i < (row + 1) * columns && static_cast<size_t>(i) < active.size(); ++i)
    if (Cell* cell = active[static_cast<size_t>(i)].get()) cells.push_back(cell);
  return cells;
}

// Integer division turns the position into a row: index 7 with 3 columns is row 2. A cell that is
// not active gives -1.
int32_t ClassicTowerMachine::GetRowIndex(const Cell* cell) const {
  const auto& active = ActiveCells();
  for (size_t i = 0; i < active.size(); ++i)
    if (active[i].get() == cell) return static_cast<int32_t>(i) / ColumnCount();
  return -1;
}

std::vector<Cell*> ClassicTowerMachine::GetCellsInSameRow(const Cell* cell) const {
  const int32_t row = GetRowIndex(cell);
  return row < 0 ? std::vector<Cell*>{} : GetCellsInRow(row);
}

std::vector<Cell*> ClassicTowerMachine::GetSelectableCellsInRow(int32_t row) const {
  std::vector<Cell*> cells;
  for (Cell* cell : GetCellsInRow(row))
    if (cell->GetButton() && cell->GetButton()->interactable) cells.push_back(cell);
  return cells;
}

std::vector<Cell*> ClassicTowerMachine::GetPlayableCells() const {
  std::vector<Cell*> cells;
  // One gem is found per row, so the number of gems is also the index of the row to play.
  for (Cell* cell : GetCellsInRow(GemReveals()))
    if (!cell->IsRevealed()) cells.push_back(cell);
  return cells;
}

// The core makes the cells first; then all are closed off and only the bottom row is opened,
// before taps are configured. The scroll window returns to the bottom for the new round.
MineLogicMachineCore* ClassicTowerMachine::Generate() {
  MineLogicMachineCore::Generate();
  for (Cell* cell : ActiveCellList()) cell->SetStateImmediately(Cell::State::Inactive);
  for (Cell* cell : GetCellsInRow(0)) cell->SetStateImmediately(Cell::State::Hidden);
  ConfigureCellInteractable(true);
  last_stepped_cell_ = nullptr;
  current_bottom_visible_row_ = 0;
  if (scrollRect && gridLayoutGroup) {
    const engine::RectTransform* viewport = scrollRect->viewport ? scrollRect->viewport.get() : scrollRect->gameObject()->GetComponent<engine::RectTransform>();
    const float spacing = gridLayoutGroup->spacing().y;
    const float row = gridLayoutGroup->cellSize().y + spacing;
    const float height = viewport ? viewport->rect().height : 0;
    // The last visible row needs no gap after it, so one spacing is added to the height: 540 with
    // rows of 100 and gaps of 10 gives 550 / 110 = 5 rows, where 540 / 110 would give 4.
    visible_row_count_ = row > 0 ? std::max(1, static_cast<int32_t>(std::floor((height + spacing) / row))) : 1;
    // A scroll still running would overwrite the position set next.
    scroll_.Kill();
    scrollRect->SetNormalizedPosition({scrollRect->horizontalNormalizedPosition(), 0});
  } else {
    visible_row_count_ = std::max(1, RowCount());
  }
  return this;
}

void ClassicTowerMachine::FillRow(const std::vector<Cell*>& rowCells) {
  int32_t found = 0;
  for (Cell* cell : rowCells)
    if (cell->IsRevealed() && cell->IsBomb()) ++found;
  // Bombs already showing count towards the row's share: with 2 mines per row and 1 revealed, 1 is
  // left to place.
  FillRemainingCells(rowCells, MineCount() - found);
}

void ClassicTowerMachine::PresetResults() {
  // Filled row by row, because the mine count holds for each row and not for the tower as a whole.
  for (int32_t row = 0; row < RowCount(); ++row) FillRow(GetCellsInRow(row));
}

engine::Task<void> ClassicTowerMachine::RevealAllCellsAsync() {
  PresetResults();
  auto reveal = MineLogicMachineCore::RevealAllCellsAsync();
  co_await reveal;
}

engine::Task<Cell::Result> ClassicTowerMachine::ProgressCellClickAsync(Cell* cell) {
  // Set before the core's pick, so the stepped cell can already be read while the pick runs.
  last_stepped_cell_ = cell;
  auto pick = MineLogicMachineCore::ProgressCellClickAsync(cell);
  const Cell::Result result = co_await pick;
  co_return result;
}

void ClassicTowerMachine::ProcessPostReveal(Cell* cell, Cell::Result result) {
  MineLogicMachineCore::ProcessPostReveal(cell, result);
  // One pick settles a row, so its other cells close; the animations are not awaited.
  for (Cell* other : GetCellsInSameRow(cell))
    if (!other->IsRevealed()) other->SetState(Cell::State::Inactive).ForgetOwnedBy(OwnedTasks());
}

engine::Task<bool> ClassicTowerMachine::ContinueGame(Cell::Result result) {
  auto base = MineLogicMachineCore::ContinueGame(result);
  const bool goesOn = co_await base;
  if (goesOn) {
    // The tower scrolls before the next row opens, so the player sees it open.
    auto scroll = ScrollToRowIfNeeded(GemReveals());
    co_await scroll;
  }
  std::vector<engine::Task<void>> opening;
  for (Cell* cell : GetCellsInRow(GemReveals()))
    if (!cell->IsRevealed()) opening.push_back(cell->SetState(Cell::State::Hidden));
  auto opened = engine::WhenAll(std::move(opening));
  co_await opened;
  ConfigureCellInteractable(true);
  // The next row has its own full set of mines, so the count starts over.
  SetRemainingMineCount(MineCount());
  co_return goesOn;
}

// With 5 visible rows, bottom row 0 and threshold 1, targets up to 3 stay put. Target 4 scrolls:
// with offset 1 the bottom row becomes 3, and the next scroll comes at target 7.
engine::Task<void> ClassicTowerMachine::ScrollToRowIfNeeded(int32_t target) {
  if (target <= visible_row_count_ + current_bottom_visible_row_ - scrollTriggerThreshold - 1) co_return;
  // The upper limit stops the window at the top of the tower: 10 rows with 5 visible never start
  // above row 5. The value is kept even when there is no scroll view to move.
  current_bottom_visible_row_ = std::clamp(target - scrollRowOffset, 0, std::max(0, RowCount() - visible_row_count_));
  if (!scrollRect || !gridLayoutGroup || !cellContainer) co_return;
  const engine::RectTransform* viewport = scrollRect->viewport ? scrollRect->viewport.get() : scrollRect->gameObject()->GetComponent<engine::RectTransform>();
  const float h = cellContainer->rect().height - (viewport ? viewport->rect().height : 0);
  // Content no taller than the viewport has nothing to scroll, and h divides below.
  if (!(h > 0)) co_return;
  const float row = gridLayoutGroup->cellSize().y + gridLayoutGroup->spacing().y;
  // The position is the share of the hidden height scrolled past, 0 at the bottom: 3 rows of 110
  // over a hidden 550 give 0.6.
  const float position = std::clamp(row * static_cast<float>(current_bottom_visible_row_) / h, 0.0f, 1.0f);
  scroll_.Kill();
  scroll_ = engine::tween::VerticalNormalizedPositionTo(scrollRect.get(), position, scrollDuration).SetEase(engine::Ease::OutCubic);
  auto done = scroll_.Await(DestroyToken());
  co_await done;
}

}  // namespace tovak::game
