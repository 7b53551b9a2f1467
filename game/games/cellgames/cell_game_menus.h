#pragma once
// The three cell-game screens on the cell-game menu base (cell_game_menu.h):
// - MineMenu with MineKeyManager: risks are grid sizes, boards mine counts; gem reveals may drop
//   lucky-chest keys, and the board's required keys in one round open the lucky chest.
// - ThimbleMenu: boards are cup counts, risks ball counts with their multiplier; the board area moves to
//   its in-game place for the shuffle. A round without a ball found multiplies by 0.
// - ClassicTowerMenu: boards are tower heights, risks up to five; a tap on a bottom-row slot starts a
//   round (the tap is its first pick) and the first-step tutorial runs only in rounds the play button
//   started.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/games/cellgames/cell_game_machines.h"
#include "game/games/cellgames/cell_game_menu.h"
#include "game/identity/identity_events.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"

namespace tovak::game {

class MineKeyManager : public TovakBehaviour {
 public:
  static constexpr const char* kNotCollectedKey = "KEY.NOT_COLLECTED";

  // ---- layout data
  engine::Ref<engine::Text> keyCountText;
  engine::Ref<engine::RectTransform> keyIconTransform;
  engine::Ref<engine::RectTransform> chestKeyPoint;
  engine::Ref<FloatingPopupEffectCreator> effectCreator;  // may be absent: keys arrive at once
  engine::SpritePtr keyEffectSprite;
  engine::Ref<engine::GameObject> panel;  // the key panel; shown when keys are asked for

  int32_t CollectedKeyCount() const { return collected_; }
  int32_t TargetKeyCount() const { return target_; }
  bool IsCompleted() const { return collected_ >= target_; }

  void Setup(int32_t targetKeyCount, float keySpawnChance, std::function<void(bool)> onKeyCollectCompleted);
  // No key collected, the text refreshed, the panel shown exactly when keys are asked for.
  void Clear();
  void UpdateInfo();
  void SetCompleted();
  // A revealed gem may drop a key (sure when the remaining gems cannot cover the missing keys); once the
  // target is reached the keys fly to the chest and the chest opens.
  engine::Task<void> OnCellRevealed(Cell* cell, int32_t remainingGemReveals);
  // The key panel's tap.
  void OnKeyClicked();

 private:
  engine::Task<void> FlyKey(engine::Vector2 from, engine::RectTransform* to, EffectType effect);

  int32_t collected_ = 0;
  int32_t target_ = 0;
  float key_chance_ = 0;
  std::function<void(bool)> on_key_collect_completed_;
};

class MineMenu : public BaseCellGameMenu<MineModel, MineSegmentModel, MineMachine> {
 public:
  // ---- layout data
  engine::Ref<MineMachine> machine;
  engine::Ref<MineKeyManager> keyManager;

  MineMachine* Machine() const override { return machine.get(); }
  int32_t RiskOptionCount() const override;
  std::vector<std::string> RiskOptionDescriptions() const override { return CreateRiskDescriptions(); }
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  // Each risk's grid as "{columns}x{rows}" (25 cells 5x5, 24 cells 6x4).
  std::vector<std::string> CreateRiskDescriptions() const;
  static std::string GridDescription(int32_t cellCount);
  float GetMultiplier(int32_t reveals) const override;
  void UpdateBoard() override;
  // The lucky chest: the "menu_opened" report, then the chest.
  static void OpenLuckyChest(bool byUserClick);
  // The board-feature reset: the highest unlocked board back to the first, and the first board selected.
  void ProcessBoardFeatureResetting() override;

 protected:
  bool IsSelectionOnBoard() const override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void OnGameStarted() override;
  void OnCellRevealed(Cell* cell, HitItem* hit, int32_t reveals) override;
  void OnPostCompletion(bool segmentChanged) override;

 private:
  const MineRiskModel* SelectedRisk() const;
  const MineBoard* SelectedBoard() const;
  void UpdateBoardInfo();
  engine::Task<void> RevealedAsync(engine::Ref<Cell> cell, engine::Ref<HitItem> hit);
  void OnLuckyChest(const LuckyChestEvent& e);

  engine::SubscriptionSet mine_subscriptions_;
};

class ThimbleMenu : public BaseCellGameMenu<ThimbleModel, ThimbleSegmentModel, ThimbleMachine> {
 public:
  static constexpr const char* kBallKey = "THIMBLES.BALL";

  // ---- layout data
  engine::Ref<ThimbleMachine> machine;
  engine::Ref<engine::RectTransform> boardArea;  // moved between its betting and in-game places
  engine::Vector2 bettingPosition{0, 0};
  engine::Vector2 inGamePosition{0, 0};
  StateBy<Consts::ControlGroupState, engine::GameObject> gameStater;
  engine::Ref<engine::Text> infoText;

  ThimbleMachine* Machine() const override { return machine.get(); }
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  int32_t RiskOptionCount() const override;
  // "{balls} {ball word}\n{multiplier:F1}x" per risk of the selected board.
  std::vector<std::string> RiskOptionDescriptions() const override;
  const ThimbleRiskModel* CurrentBoard() const;
  // The board's multiplier once the ball was found (reveals above 0), else 0.
  float GetMultiplier(int32_t reveals) const override;
  void UpdateBoard() override;

 protected:
  bool IsSelectionOnBoard() const override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnGameStarted() override;
  void OnPostCompletion(bool segmentChanged) override;

 private:
  void UpdateInfoText();
  engine::Task<void> MoveBoard(bool inGame);
  // The base's round start once the board is in its in-game place.
  static engine::Task<void> StartAfterMove(engine::Ref<ThimbleMenu> menu);
  engine::Tween board_move_;
};

class ClassicTowerMenu : public BaseCellGameMenu<ClassicTowerModel, ClassicTowerSegmentModel, ClassicTowerMachine> {
 public:
  // ---- layout data
  engine::Ref<ClassicTowerMachine> machine;

  ClassicTowerMachine* Machine() const override { return machine.get(); }
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  int32_t RiskOptionCount() const override;
  std::vector<std::string> RiskOptionDescriptions() const override { return CreateRiskDescriptions(); }
  // LOW, MEDIUM, HIGH, EXTREME, CRAZY: the first RiskOptionCount, localised.
  std::vector<std::string> CreateRiskDescriptions() const;
  float GetMultiplier(int32_t reveals) const override;
  std::function<bool()> GetConditionFor(TutorialType tutorialType) override;
  bool IsStartedByCellClick() const { return started_by_cell_click_; }
  void UpdateBoard() override;
  // The board-feature reset: the highest unlocked board and risk back to the first, both selected.
  void ProcessBoardFeatureResetting() override;

 protected:
  bool IsSelectionOnBoard() const override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnCellClicked(Cell* cell, int32_t reveals) override;
  void OnCellRevealed(Cell* cell, HitItem* hit, int32_t reveals) override;
  void OnBoardCompleted(const MineBoardCompletedEvent& e) override;
  void OnPostCompletion(bool segmentChanged) override;

 private:
  const ClassicTowerBoardModel* SelectedTower() const;
  bool started_by_cell_click_ = false;
};

}  // namespace tovak::game
