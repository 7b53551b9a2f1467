#pragma once
// GameControlGroup: the control panel at the bottom of a game's main screen. It pages the bets (one page
// per bet, stopping at both ends), shows the selected bet, lets the player page one bet past the free ones
// where the rewarded-bet popover offers to unlock it with a video, and passes the board and risk options to
// its selection controller. It also holds what the main menu reads of it: its own panels to block during a
// round, the play-loading indicator and the click assist's provider. The main menu drives it: it activates
// the configured panel, then calls UpdateSelections and UpdateBets. Games may derive their own panel.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/mainmenu/rewarded_bet_popover.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/scrollviews/paging_controller.h"

namespace tovak::game {

// The main menu's provider of the click assist's targets; the panel only carries it for the main menu.
class MainMenuClickAssistProvider;

class GameControlGroup : public TovakBehaviour {
 public:
  static constexpr const char* kRewardedBetKey = "GALTRIP.REWARDED_BET";
  static constexpr int kPopoverSortingOrder = 5;

  // ---- layout data
  engine::Ref<PagingController> betSelector;
  engine::Ref<engine::Text> betText;
  engine::Ref<engine::Button> prevBetButton;  // steps the pager down
  engine::Ref<engine::Button> nextBetButton;  // steps the pager up
  engine::Ref<SelectionController> selectionController;
  std::vector<engine::Ref<engine::CanvasGroup>> blockWhilePlaying;  // added to the main menu's blocked panels
  engine::Ref<engine::GameObject> playLoading;
  engine::Ref<MainMenuClickAssistProvider> clickAssistProvider;  // may be absent
  engine::Ref<RewardedBetPopover> rewardedBetPopover;            // may be absent

  PagingController* BetSelector() const { return betSelector.get(); }
  // The selected bet; 0 while the selection is outside the bets (before the first UpdateBets).
  int64_t CurrentBet() const;
  int32_t SelectedBetIndex() const { return selected_bet_index_; }
  SelectionController* GetSelectionController() const { return selectionController.get(); }
  const std::vector<engine::Ref<engine::CanvasGroup>>& BlockWhilePlaying() const { return blockWhilePlaying; }
  engine::GameObject* PlayLoading() const { return playLoading.get(); }
  MainMenuClickAssistProvider* ClickAssistProvider() const { return clickAssistProvider.get(); }
  const std::vector<int64_t>& Bets() const { return bets_; }
  int32_t RewardedBetStartingIndex() const { return rewarded_bet_starting_index_; }

  // Offers `bets` (at least one) with bets below the unlocked count + rewardedBetStartingIndex free, and
  // pages to selectedIndex (at most the last bet); the page report reaches the panel only while it is
  // enabled. Main thread, by the main menu.
  void UpdateBets(std::vector<int64_t> bets, int32_t rewardedBetStartingIndex, int32_t selectedIndex);
  // Passes the options to the selection controller: the independent side first (risks first when boards
  // depend on risks). Main thread, by the main menu.
  void UpdateSelections(int32_t riskCount, int32_t boardCount, std::vector<std::string> riskDescriptions,
                        std::vector<std::string> boardDescriptions);
  // The previous button works above the first bet, the next one below the last bet the player may page to.
  void UpdateButtonNavigationState();

 protected:
  // Binds the previous and next buttons to the pager.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The pager's report of the page `index`: selection, caption, event, then the unlock offer.
  virtual void OnBetIndexChanged(int32_t index);

  std::vector<int64_t> bets_;
  int32_t rewarded_bet_starting_index_ = 0;
  int32_t selected_bet_index_ = 0;

 private:
  // The first index that needs a rewarded video; 64-bit, so a huge stored count or start cannot wrap.
  int64_t LockedBetIndex() const;
  void ShowUnlockOffer();
  void UnlockNextBet();
  void OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e);

  engine::Subscription prev_click_;
  engine::Subscription next_click_;
  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
