/*
 * Builds the peg board, keeps the landing odds and turns each play message into chips with a slot
 * already drawn and a recorded path leading to it. Setup checks the model and starts a routine
 * that lays the pegs over many frames, while LoadAsync brings in the recorded paths; either may
 * finish first, and each ends by checking the paths and offering the ready message. On a play, a
 * sampler chosen by the distribution key gives the slot and PickPath gives the path. The row
 * count, risk and board index are shared state that spacing, key and paths all derive from, so
 * they are set before anything is computed from them.
 */
#include "game/games/plinko/plinko_machine.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/async/errors.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/games/plinko/bonus_items.h"
#include "game/games/plinko/recorded_paths_loader.h"
#include "game/games/plinko/peg_board_utils.h"
#include "game/games/plinko/plinko_machine_weights.h"

namespace tovak::game {

// ---- reads

int32_t PlinkoMachineCore::SlotCount() const { return slotController ? slotController->SlotCount() : 0; }

// A board has one slot fewer than its last row has pegs, hence the + 1. With 3 pegs in the top
// row, 9 slots mean a last row of 10 pegs and 10 - 3 + 1 = 8 rows.
int32_t PlinkoMachineCore::RowCountForSlots(int32_t slotCount) {
  return PegBoardUtils::CalculateRowCountFromLastRowPegCount(StartPegCount, slotCount + 1);
}

std::string PlinkoMachineCore::CurrentDistributionKey() const { return distribution_key_; }

namespace {
// Boards without win percentages all share the key of (-1, -1), so changing board or risk among
// them keeps the same key.
void WriteDistributionKey(std::string& key, const std::optional<PlinkoBoardModel>& board, int32_t boardIndex,
                          int32_t riskIndex) {
  if (board && PlinkoLandingWeights::HasWinPercentages(*board)) {
    PlinkoLandingWeights::WriteKey(key, boardIndex, riskIndex);
  } else {
    PlinkoLandingWeights::WriteKey(key, -1, -1);
  }
}
}  // namespace

std::vector<SlotModel> PlinkoMachineCore::SlotModelsFor(int32_t riskIndex) const {
  return board_model_ ? board_model_->GetSlotsByRisk(riskIndex) : std::vector<SlotModel>{};
}

// Gives no thresholds for a risk outside the list, unlike ChanceItem::GetSlotByRisk, which falls
// back to the first slot.
std::optional<std::vector<float>> PlinkoMachineCore::ThresholdsFor(int32_t riskIndex) const {
  if (!board_model_ || !board_model_->SlotColorThresholds) return std::nullopt;
  const auto& perRisk = *board_model_->SlotColorThresholds;
  if (riskIndex < 0 || static_cast<size_t>(riskIndex) >= perRisk.size()) return std::nullopt;
  return perRisk[static_cast<size_t>(riskIndex)];
}

// Relies on the pool listing active pegs in the order GenerateBoard took them, row by row. With 3
// pegs at the top, row 2 starts at peg 7 and needs 12 active pegs; while the board is still being
// laid, a row that is not complete yet gives an empty list.
std::vector<Peg*> PlinkoMachineCore::GetPegsInRow(int32_t row) const {
  if (row < 0 || row >= row_count_ || !peg_pool_) return {};
  const std::vector<Peg*> active = peg_pool_->GetActiveObjects();
  const size_t first = static_cast<size_t>(PegBoardUtils::CalculatePegCount(StartPegCount, row));
  const size_t count = static_cast<size_t>(row + StartPegCount);
  if (first + count > active.size()) return {};
  return std::vector<Peg*>(active.begin() + static_cast<std::ptrdiff_t>(first),
                           active.begin() + static_cast<std::ptrdiff_t>(first + count));
}

// Uses the current row_count_, so that must be set first. A container 960 wide with 8 rows and 3
// top pegs gives 960 / 9, about 106.7, between neighbours.
engine::Vector2 PlinkoMachineCore::CalculateSpacing() const {
  if (!boardContainer) return {};
  return PegBoardUtils::CalculateSpacing(StartPegCount, row_count_, *boardContainer);
}

// ---- lifecycle

void PlinkoMachineCore::Awake() { BasePlinkoMachine::Awake(); }

void PlinkoMachineCore::OnEnable() {
  enabled_subscriptions_.Add(Subscribe<PlinkoPlayEvent>(&PlinkoMachineCore::OnPlay));
  if (engine::Event<>* complete = SpawnerCompleteEvent())
    enabled_subscriptions_.Add(complete->Subscribe([this] { OnGameComplete(); }));
}

void PlinkoMachineCore::OnDisable() {
  // Dropping the handle matters for Setup: a half-laid board then counts as neither built nor in
  // progress, so the same row count starts a new routine instead of waiting for one that has
  // stopped.
  enabled_subscriptions_.Clear();
  // The engine stops the board routine with the behaviour; a later Setup starts it again.
  setup_routine_.reset();
}

void PlinkoMachineCore::OnDestroy() {
  // Cancels the token handed to StartSpawns by the latest play.
  if (cts_) cts_->Cancel();
  cts_.reset();
}

// ---- path data

engine::Task<void> PlinkoMachineCore::LoadAsync() {
  // A call during a load, or once path data is present, does nothing.
  if (is_loading_ || row_data_wrapper_) co_return;
  is_loading_ = true;
  std::shared_ptr<const RowDataWrapper> wrapper;
  try {
    auto load = LoadRecordedPathsAsync(DestroyToken());
    wrapper = co_await load;
  } catch (const engine::OperationCanceled&) {
    co_return;
  }
  is_loading_ = false;
  // NOTE: a failed load (logged by the loader) leaves the machine not ready for the rest of the run.
  if (wrapper) SetPathData(std::move(wrapper));
}

void PlinkoMachineCore::SetPathData(std::shared_ptr<const RowDataWrapper> wrapper) {
  row_data_wrapper_ = std::move(wrapper);
  // The check runs before the ready message, so paths_fault_ already reflects the new data.
  CheckPaths();
  FireIfMachineReady();
}

void PlinkoMachineCore::CheckPaths() {
  std::string fault;
  // Needs both the data and a finished board; until then the fault is simply cleared. SetPathData
  // and GenerateBoard both call this, so whichever comes last does the real check.
  if (row_data_wrapper_ && is_board_generated_) {
    // Slots run from 0 to row_count_ inclusive, one more than the rows: 8 rows have slots 0 to 8.
    // The first check also builds the path index, ahead of the first play.
    for (int32_t slot = 0; slot <= row_count_ && fault.empty(); ++slot)
      if (!PickPath(slot)) fault = Format("No recorded path for slot {0} of {1} rows", {slot, row_count_});
  }
  // The same fault found again is not logged twice in a row.
  if (!fault.empty() && fault != paths_fault_) engine::Debug::LogError(fault + "; the board does not play");
  paths_fault_ = std::move(fault);
}

// The result points into row_data_wrapper_, so it is valid while that data is held; ChipArgsFrom
// ties the two together. Null means no data, no entry for the slot or an empty path.
const std::vector<engine::Vector2>* PlinkoMachineCore::PickPath(int32_t slot) const {
  if (!row_data_wrapper_ || !row_data_wrapper_->RowData) return nullptr;
  // The index belongs to one data object and one row count, and is rebuilt when either differs.
  if (!path_index_.IsFor(row_data_wrapper_.get(), row_count_)) path_index_.Build(row_data_wrapper_, row_count_);
  // An entry of the slot, then one of its paths, each drawn uniformly; a choice allocates nothing.
  const std::span<const game::PathData* const> candidates = path_index_.EntriesFor(slot);
  if (candidates.empty()) return nullptr;
  // Two-stage drawing weights entries equally, not paths: with one entry of two paths and one of a
  // single path, the chances are 1/4, 1/4 and 1/2.
  const game::PathData* chosen = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  if (chosen->Paths.empty()) return nullptr;
  const auto& paths = chosen->Paths;
  const auto& points = paths[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(paths.size())))].Points;
  return points.empty() ? nullptr : &points;
}

