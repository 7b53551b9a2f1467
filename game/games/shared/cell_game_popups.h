#pragma once
// The popups that finish a cell-game round, which Hi-Lo and Tower Block show too:
// - MineRewardCollect: the reward-collect popup whose reward text also shows the round's multiplier,
//   shown with MineRewardCollect::Args.
// - MineFailMenu: after a lost round that had reached a positive win, the offer to win it back for a
//   rewarded video; the watched video pays the win at once (place Rewarded), so a kill cannot lose it,
//   and the reward-collect popup then shows it.
// RegisterCellGamePopupLayouts lays both over the shell's templates for the run. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/game_module.h"
#include "game/mainmenu/reclaim_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

class MineRewardCollect : public RewardCollect {
 public:
  class Args : public RewardCollect::Args {
   public:
    Args(float multiplier, std::vector<ProductItem> rewards, ItemList adRewards, EconomyPlace place)
        : RewardCollect::Args(std::move(rewards), std::move(adRewards), place), multiplier_(multiplier) {}
    // The base arguments as they are (RewardCollect::Args::Shown for a win already paid), plus the multiplier.
    Args(float multiplier, RewardCollect::Args base) : RewardCollect::Args(std::move(base)), multiplier_(multiplier) {}
    float Multiplier() const { return multiplier_; }

   private:
    float multiplier_;
  };

  // Opens the popup over the current menu with these arguments.
  static void Show(std::shared_ptr<const Args> args);

  // "<size=%150>{gem}</size>\n<color=#efc944>{amount}</color>" and, for MineRewardCollect::Args, the
  // line "\n<size=%50>x{multiplier}</size>".
  static std::string RewardText(int64_t amount, const RewardCollect::Args* args);

 protected:
  void SetRewardText(int64_t amount) override;
};

class MineFailMenu : public BaseReclaimMenu {
 public:
  static constexpr const char* kDescriptionKey = "MINE.LOSS_RECLAIM.DESCRIPTION";

  // ---- layout data
  engine::Ref<engine::Text> rewardText;

  MenuType GetMenuType() const override { return MenuType::MineFail; }
  std::string DescriptionKey() const override { return kDescriptionKey; }
  // The base's return and ReclaimEvent, then the reclaimed win in the reward-collect popup.
  void OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) override;

  // The gem sprite, a blank and the abbreviated reward; empty for a reward of 0 or less.
  static std::string RewardLine(int64_t reward);

 protected:
  void OnAfterShow(const MenuParameter& param) override;
};

// The reclaim popup's video place, "mine_reclaim_rewarded": a module that shows the popup lists it.
inline constexpr AdPlaces kCellGameReclaimPlace = static_cast<AdPlaces>(17);
inline constexpr const char* kCellGameReclaimPlaceName = "mine_reclaim_rewarded";

// The two layouts (MineRewardCollect as the reward-collect popup, MineFailMenu); a module lists them with
// its menu layouts.
std::vector<GameMenuLayout> CellGamePopupLayouts();

}  // namespace tovak::game
