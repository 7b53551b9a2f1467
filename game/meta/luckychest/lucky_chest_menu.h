#pragma once
// LuckyChestMenu: drops a closed chest onto the screen; a watched rewarded video of "lucky_chest_rewarded"
// that its own button asked for opens it on the next reward of the lucky-chest configuration
// ("lucky_chest_model": the segment of the player's gem balance, at the position after the last chest
// opened, "llci"), which the player collects.
//
// An opened chest is paid exactly once, as it opens: its gems and its index in one save, so what the open
// shows is on disk however the show ends (collected, left, the application quitting or killed).
// Main thread only.

#include <optional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/events/products.h"
#include "game/services/ads/ad_events.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

enum class ChestState : int32_t { Closed = 0, Open = 1 };

class LuckyChestMenu : public BaseMenu {
 public:
  static constexpr const char* Gem = "<sprite name=\"gem\">";
  static constexpr float kDropHeight = 1000;

  // ---- layout data
  engine::Ref<engine::Transform> ray;
  engine::Ref<engine::RectTransform> chestContainer;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<BaseRewardedVideoBtn> rewardedButton;
  StateBy<ChestState, engine::GameObject> chestStates;

  MenuType GetMenuType() const override { return MenuType::LuckyChest; }

  // The reward of the opened chest until it is paid.
  const std::optional<ProductItem>& CurrentReward() const { return current_reward_; }
  bool IsClaimed() const { return is_claimed_; }
  // The running drop or open animation (empty when none).
  const engine::Sequence& ChestAnimation() const { return chest_animation_; }

  // The collect button's handler: pays the opened chest and returns.
  void Collect();
  // Pays an opened chest first; otherwise reports whether one was collected and returns, once; while
  // another menu is on top it does nothing.
  void ReturnPreviousMenu() override;

 protected:
  void Awake() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  // Pays the opened chest: the gems, the next index, the collect message; nothing when none is open.
  void PayOpenedChest();
  void OpenChest();
  void ResetChest();
  void PlayDrop();
  void PlayOpen();
  void ReplaceAnimation(engine::Sequence sequence);
  bool IsCurrentMenu() const;

  engine::Vector3 original_chest_scale_ = engine::Vector3::one();
  engine::Vector3 original_chest_position_;
  engine::Sequence chest_animation_;
  std::optional<ProductItem> current_reward_;
  bool is_claimed_ = false;
  engine::Subscription video_;
  engine::SubscriptionSet settlement_;
};

}  // namespace tovak::game