// ---- set-up and the board routine

void PlinkoMachineCore::Setup(std::shared_ptr<const PlinkoModel> plinkoModel, const PlinkoBoardModel& boardModel,
                              int32_t boardIndex, int32_t riskIndex) {
  // A model that cannot be played is refused here, before any play: the machine stays not ready. The
  // whole model when it carries its boards (as the configuration loads it), else the board given.
  std::optional<std::string> found;
  if (plinkoModel && plinkoModel->BoardModels && !plinkoModel->BoardModels->empty()) found = FindPlinkoModelFault(*plinkoModel);
  else if (plinkoModel) found = FindPlinkoSamplingFault(*plinkoModel);
  // A negative board index is checked as board 0, but selected_board_index_ later stores it
  // unchanged.
  if (!found) found = FindPlinkoBoardFault(boardModel, static_cast<size_t>(std::max(boardIndex, 0)));
  std::string fault = found.value_or("");
  if (!fault.empty()) engine::Debug::LogError(fault);
  model_fault_ = std::move(fault);
  if (!model_fault_.empty()) {
    // Stops a board in progress and clears the built flag, so the next accepted model lays a fresh
    // board even for the same row count. The previous model and indexes stay stored.
    if (setup_routine_) StopRoutine(*setup_routine_);
    setup_routine_.reset();
    is_board_generated_ = false;
    return;
  }
  plinko_model_ = std::move(plinkoModel);
  board_model_ = boardModel;
  selected_board_index_ = boardIndex;
  risk_index_ = riskIndex;
  const int32_t rowCount = RowCountForSlots(static_cast<int32_t>(board_model_->GetSlotsByRisk(riskIndex).size()));
  // A board still being built for the same rows goes on; it lays the slots out for the risk then in force.
  if (rowCount == row_count_ && (is_board_generated_ || setup_routine_)) {
    UpdateMultipliersWith(riskIndex);
    FireIfMachineReady();
    return;
  }
  StartBoardRoutine();
}

