/*
 * Turns the bet pager's page reports into the selected bet, its caption, an event and, from the
 * first locked index on, an unlock offer. Button clicks only move the pager; the selection changes
 * when the pager reports back, so clicks and UpdateBets both end in OnBetIndexChanged. Accepting
 * the offer raises a player-data request, and hearing that request refreshes the buttons. Page
 * reports and data events are heard only between OnEnable and OnDisable.
 */
#include "game/mainmenu/game_control_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/shell/widgets/shell_sorting_layers.h"

namespace tovak::game {

int64_t GameControlGroup::CurrentBet() const {
  if (selected_bet_index_ < 0 || static_cast<size_t>(selected_bet_index_) >= bets_.size()) return 0;
  return bets_[static_cast<size_t>(selected_bet_index_)];
}

// The click subscriptions are made here once, while those of OnEnable are renewed at each
// enabling. The pager is looked up at each click, so without one a click does nothing.
void GameControlGroup::Awake() {
  TovakBehaviour::Awake();
  if (prevBetButton)
    prev_click_ = prevBetButton->onClick.Subscribe([this] {
      if (PagingController* pager = betSelector.get()) pager->Previous();
    });
  if (nextBetButton)
    next_click_ = nextBetButton->onClick.Subscribe([this] {
      if (PagingController* pager = betSelector.get()) pager->Next();
    });
}

void GameControlGroup::OnEnable() {
  if (PagingController* pager = betSelector.get())
    subscriptions_.Add(pager->OnPageChanged.Subscribe({this, &GameControlGroup::OnBetIndexChanged}));
  subscriptions_.Add(Subscribe<PlayerDataUpdateRequestEvent>(&GameControlGroup::OnPlayerDataUpdated));
}

void GameControlGroup::OnDisable() { subscriptions_.Clear(); }

void GameControlGroup::UpdateBets(std::vector<int64_t> bets, int32_t rewardedBetStartingIndex, int32_t selectedIndex) {
  // Stored before the pager's Setup, because the page report it causes makes OnBetIndexChanged
  // read the new bets and the new start.
  bets_ = std::move(bets);
  rewarded_bet_starting_index_ = rewardedBetStartingIndex;
  if (PagingController* pager = betSelector.get())
    pager->Setup(static_cast<int32_t>(bets_.size()), PagingController::TransitionType::Limited, selectedIndex);
}

void GameControlGroup::UpdateSelections(int32_t riskCount, int32_t boardCount, std::vector<std::string> riskDescriptions,
                                        std::vector<std::string> boardDescriptions) {
  SelectionController* controller = selectionController.get();
  if (!controller) return;
  if (controller->Relationship() == SelectionRelationship::RiskDependentBoard)
    controller->ConfigureRisks(riskCount, std::move(riskDescriptions)).ConfigureBoards(boardCount, std::move(boardDescriptions));
  else
    controller->ConfigureBoards(boardCount, std::move(boardDescriptions)).ConfigureRisks(riskCount, std::move(riskDescriptions));
}

int64_t GameControlGroup::LockedBetIndex() const {
  const AccountViewModel* account = Account();
  // Without an account nothing counts as unlocked. With start 2 and one unlock the result is 3:
  // indices 0 to 2 are free and index 3 needs a video.
  const int64_t unlocked = account ? account->UnlockedBetIndex() : 0;
  return unlocked + rewarded_bet_starting_index_;
}

void GameControlGroup::UpdateButtonNavigationState() {
  const int64_t lastBet = std::max<int64_t>(0, static_cast<int64_t>(bets_.size()) - 1);
  // The first locked bet can still be paged to, because the offer appears there. With four bets
  // and start 65535 the limit is clamped to the last index, 3; an empty list gives 0, so at index
  // 0 the next button is off.
  const int64_t limit = std::clamp<int64_t>(LockedBetIndex(), 0, lastBet);
  if (engine::Button* button = prevBetButton.get()) button->interactable = selected_bet_index_ > 0;
  if (engine::Button* button = nextBetButton.get()) button->interactable = selected_bet_index_ < limit;
}

void GameControlGroup::OnBetIndexChanged(int32_t index) {
  selected_bet_index_ = index;
  UpdateButtonNavigationState();
  if (engine::Text* text = betText.get()) text->text = "<sprite name=\"gem\">" + std::to_string(CurrentBet());
  Raise(BetIndexChangedEvent(index));

  RewardedBetPopover* popover = rewardedBetPopover.get();
  if (!popover) return;
  // Paging below the locked index closes a showing offer with false, so that the reject callback
  // does not page back a second time.
  if (index >= LockedBetIndex()) ShowUnlockOffer();
  else if (popover->IsOnScreen()) popover->OnRejectButtonClicked(false);
}

void GameControlGroup::ShowUnlockOffer() {
  // NOTE: the popover keeps these callbacks past this showing; through the handle they do nothing once the
  // panel is gone.
  engine::Ref<GameControlGroup> self(this);
  std::vector<engine::Ref<engine::GameObject>> targets;
  if (PagingController* pager = betSelector.get()) targets.emplace_back(pager->gameObject());
  RegisterShellSortingLayers();
  rewardedBetPopover->Setup(RewardedBetPopover::RewardedBetPopoverArgs(
      [self] {
        if (GameControlGroup* panel = self.get()) panel->UnlockNextBet();
      },
      [self] {
        GameControlGroup* panel = self.get();
        if (PagingController* pager = panel ? panel->betSelector.get() : nullptr) pager->Previous();
      },
      kRewardedBetKey, std::to_string(CurrentBet()), std::move(targets), std::string(kPopoverSortingLayer), kPopoverSortingOrder));
}

void GameControlGroup::UnlockNextBet() {
  const AccountViewModel* account = Account();
  const int32_t unlocked = account ? account->UnlockedBetIndex() : 0;
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBetIndex), unlocked + 1));
}

void GameControlGroup::OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) {
  // The unlock count is read from the account again, not from the event. Only the buttons are
  // refreshed; the selection stays where it is.
  if (e.Key == PlayerDataKeys::LastUnlockedBetIndex) UpdateButtonNavigationState();
}

}  // namespace tovak::game
