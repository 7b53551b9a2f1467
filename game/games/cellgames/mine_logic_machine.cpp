/*
 * Runs the rounds of a cell game on a board of pooled cells. SetupCore stores the selection,
 * builds the board through Generate and makes the sampler; StartNewGame then opens a round, and
 * once its preparation has ended a tap passes from OnCellClick through RunPick to
 * ProgressCellClickAsync, which has the strategy decide the cell and reveals it. Going on after a
 * pick is left to the caller, through ContinueGame, which ends in CompleteGame when the round is
 * over. The steps share the playing, preparing and picking flags and the gem count, and Generate
 * resets them for the next round.
 */
#include "game/games/cellgames/mine_logic_machine.h"

#include <algorithm>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/collections/enumerable_utils.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"

namespace tovak::game {

// ---- strategies

engine::Task<void> IMineResultStrategy::RevealCellAsync(Cell* cell, Cell::Result result) {
  // The true marks the reveal as the user's, where the end reveal passes false; CompleteGame
  // counts a round as lost only for a bomb revealed this way.
  auto reveal = cell->RevealAsync(result, true);
  co_await reveal;
}

int32_t DeterministicResultStrategy::GetAllowedReveals(CachedRandomDistribution* distribution, int32_t /*gemCount*/) {
  // With 0 the first pick is already a bomb, because DetermineCellResult compares 0 reveals with 0
  // allowed.
  return distribution ? distribution->GetValue() : 0;
}

Cell::Result DeterministicResultStrategy::DetermineCellResult(const Cell& /*cell*/, int32_t reveals, int32_t allowedReveals) {
  // The count is the one before this pick: with 2 allowed, picks at 0 and 1 are gems and the pick
  // at 2 is the bomb, whichever cell was tapped.
  return reveals >= allowedReveals ? Cell::Result::Bomb : Cell::Result::Gem;
}

Cell::Result NonDeterministicResultStrategy::DetermineCellResult(const Cell& cell, int32_t /*reveals*/, int32_t /*allowedReveals*/) {
  // The result was placed on the cell beforehand by PresetResults, so the counts play no part.
  return cell.CellResult();
}

// ---- lifecycle and set-up

void MineLogicMachineCore::Awake() {
  BaseMachine::Awake();
  EnsurePool();
}

void MineLogicMachineCore::EnsurePool() {
  // Does nothing once the pool exists, so both Awake and Generate may call it; a template set
  // after Awake is picked up by the next Generate.
  if (!cell_pool_ && cellTemplate) cell_pool_.emplace(cellTemplate, cellContainer ? cellContainer->transform() : transform(), 0, kPoolMaxSize, true);
}

void MineLogicMachineCore::OnDestroy() {
  click_subscriptions_.clear();
  BaseMachine::OnDestroy();
}

void MineLogicMachineCore::SetupCore(HitController* hitController, int32_t segmentIndex, int32_t boardIndex, int32_t riskIndex,
                                     Consts::DecisionType decisionType, int32_t sampleCount) {
  hit_controller_ = hitController;
  segment_index_ = segmentIndex;
  board_index_ = boardIndex;
  risk_index_ = riskIndex;
  distribution_sample_count_ = sampleCount;
  // The selection is stored before this point because the virtual calls below, such as
  // DistributionKey, may depend on the indices. The sampler is made only here and not in Generate,
  // so further rounds on the same selection keep drawing from it.
  UpdateResultStrategy(decisionType);
  PrepareContainer();
  Generate();
  distribution_ = DistributorCreation::CreateCachedRandomDistribution(Probabilities(), distribution_sample_count_, DistributionKey(), 1);
}

void MineLogicMachineCore::UpdateResultStrategy(Consts::DecisionType decisionType) {
  if (result_strategy_ && result_strategy_->DecisionType() == decisionType) return;
  if (decisionType == Consts::DecisionType::Random) {
    result_strategy_ = std::make_unique<NonDeterministicResultStrategy>(this);
    // A switch in the middle of a round comes after its OnShuffleCompleted call, so the undecided
    // cells get their results here.
    PresetResults();
  } else {
    result_strategy_ = std::make_unique<DeterministicResultStrategy>();
  }
}

MineLogicMachineCore* MineLogicMachineCore::Generate() {
  current_gem_reveals_ = 0;
  allowed_reveals_ = -1;
  is_playing_ = false;
  is_preparing_ = false;
  is_picking_ = false;
  if (HitController* strip = hit_controller_.get()) strip->CreateItems(HitController::Args{Multipliers()});
  is_ready_ = false;
  // Dropped before the cells are reused; otherwise a pooled cell's button would keep the listener
  // of every earlier board.
  click_subscriptions_.clear();
  active_cells_.clear();
  EnsurePool();
  if (cell_pool_) {
    cell_pool_->ResetPool();
    const int32_t count = CellCount();
    for (int32_t i = 0; i < count; ++i) {
      Cell* cell = cell_pool_->GetObject();
      if (!cell) break;
      cell->ResetCell(false);
      cell->gameObject()->SetName("Cell " + std::to_string(i));  // scripts and tutorials tap cells by name
      if (engine::Button* button = cell->GetButton()) {
        const engine::Ref<Cell> target(cell);
        const engine::Ref<MineLogicMachineCore> self(this);
        click_subscriptions_.push_back(button->onClick.Subscribe([self, target] {
          if (self && target) self->OnCellClick(target.get());
        }));
      }
      active_cells_.emplace_back(cell);
    }
  }
  is_ready_ = true;
  remaining_mine_count_ = MineCount();
  // Between rounds no cell takes a tap unless the game starts a round with it.
  ConfigureCellInteractable(AcceptsPickBetweenRounds());
  return this;
}

void MineLogicMachineCore::PreviewCells() {
  const int32_t mines = MineCount();
  int32_t index = 0;
  for (const auto& ref : active_cells_) {
    if (Cell* cell = ref.get()) cell->PreviewAs(index < mines ? Cell::Result::Bomb : Cell::Result::Gem);
    ++index;
  }
}

std::vector<Cell*> MineLogicMachineCore::ActiveCellList() const {
  std::vector<Cell*> cells;
  cells.reserve(active_cells_.size());
  for (const auto& ref : active_cells_)
    if (Cell* cell = ref.get()) cells.push_back(cell);
  return cells;
}

// Compares addresses without reading the cell, and null gives false, so OnCellClick can ask this
// before it touches the cell.
bool MineLogicMachineCore::IsOnBoard(const Cell* cell) const {
  return cell && std::any_of(active_cells_.begin(), active_cells_.end(), [cell](const auto& ref) { return ref.get() == cell; });
}

// Goes through the virtual GetPlayableCells, so a game that narrows that list narrows the accepted
// picks and the tappable buttons together.
bool MineLogicMachineCore::IsPlayable(const Cell* cell) const {
  if (!cell) return false;
  const std::vector<Cell*> playable = GetPlayableCells();
  return std::find(playable.begin(), playable.end(), cell) != playable.end();
}

std::vector<Cell*> MineLogicMachineCore::GetPlayableCells() const {
  std::vector<Cell*> cells;
  for (const auto& ref : active_cells_)
    if (Cell* cell = ref.get(); cell && !cell->IsRevealed()) cells.push_back(cell);
  return cells;
}

MineLogicMachineCore* MineLogicMachineCore::ConfigureCellInteractable(bool interactable, const std::vector<Cell*>* cells,
                                                                      bool /*changeVisual*/) {
  const std::vector<Cell*> all = cells ? *cells : ActiveCellList();
  // Only a cell a pick may go to takes taps: none between rounds unless the game starts a round with one.
  if (!is_playing_ && !AcceptsPickBetweenRounds()) interactable = false;
  const std::vector<Cell*> playable = interactable ? GetPlayableCells() : std::vector<Cell*>{};
  for (Cell* cell : all) {
    engine::Button* button = cell ? cell->GetButton() : nullptr;
    if (!button) continue;
    // Cells that are not playable are switched off even when interactable is true: on a board of 9
    // with one revealed, a single call leaves 8 on and 1 off.
    button->interactable = interactable && std::find(playable.begin(), playable.end(), cell) != playable.end();
  }
  return this;
}

void MineLogicMachineCore::VibratePlayableCells() {
  for (Cell* cell : GetPlayableCells()) cell->Vibrate();
}

void MineLogicMachineCore::FillRemainingCells(const std::vector<Cell*>& cells, int32_t bombCount) {
  std::vector<Cell*> open;
  for (Cell* cell : cells)
    if (cell && !cell->IsRevealed() && cell->CellResult() == Cell::Result::None) open.push_back(cell);
  EnumerableUtils::Shuffle(open);
  // The shuffle made the choice, so the first positions can be the bombs: with 5 open cells and
  // bombCount 2, positions 0 and 1 get false and 2 to 4 get true. A count of 5 or more makes them
  // all bombs.
  for (size_t i = 0; i < open.size(); ++i) open[i]->SetResult(static_cast<int32_t>(i) >= bombCount);
}

// ---- the round

void MineLogicMachineCore::StartNewGame() {
  // Must be set before the preparation ends, since ConfigureCellInteractable turns true into false
  // while no round is playing.
  is_playing_ = true;
  PrepareRound().ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> MineLogicMachineCore::PrepareRound() {
  is_preparing_ = true;
  if (gridLayoutGroup) gridLayoutGroup->SetEnabled(false);
  ConfigureCellInteractable(false);
  auto shuffle = Shuffle();
  co_await shuffle;
  // The random strategy places its bombs here, while is_preparing_ still blocks picks, so no pick
  // reads a cell without a result.
  if (result_strategy_) result_strategy_->OnShuffleCompleted();
  is_preparing_ = false;
  ConfigureCellInteractable(true);
  if (gridLayoutGroup) gridLayoutGroup->SetEnabled(true);
}

void MineLogicMachineCore::OnCellClick(Cell* cell) {
  // NOTE: every guard matters: a revealed gem tapped again would count again, and a pick between rounds
  // would take a stored draw that then counts into the next round.
  if (is_picking_ || is_preparing_ || !IsOnBoard(cell) || cell->IsRevealed()) return;
  if (!is_playing_ && !AcceptsPickBetweenRounds()) return;
  // Between rounds this test is skipped; the one after OnCellClicked makes it, when the handler
  // may have started a round.
  if (is_playing_ && !IsPlayable(cell)) return;
  OnCellClicked.Invoke(cell, current_gem_reveals_);
  // The menu may have started the round (Classic Tower); without a round the pick is dropped.
  if (!is_playing_ || is_preparing_ || is_picking_ || !IsPlayable(cell)) return;
  RunPick(cell).ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> MineLogicMachineCore::RunPick(Cell* cell) {
  auto pick = ProgressCellClickAsync(cell);
  co_await pick;
}

engine::Task<Cell::Result> MineLogicMachineCore::ProgressCellClickAsync(Cell* cell) {
  // The cell may be destroyed while its reveal is awaited; this ref is checked before the cell is
  // used again.
  const engine::Ref<Cell> picked(cell);
  is_picking_ = true;
  ConfigureCellInteractable(false);
  // Drawn only at the round's first pick, so a round paid out before any pick leaves the sampler
  // where it was.
  if (allowed_reveals_ < 0 && result_strategy_) allowed_reveals_ = result_strategy_->GetAllowedReveals(distribution_.get(), MaxRevealCount());
  const Cell::Result result =
      result_strategy_ ? result_strategy_->DetermineCellResult(*cell, current_gem_reveals_, allowed_reveals_) : Cell::Result::Bomb;
  const int32_t revealsBefore = current_gem_reveals_;
  // Raised before the reveal is awaited, so the gem counts at once; the strip and the listeners
  // get the earlier count, 0 for the first gem.
  if (result == Cell::Result::Gem) ++current_gem_reveals_;
  auto reveal = result_strategy_->RevealCellAsync(cell, result);
  co_await reveal;
  // Cleared ahead of the early return, so a cell destroyed during its reveal does not block later
  // picks.
  is_picking_ = false;
  if (!picked) co_return result;
  ProcessPostReveal(cell, result);
  HitController* strip = hit_controller_.get();
  if (cell->IsPositiveResult() && strip) strip->TryNext(revealsBefore, HitItem::AchievementArgs{});
  OnCellRevealed.Invoke(cell, strip ? strip->LastAchievedItem() : nullptr, revealsBefore);
  co_return result;
}

void MineLogicMachineCore::ProcessPostReveal(Cell* /*cell*/, Cell::Result result) {
  if (result == Cell::Result::Bomb) --remaining_mine_count_;
}

engine::Task<bool> MineLogicMachineCore::ContinueGame(Cell::Result result) {
  // A shielded bomb does not end the round by itself. With at most 3 gems, the third leaves 0
  // remaining and completes it without a bomb.
  if (RemainingGems() > 0 && result != Cell::Result::Bomb) co_return true;
  auto complete = CompleteGame();
  co_await complete;
  co_return false;
}

engine::Task<void> MineLogicMachineCore::CompleteGame() {
  if (!is_playing_) co_return;
  // Cleared before the first await, so a second call during the reveal or the wait returns at once
  // and the event is raised once.
  is_playing_ = false;
  ConfigureCellInteractable(false);
  auto reveal = RevealAllCellsAsync();
  co_await reveal;
  // Only a bomb the user revealed and that is still a plain Bomb loses; a round paid out early, or
  // one whose bomb was shielded, is won.
  bool isWon = true;
  for (const auto& ref : active_cells_)
    if (Cell* cell = ref.get(); cell && cell->IsRevealedByUser() && cell->CellResult() == Cell::Result::Bomb) isWon = false;
  Raise(MineBoardCompletedEvent(isWon, current_gem_reveals_));
}

engine::Task<void> MineLogicMachineCore::RevealAllCellsAsync() {
  // The tasks are collected and awaited together, so the wait below starts when the last of them
  // has finished.
  std::vector<engine::Task<void>> reveals;
  for (const auto& ref : active_cells_)
    if (Cell* cell = ref.get(); cell && !cell->IsRevealed()) reveals.push_back(cell->RevealAsync(cell->CellResult(), false));
  auto all = engine::WhenAll(std::move(reveals));
  co_await all;
  auto wait = engine::Delay(kEndRevealWaitMs);
  co_await wait;
}

}  // namespace tovak::game
