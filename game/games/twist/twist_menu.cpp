/*
 * Runs the Twist screen around its machine: it sets the machine up for the chosen segment, board
 * and risk, plays spins, pays what they earn and keeps the unfinished round in the store. A spin
 * goes from Play to HandlePlay, which awaits the machine, pays or owes instant rewards, settles
 * the bet, stores the round and refreshes the buttons. Payout and the rewind also change the rings
 * and store the round afterwards, so that the record follows them. The round's bet and the owed
 * instant reward are shared by these paths and are brought back by RestoreRound when the menu is
 * shown.
 */
#include "game/games/twist/twist_menu.h"

#include <algorithm>
#include <utility>

#include "engine/core/debug.h"
#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/number_utils.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/games/twist/twist_round_record.h"
#include "game/games/twist/twist_tutorials.h"
#include "game/identity/shell_hooks.h"
#include "game/mainmenu/reward_collect.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/config/game_configs.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {

// ---- the panel

std::string TwistGameControlGroup::PayoutText(int64_t amount, std::string_view key) {
  const std::string text = LocalizationUtils::GetLocalizedString(key);
  // Without an amount the icon stands in front of the text and no number is shown; an amount of 0
  // is never printed.
  if (amount <= 0) return "<sprite name=\"gem\">" + text;
  return text + " <sprite name=\"gem\">" + NumberUtils::ToAbbreviatedValue(amount);
}

void TwistGameControlGroup::SetButtons(int64_t allAmount, int64_t partialAmount, bool spinning, bool gameInProgress, bool setTexts) {
  // The order of the tests matters: a spin hides both buttons whatever the amounts are, and a
  // partial amount shows both without a look at the full one. Amounts of 400 and 200 give Both,
  // 100 and 0 give OnlyAll, 0 and 0 give Awaiting.
  payout_state_ = spinning            ? PayoutButtonState::Awaiting
                  : partialAmount > 0 ? PayoutButtonState::Both
                  : allAmount > 0     ? PayoutButtonState::OnlyAll
                                      : PayoutButtonState::Awaiting;
  if (engine::GameObject* all = allPayoutButton.get()) all->SetActive(payout_state_ != PayoutButtonState::Awaiting);
  if (engine::GameObject* partial = partialPayoutButton.get()) partial->SetActive(payout_state_ == PayoutButtonState::Both);
  control_state_ = gameInProgress ? ControlGroupState::InGame : ControlGroupState::Betting;
  // The states and the buttons' visibility are already updated here; without setTexts the labels
  // keep their former amounts.
  if (!setTexts) return;
  const std::string allText = PayoutText(allAmount, "TWIST.ALL_COLLECT");
  const std::string partialText = PayoutText(partialAmount, "TWIST.PARTIAL_COLLECT");
  for (auto& text : allPayoutTexts)
    if (text) text->text = allText;
  for (auto& text : partialPayoutTexts)
    if (text) text->text = partialText;
}

// ---- reads

float TwistMenu::RewardedClaimMultiplier() const {
  const auto model = MachineModel();
  return model ? model->RewardedMultiplier : 0;
}

int32_t TwistMenu::BoardOptionCount() const {
  const TwistSegmentModel* segment = CurrentSegment();
  return segment ? static_cast<int32_t>(segment->Boards.size()) : 1;
}

int32_t TwistMenu::RiskOptionCount() const {
  const TwistSegmentModel* segment = CurrentSegment();
  if (!segment || segment->Boards.empty()) return 1;
  // The selected board can lie outside a segment that has fewer boards, so it is clamped: index 4
  // with three boards reads board 2.
  const size_t board = static_cast<size_t>(std::clamp(SelectedBoardIndex(), 0, static_cast<int32_t>(segment->Boards.size()) - 1));
  return static_cast<int32_t>(segment->Boards[board].Risks.size());
}

