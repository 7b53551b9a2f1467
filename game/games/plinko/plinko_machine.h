#pragma once
// The Plinko machine: the component that owns one board on the game screen. For the board and risk the
// main menu selects it lays out the pegs (one per frame), the slot row, the chip spawner and the effect
// zones; it keeps one stored landing-slot sampler per board and risk; and for every chip of a play it
// draws the landing slot first, picks a recorded path that ends there and hands it to the spawner, which
// replays it. It announces readiness (board built and paths loaded) and the end of every play.
//
// BasePlinkoMachine is what the menu sees; PlinkoMachineCore holds everything that does not depend on
// the spawner's type; BasePlinkoMachineOf<...> (plinko_machine_generic.h) binds a spawner kind, and
// plinko_machines.h names the concrete machines. Main thread only.
//
// Index: the menu's view; the shared machine (layout data, operations, board routine, landing weights,
// play, readiness).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/events/events.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/plinko/chip_args.h"
#include "game/games/plinko/effect_zone_controller.h"
#include "game/games/plinko/peg.h"
#include "game/games/plinko/plinko_events.h"
#include "game/games/plinko/plinko_machine_weights.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/plinko/recorded_path_index.h"
#include "game/games/plinko/row_data.h"
#include "game/games/plinko/slot_controller.h"
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

class BonusItemController;

class BasePlinkoMachine : public BaseMachine {
 public:
  // ---- layout data
  engine::Ref<SlotController> slotController;

  SlotController* GetSlotController() const { return slotController.get(); }

  virtual int32_t SlotCount() const = 0;
  // The board in force; null before the first Setup.
  virtual const PlinkoBoardModel* BoardModel() const = 0;
  // Loads the recorded paths once; the main menu starts it at application start.
  virtual engine::Task<void> LoadAsync() = 0;
  // Applies a board and risk: rebuilds the pegs when the row count changes, else only the multipliers.
  // The models are kept alive by the machine. Main thread, while the machine is active.
  virtual void Setup(std::shared_ptr<const PlinkoModel> plinkoModel, const PlinkoBoardModel& boardModel,
                     int32_t boardIndex, int32_t riskIndex) = 0;
  virtual void UpdateMultipliersWith(int32_t riskIndex) = 0;
  // The row's pegs left to right; empty for a row outside the board.
  virtual std::vector<Peg*> GetPegsInRow(int32_t row) const = 0;
  // (horizontal, vertical) peg spacing of the current rows in boardContainer.
  virtual engine::Vector2 CalculateSpacing() const = 0;
  // The board routine, one peg per frame; ends when the board is in place.
  virtual engine::Task<void> GenerateBoard(engine::CancellationToken token) = 0;
  // The next play chip: a recorded path that ends in a freshly drawn landing slot; none when the
  // configuration or the path data cannot give one (logged).
  virtual std::optional<DeterministicChipArgs> GetDefaultChipArgs() = 0;
};

class PlinkoMachineCore : public BasePlinkoMachine {
 public:
  static constexpr int32_t StartPegCount = 3;
  static constexpr int32_t kMaxPegCount = 500;

  // ---- layout data
  engine::Prefab<Peg> peg;
  engine::Ref<engine::RectTransform> boardContainer;
  engine::Ref<EffectZoneController> effectZoneController;  // may be absent
  engine::Ref<BonusItemController> bonusItemController;    // may be absent

  // The board is built, the paths are in, the model is playable and every slot of the board has a
  // recorded path: a play can always drop what it is paid for.
  bool IsReadyToUse() const override {
    return is_board_generated_ && row_data_wrapper_ != nullptr && model_fault_.empty() && paths_fault_.empty();
  }
  // Why the model in force or the path data cannot be played; empty when they can.
  const std::string& ModelFault() const { return model_fault_; }
  const std::string& PathsFault() const { return paths_fault_; }
  int32_t SlotCount() const override;
  const PlinkoBoardModel* BoardModel() const override { return board_model_ ? &*board_model_ : nullptr; }
  engine::Task<void> LoadAsync() override;
  void Setup(std::shared_ptr<const PlinkoModel> plinkoModel, const PlinkoBoardModel& boardModel, int32_t boardIndex,
             int32_t riskIndex) override;
  void UpdateMultipliersWith(int32_t riskIndex) override;
  std::vector<Peg*> GetPegsInRow(int32_t row) const override;
  engine::Vector2 CalculateSpacing() const override;
  engine::Task<void> GenerateBoard(engine::CancellationToken token) override;
  std::optional<DeterministicChipArgs> GetDefaultChipArgs() override;