void PlinkoMachineCore::StartBoardRoutine() {
  if (setup_routine_) StopRoutine(*setup_routine_);
  setup_routine_.reset();
  // Cleared before the start, because the routine can run to its end inside StartRoutine and set
  // the flag itself.
  is_board_generated_ = false;
  const engine::RoutineHandle handle =
      StartRoutine([this](engine::CancellationToken token) { return GenerateBoard(std::move(token)); });
  // NOTE: a board without pegs ends the routine inside StartRoutine; a handle of an ended routine is
  // harmless to stop.
  setup_routine_ = handle;
}

engine::Task<void> PlinkoMachineCore::GenerateBoard(engine::CancellationToken token) {
  is_board_generated_ = false;
  // The pool is made once and kept; later boards return the old pegs to it and take them again.
  if (!peg_pool_ && boardContainer) peg_pool_.emplace(peg, boardContainer.get(), 0, kMaxPegCount, true);
  if (peg_pool_) peg_pool_->ResetPool();
  if (!board_model_) co_return;
  const float pegRadius = board_model_->PegRadius;
  // Comes before the spacing, the distribution and the peg positions, which all use row_count_.
  row_count_ = RowCountForSlots(static_cast<int32_t>(SlotModelsFor(risk_index_).size()));
  const engine::Vector2 spacing = CalculateSpacing();
  h_spacing_ = spacing.x;
  v_spacing_ = spacing.y;
  UpdateDistribution();

  for (int32_t row = 0; row < row_count_; ++row) {
    for (int32_t index = 0; index < row + StartPegCount; ++index) {
      if (Peg* made = peg_pool_ ? peg_pool_->GetObject() : nullptr)
        made->Setup({pegRadius, pegRadius}, PegBoardUtils::PegPosition(row, index, spacing, row_count_, StartPegCount), 0);
      // One peg per frame: 8 rows starting at 3 pegs take 52 frames. The risk may change
      // meanwhile, so the slots below read risk_index_ afresh.
      auto frame = engine::NextFrame(token);
      co_await frame;
    }
  }

  SetupSpawner(StartPegCount, pegRadius, h_spacing_);
  if (slotController)
    slotController->Setup(row_count_ + 2, h_spacing_, pegRadius, SlotModelsFor(risk_index_), ThresholdsFor(risk_index_));
  SetupBonusItems(StartPegCount, row_count_, h_spacing_, v_spacing_, selected_board_index_);
  if (plinko_model_ && plinko_model_->ChipEffectsEnabled && effectZoneController && slotController) {
    auto frame = engine::NextFrame(token);
    co_await frame;
    effectZoneController->CreateZones(slotController->SpawnedSlots());
  }
  // Set before CheckPaths, which ignores a board that is not marked as built.
  is_board_generated_ = true;
  setup_routine_.reset();
  CheckPaths();
  FireIfMachineReady();
}

void PlinkoMachineCore::SetupBonusItems(int32_t startPegCount, int32_t rowCount, float hSpacing, float vSpacing,
                                        int32_t boardIndex) {
  if (BonusItemController* bonus = bonusItemController.get()) bonus->Setup(startPegCount, rowCount, hSpacing, vSpacing, boardIndex);
}

void PlinkoMachineCore::UpdateMultipliersWith(int32_t riskIndex) {
  // Stored first, because UpdateDistribution builds the key and the weights from it.
  risk_index_ = riskIndex;
  if (slotController) slotController->UpdateMultipliersWith(SlotModelsFor(riskIndex), ThresholdsFor(riskIndex));
  UpdateDistribution();
}

// ---- landing weights