// Describes each board by how many more steps its first ring has than that of the first board,
// taken from the first risk. First rings of 6, 8 and 5 steps give "0", "+2" and "-1". A board
// without risks or rings counts as 0 steps.
std::vector<std::string> TwistMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  const TwistSegmentModel* segment = CurrentSegment();
  if (!segment) return descriptions;
  auto firstRingSteps = [](const TwistBoardModel& board) {
    return board.Risks.empty() || board.Risks[0].Rings.empty() ? 0 : static_cast<int32_t>(board.Risks[0].Rings[0].Steps.size());
  };
  const int32_t base = segment->Boards.empty() ? 0 : firstRingSteps(segment->Boards[0]);
  for (const TwistBoardModel& board : segment->Boards) {
    const int32_t d = firstRingSteps(board) - base;
    descriptions.push_back((d > 0 ? "+" : "") + std::to_string(d));
  }
  return descriptions;
}

std::vector<int64_t> TwistMenu::LoadBets() {
  const auto model = MachineModel();
  return model ? model->Bets : std::vector<int64_t>{};
}

int32_t TwistMenu::DefaultBetIndex() const {
  const auto model = MachineModel();
  // An unfinished round keeps its bet. It is looked up by value, since its index may differ in
  // another list: a round bet of 50 in {10, 50, 100} gives 1. A bet no longer offered falls back
  // to the base menu's default.
  if (round_bet_ > 0 && model) {
    const auto found = std::find(model->Bets.begin(), model->Bets.end(), round_bet_);
    if (found != model->Bets.end()) return static_cast<int32_t>(found - model->Bets.begin());
  }
  return BaseMainMenuSegmented::DefaultBetIndex();
}

// Unlike RiskOptionCount this does not clamp: a selection outside the segment gives null, which
// callers must check. The pointer refers into the segment's own data and must not be kept beyond
// it.
const TwistRiskModel* TwistMenu::SelectedRisk() const {
  const TwistSegmentModel* segment = CurrentSegment();
  const int32_t board = SelectedBoardIndex(), risk = SelectedRiskIndex();
  if (!segment || board < 0 || static_cast<size_t>(board) >= segment->Boards.size()) return nullptr;
  const TwistBoardModel& chosen = segment->Boards[static_cast<size_t>(board)];
  if (risk < 0 || static_cast<size_t>(risk) >= chosen.Risks.size()) return nullptr;
  return &chosen.Risks[static_cast<size_t>(risk)];
}

int32_t TwistMenu::HyperDriveStepCount() const {
  const GameConfigs* configs = Configs();
  // At least 1, so that a spin under hyper drive never moves a ring by less than a plain one.
  return configs ? std::max(1, configs->HyperDriveModel().StepCount()) : 1;
}

// ---- the board

void TwistMenu::UpdateBoard() {
  BaseMainMenuSegmented::UpdateBoard();
  SetupCore();
  // Cleared after SetupCore, which reads the flag to decide whether the rings keep their
  // positions.
  segment_update_required_ = false;
}

void TwistMenu::SetupCore() {
  const auto model = MachineModel();
  const TwistSegmentModel* segment = CurrentSegment();
  if (!machine || !model || !segment) return;
  // NOTE: a new setup of the board the rings are on (a configuration update between two spins) keeps
  // their progress, as a segment change does: clearing it would take what the collect buttons showed.
  const bool sameBoard = machine->HasProgress() && machine->BoardIndex() == SelectedBoardIndex() && machine->RiskIndex() == SelectedRiskIndex();
  // Choosing another board or risk passes false unless a segment change is pending, so the rings
  // then start again.
  machine->Setup(model, *segment, SelectedBoardIndex(), SelectedRiskIndex(), segment_update_required_ || sameBoard);
  // Zero amounts hide both collect buttons. A caller whose rings still have progress has to call
  // UpdateState afterwards, as HandlePlay and RestoreRound do.
  if (TwistGameControlGroup* panel = ControlGroup()) panel->SetButtons(0, 0, false, machine->HasProgress(), true);
}

