#pragma once
// The control panel of the three cell games and its multiplier strip. MineGameControlGroup is the common
// panel (bets, board and risk options, play button) with a payout button in three states and its amount,
// the board's gem and mine counts and the strip. HitController is the strip: one HitItem per gem count that
// has a multiplier, lit as the player reveals gems (the machine builds and advances it). Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/mainmenu/hit_history.h"

namespace tovak::game {

// A cell-game payout: bet x multiplier multiplied in 32-bit floating point, rounded to the nearest whole
// number with halves to even; 0 for a product that is not above 0, capped at the 64-bit range.
int64_t CellGameReward(int64_t bet, float multiplier);

class HitItem;

struct HitItemArgs {
  int32_t Hit = 0;  // the gem number shown
  float Multiplier = 0;
  bool IsNextExist = false;
};
struct HitItemAchievementArgs {};

class HitItem : public BaseGameHistoryItem<HitItemArgs, HitItemAchievementArgs> {
 public:
  using Args = HitItemArgs;
  using AchievementArgs = HitItemAchievementArgs;
  static constexpr float kColorSeconds = 0.25f;

  // ---- layout data
  engine::Ref<engine::Text> hitCountText;
  engine::Ref<engine::Text> multiplierText;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Image> arrow;  // to the next item; may be absent
  engine::Color notActiveColor{0.35f, 0.32f, 0.5f, 1};
  engine::Color boxActiveColor{0.3f, 0.8f, 0.4f, 1};
  engine::Color arrowActiveColor{0.95f, 0.8f, 0.2f, 1};

  float Multiplier() const { return multiplier_; }
  bool IsAchieved() const { return achieved_; }
  engine::GameObject* ArrowRoot() const { return arrow ? arrow->gameObject() : nullptr; }

  void Setup(const Args& args) override;
  void MarkAchieved(const AchievementArgs& args) override;
  void MarkSkipped() override;
  void ResetItem() override;

 protected:
  void OnDestroy() override;

 private:
  float multiplier_ = 0;
  bool achieved_ = false;
  std::vector<engine::Tween> tweens_;
};

struct HitControllerArgs {
  std::vector<float> Multipliers;
};

class HitController : public BaseGameHistoryController<HitControllerArgs, HitItem, HitItemArgs, HitItemAchievementArgs> {
 public:
  using Args = HitControllerArgs;
  // One item per multiplier above 0 (Hit = index + 1), registered under its index; then the items reset.
  void CreateItems(const Args& args) override;
};

class MineGameControlGroup : public GameControlGroup {
 public:
  enum class PayoutState : int32_t { NotPlaying = 0, Ready = 1, Awaiting = 2 };
  static constexpr const char* kTakeKey = "MINE.TAKE";

  // ---- layout data
  engine::Ref<HitController> hitController;  // may be absent
  engine::Ref<engine::Text> gemCountText;
  engine::Ref<engine::Text> mineCountText;
  engine::Ref<engine::Text> keyCountText;
  engine::Ref<engine::RectTransform> keyIconTransform;
  StateBy<PayoutState, engine::GameObject> payoutState;
  engine::Ref<engine::Text> payoutAmountText;
  engine::Ref<engine::Text> payoutAmountTextDisabled;
  engine::Ref<engine::Button> payoutButton;

  HitController* GetHitController() const { return hitController.get(); }
  engine::RectTransform* KeyIconTransform() const { return keyIconTransform.get(); }
  PayoutState CurrentPayoutState() const { return payoutState.State(); }

  // The state (NotPlaying, Ready, Awaiting); with a multiplier, the amount "MINE.TAKE" shows: 0 unless
  // canPayout, else CellGameReward(current bet, multiplier). The payout button takes taps only when Ready.
  void UpdatePayoutButton(bool gameInProgress, bool canPayout, std::optional<float> multiplier = std::nullopt);
  // The counts as plain decimal integers.
  void UpdateBoardInfo(int32_t gemCount, int32_t bombCount);
};

}  // namespace tovak::game