void PlinkoMachineCore::UpdateDistribution() {
  WriteDistributionKey(distribution_key_, board_model_, selected_board_index_, risk_index_);
  if (!board_model_) return;
  // With win percentages, a spent allowance refreshes the samplers before the new weights are
  // added.
  if (PlinkoLandingWeights::HasWinPercentages(*board_model_) && remaining_chip_to_update_dist_ < 1)
    distribution_.Refresh("");
  // Without an account the play count is taken as 0.
  const int64_t totalPlayCount = Account() ? Account()->TotalPlayCount() : 0;
  PlinkoLandingWeights& chosen = chosen_weights_;
  if (!PlinkoLandingWeights::ChooseInto(*board_model_, selected_board_index_, risk_index_, row_count_, totalPlayCount,
                                        chosen)) {
    engine::Debug::LogError(Format("No landing weights for board {0}, risk {1} at {2} plays",
                                   {selected_board_index_, risk_index_, totalPlayCount}));
    return;
  }
  // The number of chips these weights are meant for; NextPlayChipArgs counts it down.
  remaining_chip_to_update_dist_ = chosen.allowance;
  const int32_t factor = plinko_model_ ? plinko_model_->SampleFactor : 1;
  const int32_t threshold = plinko_model_ ? plinko_model_->SampleSaveThreshold : 1;
  try {
    distribution_.AddDistribution(chosen.weights, factor * chosen.sampleCount, chosen.key, threshold);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

// ---- play

void PlinkoMachineCore::OnPlay(const PlinkoPlayEvent& e) {
  // The previous play's token is cancelled before the new source replaces it.
  if (cts_) cts_->Cancel();
  cts_.emplace();
  // Checked once per play, not per chip. With an allowance of 10, a play of 15 chips keeps its
  // sampler throughout and leaves -5, and the next play updates the weights.
  if (remaining_chip_to_update_dist_ <= 0) UpdateDistribution();
  // The key stays the same for the whole batch: its sampler is looked up once.
  PlayStart play{distribution_.Find(distribution_key_), e.Bet, 0};
  StartSpawns(std::max<int32_t>(e.ChipCount, 0), play, cts_->Token());
  // NOTE: a play none of whose chips could start (logged) has no drop loop to report its end; it ends
  // here, so the screen does not stay in a round that never finishes.
  if (play.started == 0) OnGameComplete();
}

std::optional<DeterministicChipArgs> PlinkoMachineCore::NextPlayChipArgs(PlayStart& play) {
  std::optional<DeterministicChipArgs> args = ChipArgsFrom(play.sampler);
  // Counted even when no arguments come back, so a failed draw also uses up allowance.
  --remaining_chip_to_update_dist_;
  if (!args) return std::nullopt;
  args->Bet = play.bet;
  ++play.started;
  return args;
}

// Draws like a play chip, but sets no bet and leaves the allowance and the started count alone.
std::optional<DeterministicChipArgs> PlinkoMachineCore::GetDefaultChipArgs() {
  return ChipArgsFrom(distribution_.Find(distribution_key_));
}

// The slot is drawn first and a path to it second, so the outcome is settled before the chip
// drops. A failure in either step is logged and gives no arguments.
std::optional<DeterministicChipArgs> PlinkoMachineCore::ChipArgsFrom(CachedRandomDistribution* sampler) {
  int32_t slot = 0;
  try {
    // Without a sampler the keyed draw reports the missing key.
    slot = sampler ? sampler->GetValue() : distribution_.GetValue(distribution_key_);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    return std::nullopt;
  }
  const std::vector<engine::Vector2>* points = PickPath(slot);
  if (!points || points->empty()) {
    engine::Debug::LogError(Format("No recorded path for slot {0} of {1} rows", {slot, row_count_}));
    return std::nullopt;
  }
  // The path is handed out as a pointer into the recorded data that keeps the data alive: nothing copied.
  return DeterministicChipArgs(1, kPlayChipSpawnDelay, board_model_ ? board_model_->ChipRadius : 0,
                               DeterministicChipArgs::PathPtr(row_data_wrapper_, points));
}

void PlinkoMachineCore::OnGameComplete() {
  // While the spawner still runs, the end of the round is not announced.
  if (!IsSpawnerRunning()) Raise(PlinkoCompletedEvent{});
}

void PlinkoMachineCore::FireIfMachineReady() {
  // Can be raised more than once: a Setup that keeps the row count offers the message again for a
  // board already built.
  if (IsReadyToUse()) Raise(PlinkoMachineReadyEvent{});
}

}  // namespace tovak::game