// ---- show and hide

void TwistMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenuSegmented::OnAfterShow(param);
  // Cleared first, so that a second show without a hide between them does not handle each event
  // twice.
  twist_subscriptions_.Clear();
  twist_subscriptions_.Add(Subscribe(&TwistMenu::OnTwistCompleted));
  twist_subscriptions_.Add(Subscribe(&TwistMenu::OnFinish));
  twist_subscriptions_.Add(Subscribe(&TwistMenu::OnTutorialCompleted));
  twist_subscriptions_.Add(Subscribe(&TwistMenu::OnHyperDriveEarned));
  // NOTE: only the rewind button's own request rewinds: a video of the same place that another listener
  // asked for is not this button's grant.
  if (rewindVideoButton) twist_subscriptions_.Add(rewindVideoButton->VideoCompleted.Subscribe({this, &TwistMenu::OnRewindVideoCompleted}));
  UpdateRewindButton(false);
  // Hyper drive plays are not part of the stored round, so each show starts without them.
  UpdateHyperDriveCounter(0, 0);
  RestoreRound();
}

void TwistMenu::OnBeforeHide() {
  BaseMainMenuSegmented::OnBeforeHide();
  // A tutorial that ends while the menu is hidden is not heard. Its instant reward stays owed and
  // is paid by RestoreRound or before the next spin.
  twist_subscriptions_.Clear();
}

// ---- a play

bool TwistMenu::Play(bool isRewarded) {
  // The machine is asked before the base class's Play, so a spin it would refuse goes no further.
  if (!machine || !machine->CanSpin() || spin_in_progress_) return false;
  if (!BaseMainMenuSegmented::Play(isRewarded)) return false;
  // Set before the task starts and cleared once the spin has ended; until then Play and Payout
  // both refuse.
  spin_in_progress_ = true;
  round_bet_ = CurrentBet();
  HandlePlay().ForgetOwnedBy(OwnedTasks());
  return true;
}

engine::Task<void> TwistMenu::HandlePlay() {
  // An instant reward whose tutorial ended without paying it is paid before the next spin.
  PayOwedInstantReward();
  // Reset before the spin because the instant reward tutorial's condition reads it, and the
  // callback below may show tutorials while this spin is still running. The last spin's amount
  // would otherwise trigger it.
  earned_instant_reward_ = 0;
  if (TwistGameControlGroup* panel = ControlGroup()) panel->SetButtons(0, 0, true, machine->HasProgress(), true);
  UpdateRewindButton(false);
  const int32_t progress = hyper_drive_remaining_plays_ > 0 ? HyperDriveStepCount() : 1;
  // The callback runs later, when the menu may be gone; the reference is tested there instead of a
  // bare this.
  engine::Ref<TwistMenu> self(this);
  auto spin = machine->SpinAsync([self] {
    if (self) self->TryShowTutorial();
  }, progress);
  const auto result = co_await spin;
  spin_in_progress_ = false;
  if (hyper_drive_remaining_plays_ > 0) UpdateHyperDriveCounter(hyper_drive_total_plays_, hyper_drive_remaining_plays_ - 1);
  int64_t instant = 0;
  if (result) {
    const int64_t bet = CurrentBet();
    // Goes through all visited steps and not just the last one, because a ring that met an instant
    // reward has moved back since: its list may hold the reward step followed by a regular one.
    // Several rewards add up.
    for (const std::vector<RingStep>& ring : result->second)
      for (const RingStep& step : ring)
        if (step.IsInstantReward()) instant += TwistReward(step.Value, bet);
  }
  // Stored before TryShowTutorial is called below, since the tutorial's condition asks whether
  // this amount is above 0.
  earned_instant_reward_ = instant;
  // An instant reward is paid now unless its tutorial pays it; then it is owed, and stored as owed.
  if (earned_instant_reward_ > 0) {
    if (TryShowTutorial().first) instant_reward_owed_ += earned_instant_reward_;
    else CollectGameRewards({ProductItem(ProductType::Gem, earned_instant_reward_)});
  }
  // Settles the spin's bet: the bet, the instant rewards and the rings' positions go in one commit.
  UpdateGameState(false);
  if (!segment_update_required_ && ProgressRemainingPlayCount()) {
    // Raised before UpdateBoard so that the new segment's setup keeps the rings where they stand;
    // UpdateBoard lowers it again. That setup also hides the collect buttons, which UpdateState
    // below decides anew.
    segment_update_required_ = true;
    UpdateBoard();
  }
  // Comes after a possible segment change, so the record names the segment the rings now belong
  // to.
  StoreRound();
  // An instant reward passes true although no spin is running, which keeps the collect buttons
  // hidden.
  UpdateState(earned_instant_reward_ > 0);
  UpdateGameplayAvoidedItems(machine && machine->HasProgress());
}