  // ---- reads for the menu, the power-ups and tests
  int32_t RowCount() const { return row_count_; }
  int32_t RiskIndex() const { return risk_index_; }
  int32_t SelectedBoardIndex() const { return selected_board_index_; }
  bool IsBoardGenerated() const { return is_board_generated_; }
  int64_t RemainingChipsToUpdateDistribution() const { return remaining_chip_to_update_dist_; }
  float HorizontalSpacing() const { return h_spacing_; }
  float VerticalSpacing() const { return v_spacing_; }
  MultipleCachedRandomDistribution& Distribution() { return distribution_; }
  // The key GetDefaultChipArgs draws from for the current board and risk.
  std::string CurrentDistributionKey() const;
  const RowDataWrapper* PathData() const { return row_data_wrapper_.get(); }
  bool IsLoadingPathData() const { return is_loading_; }
  // Installs recorded paths as LoadAsync would (tests and tools); announces readiness when the board is
  // also in place.
  void SetPathData(std::shared_ptr<const RowDataWrapper> wrapper);
  // The row count of a board whose risk lists `slotCount` slots.
  static int32_t RowCountForSlots(int32_t slotCount);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- what the bound spawner kind supplies
  // Sets the spawner up for the board without waiting for it.
  virtual void SetupSpawner(int32_t startPegCount, float pegRadius, float spacing) = 0;
  // Every play chip is a request of its own for one chip, with this delay (seconds) after its drop.
  static constexpr float kPlayChipSpawnDelay = 0;

  // The play being started by OnPlay: its sampler, its bet and how many of its chips got arguments.
  struct PlayStart {
    CachedRandomDistribution* sampler = nullptr;
    int64_t bet = 0;
    int32_t started = 0;
  };
  // Makes the play's `count` one-chip drop requests with its token without waiting for them, each with the
  // arguments NextPlayChipArgs(play) gives when its turn comes; NextPlayChipArgs is called `count` times in
  // all, with a spawner or without, before this returns.
  virtual void StartSpawns(int32_t count, PlayStart& play, engine::CancellationToken token) = 0;
  // The spawner's completion event and whether it still runs.
  virtual engine::Event<>* SpawnerCompleteEvent() = 0;
  virtual bool IsSpawnerRunning() const = 0;

  // The bonus items' set-up on a new board (nothing without a bonus item controller).
  virtual void SetupBonusItems(int32_t startPegCount, int32_t rowCount, float hSpacing, float vSpacing, int32_t boardIndex);

  // Chooses the landing weights again and registers them with the sampler map.
  void UpdateDistribution();
  // Raises PlinkoMachineReadyEvent when the machine is ready.
  void FireIfMachineReady();
  // Checks that every slot of the board in place has a non-empty recorded path (logs the first gap once).
  void CheckPaths();
  void OnPlay(const PlinkoPlayEvent& e);
  // The next chip of the play being started: drawn from its sampler and carrying its bet; empty when the
  // draw has no path (logged).
  std::optional<DeterministicChipArgs> NextPlayChipArgs(PlayStart& play);
  void OnGameComplete();

  std::shared_ptr<const PlinkoModel> plinko_model_;
  std::optional<PlinkoBoardModel> board_model_;
  int32_t row_count_ = 0;
  float h_spacing_ = 0;
  float v_spacing_ = 0;
  int32_t selected_board_index_ = 0;
  int32_t risk_index_ = 0;

 private:
  // The slots of the board at `riskIndex` and that risk's colour thresholds.
  std::vector<SlotModel> SlotModelsFor(int32_t riskIndex) const;
  std::optional<std::vector<float>> ThresholdsFor(int32_t riskIndex) const;
  // The points of a recorded path of the current row count that ends in `slot`; null when there is none.
  const std::vector<engine::Vector2>* PickPath(int32_t slot) const;
  // The next play chip drawn from `sampler`, the sampler of the current key (null when there is none).
  std::optional<DeterministicChipArgs> ChipArgsFrom(CachedRandomDistribution* sampler);
  void StartBoardRoutine();

  MultipleCachedRandomDistribution distribution_;
  std::shared_ptr<const RowDataWrapper> row_data_wrapper_;
  // The paths of the current row count by slot; made again when the data or the row count changes.
  mutable RecordedPathIndex path_index_;
  bool is_board_generated_ = false;
  int64_t remaining_chip_to_update_dist_ = 0;
  std::optional<engine::CancellationTokenSource> cts_;
  std::optional<engine::RoutineHandle> setup_routine_;
  std::optional<ObjectPool<Peg>> peg_pool_;
  engine::SubscriptionSet enabled_subscriptions_;
  bool is_loading_ = false;
  std::string model_fault_;
  std::string paths_fault_;
  std::string distribution_key_;  // CurrentDistributionKey, kept: a chip's draw builds no text
  PlinkoLandingWeights chosen_weights_;  // the weights last chosen, kept: a re-choice copies into it
};

}  // namespace tovak::game