void TwistMenu::UpdateState(bool spinning) {
  TwistGameControlGroup* panel = ControlGroup();
  if (!panel || !machine) return;
  const int64_t bet = CurrentBet();
  // Both amounts are worked out from the rings' present positions and the current bet, so this has
  // to follow any move or restore.
  panel->SetButtons(machine->CalculatePayout(PayoutType::All, bet).first, machine->CalculatePayout(PayoutType::Partial, bet).first, spinning,
                    machine->HasProgress(), true);
}

// ---- spin completed, rewind, hyper drive

void TwistMenu::OnTwistCompleted(const TwistMachineCompletedEvent& e) {
  // A rewind is offered after a black element, the one that pulls the rings back; any other
  // element hides the button.
  UpdateRewindButton(e.Element == ElementType::Black);
}

void TwistMenu::UpdateRewindButton(bool tryShow) {
  engine::GameObject* button = rewindButton.get();
  if (!button) return;
  const TwistRiskModel* risk = SelectedRisk();
  bool show = false;
  // The full payout's multiplier must reach the risk's threshold: with a threshold of 2, rings
  // worth 2.0 show the button and rings worth 1.5 do not.
  if (tryShow && risk && machine) show = risk->RewindThresholdMultiplier <= machine->CalculatePayout(PayoutType::All, CurrentBet()).second;
  button->SetActive(show);
  if (show)
    MenuHooks::ShowTooltip(TooltipArgs{LocalizationUtils::GetLocalizedString("TWIST.REWIND_TOOLTIP"),
                                       engine::Ref<engine::RectTransform>(button->GetComponent<engine::RectTransform>()), TooltipPlacement::Bottom, 3, {}});
}

void TwistMenu::OnRewindVideoCompleted(const RewardedVideoShowCompleteArgs& args) {
  if (!args.IsSuccess() || !machine) return;
  // Hidden before the rewind starts, so one watched video gives one rewind.
  if (engine::GameObject* button = rewindButton.get()) button->SetActive(false);
  engine::Ref<TwistMenu> self(this);
  // The menu and the machine are passed as parameters because a coroutine keeps its parameters but
  // not a lambda's captures, which would end with this temporary lambda at the first wait.
  [](engine::Ref<TwistMenu> menu, TwistMachine* twist) -> engine::Task<void> {
    // Two entries are the black spin and the one before it; the rings return to where that earlier
    // spin left them.
    auto rewind = twist->Rewind(2);
    co_await rewind;
    if (!menu) co_return;
    menu->UpdateState(false);
    menu->StoreRound();
  }(self, machine.get()).ForgetOwnedBy(OwnedTasks());
}

// A new grant replaces what was left and does not add to it: with 2 plays remaining, a grant of 5
// gives 5 of 5.
void TwistMenu::OnHyperDriveEarned(const HyperDriveEarnedEvent& e) { UpdateHyperDriveCounter(e.PlayCount, e.PlayCount); }

void TwistMenu::UpdateHyperDriveCounter(int32_t total, int32_t remaining) {
  hyper_drive_total_plays_ = total;
  hyper_drive_remaining_plays_ = remaining;
  if (engine::Image* ring = hyperDriveRingImage.get()) {
    ring->gameObject()->SetActive(remaining > 0);
    // The ring shows the share of plays left, 3 of 4 as 0.75. A total of 0 is caught first, as it
    // would divide by zero.
    ring->SetFillAmount(total > 0 ? static_cast<float>(remaining) / static_cast<float>(total) : 0.0f);
  }
}

// ---- collect

void TwistMenu::Payout(PayoutType type) {
  if (!machine || spin_in_progress_ || !machine->IsReady()) return;
  // Calculated before StartOver, which changes the positions the amount comes from.
  const auto [reward, multiplier] = machine->CalculatePayout(type, CurrentBet());
  if (reward <= 0) return;
  machine->StartOver(type);
  FinishAndGiveReward(reward, multiplier);  // commits the payment at the end of this frame
  StoreRound();                             // with the rings it came from
  // Any collect, a partial one too, ends the remaining hyper drive plays.
  UpdateHyperDriveCounter(0, 0);
  // After a partial collect rings may still stand above 0, and the game then goes on; after a full
  // one there is no progress left.
  UpdateGameState(machine->HasProgress());
  UpdateState(true);
  UpdateGameplayAvoidedItems(machine->HasProgress());
}

void TwistMenu::OnFinish(const FinishEvent&) {
  if (!machine) return;
  UpdateState(true);  // the collect buttons come back with the next spin
}

void TwistMenu::OnTutorialCompleted(const TutorialCompletedEvent& e) {
  BaseTutorial* tutorial = e.Tutorial.get();
  // Other tutorials do not pay here. If one of them was shown in place of this one, the reward
  // stays owed until the next spin.
  if (tutorial && tutorial->TutorialType() == TutorialType::InstantRewardAndMoveBack) PayOwedInstantReward();
}

void TwistMenu::PayOwedInstantReward() {
  // Set to 0 before paying, so that a call made while the payment's events are handled finds
  // nothing left to pay.
  const int64_t owed = std::exchange(instant_reward_owed_, 0);
  if (owed <= 0) return;
  CollectGameRewards({ProductItem(ProductType::Gem, owed)});
  // The payment and the record that no longer owes it go in one commit.
  StoreRound();
  if (AccountViewModel* account = Account()) account->WriteToStore();
}

void TwistMenu::CollectGameRewards(std::vector<ProductItem> rewards) {
  if (engine::GameObject* button = rewindButton.get()) button->SetActive(false);
  int64_t paid = 0;
  for (const ProductItem& item : rewards)
    if (item.ProductType() == ProductType::Gem) paid += item.Value();
  paid_total_ += paid;
  if (!UseClaimMenu()) {
    BaseMainMenuSegmented::CollectGameRewards(std::move(rewards));
    return;
  }
  // NOTE: paid now, not when the popup is collected, so that the frame which moved the rings commits what
  // they paid; the popup shows it, and pays what a watched video adds beyond it when that is handed over.
  Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
  // An empty result means that there is no video offer; the popup then just shows what was paid.
  std::optional<std::vector<ProductItem>> adRewards = CalculateRewardedRewards(rewards);
  if (!adRewards) {
    MenuManager::Navigate(MenuType::RewardCollect,
                          std::make_shared<const RewardCollect::Args>(RewardCollect::Args::Shown(std::move(rewards), EconomyPlace::Play)));
    return;
  }
  auto topUp = [paid](int64_t collected) {
    // The amount already paid is copied into the callback. With 100 paid, collecting 250 adds 150,
    // and collecting 100 adds nothing.
    if (collected > paid) Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, collected - paid)}, EconomyPlace::Rewarded));
  };
  MenuManager::Navigate(MenuType::RewardCollect, std::make_shared<const RewardCollect::Args>(std::move(rewards), std::move(adRewards),
                                                                                             EconomyPlace::Play, std::move(topUp)));
}

// ---- the stored round

void TwistMenu::StoreRound() {
  const TwistSegmentModel* segment = CurrentSegment();
  if (!machine) return;
  // Takes the positions the rings are moving to, so a round stored during a move is restored where
  // that move ends.
  const std::vector<int32_t> ends = machine->RingEnds();
  const bool progress = std::any_of(ends.begin(), ends.end(), [](int32_t end) { return end > 0; });
  if (!progress) round_bet_ = 0;
  // An owed reward keeps the record alive by itself: rings at {0, 0, 0} with 500 owed are still
  // stored.
  if (!segment || (!progress && instant_reward_owed_ <= 0)) {
    TwistRoundStore::Clear();
    return;
  }
  TwistRoundRecord record;
  record.Segment = segment->MinPlayCount;
  record.Board = SelectedBoardIndex();
  record.Risk = SelectedRiskIndex();
  record.Bet = CurrentBet();
  record.Rings = ends;
  record.OwedInstantReward = instant_reward_owed_;
  TwistRoundStore::Save(record);
}

void TwistMenu::RestoreRound() {
  const auto model = MachineModel();
  const TwistSegmentModel* segment = CurrentSegment();
  TwistGameControlGroup* panel = ControlGroup();
  if (!model || !segment || !machine || !panel) return;  // kept for a later show
  const std::optional<TwistRoundRecord> record = TwistRoundStore::Load();
  if (!record) return;
  const std::string why = WhyTwistRoundCannotResume(*record, *segment, model->Bets, machine->rings.size());
  if (!why.empty()) {
    engine::Debug::LogWarning(Format("The stored Twist round does not fit the model ({0}); it is dropped", {why}));
    TwistRoundStore::Clear();
    return;
  }
  // Set before UpdateBoard because DefaultBetIndex looks the bet up by this value. The selection
  // below also goes first, as SetupCore reads the board and risk from it.
  round_bet_ = record->Bet;
  if (SelectionController* selection = panel->GetSelectionController()) selection->ConfigureSelectedIndices(record->Risk, record->Board);
  UpdateBoard();  // the round's board, risk and bet
  // Follows the setup, which configures the rings, and precedes the owed payment, which stores the
  // round again: with the rings still at 0 that would drop their progress from the record.
  machine->RestoreProgress(record->Rings);
  instant_reward_owed_ = record->OwedInstantReward;
  PayOwedInstantReward();
  // A record kept for its owed reward alone has no ring progress, so its bet must not hold the
  // selection any longer.
  if (!machine->HasProgress()) round_bet_ = 0;
  UpdateState(false);
  UpdateGameplayAvoidedItems(machine->HasProgress());
}

void TwistMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  AnalyticFactory::Instance().Report(
      analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(), SelectedBoardIndex(), multiplier, -1});
}

// ---- tutorials

std::function<bool()> TwistMenu::GetConditionFor(TutorialType tutorialType) {
  // The returned condition reads the machine when it is asked, not when it is made. Before the
  // first spin there is no last element, and an empty optional equals none, so it is false.
  auto lastIs = [this](ElementType element) {
    return [this, element] { return machine && machine->LastElementType() == element; };
  };
  if (tutorialType == kEarthTwistElement) return lastIs(ElementType::Blue);
  if (tutorialType == kSaturnTwistElement) return lastIs(ElementType::Green);
  if (tutorialType == kMarsTwistElement) return lastIs(ElementType::Red);
  if (tutorialType == kRocketTwistElement) return lastIs(ElementType::Gray);
  if (tutorialType == kBlackHoleTwistElement) return lastIs(ElementType::Black);
  if (tutorialType == TutorialType::InstantRewardAndMoveBack) return [this] { return earned_instant_reward_ > 0; };
  return BaseMainMenuSegmented::GetConditionFor(tutorialType);
}

}  // namespace tovak::game
