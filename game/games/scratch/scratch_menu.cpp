/*
 * Ties the screen, the machine and the base menu's payment and reward steps into rounds. A touch
 * on the foil or a press on play leads to PlayMode, which asks the base to start the round and
 * opens the card for scratching only if that succeeds. The card's completion message then counts
 * the play, hands the reward to the base and ends the round. Board updates reach the machine one
 * frame later through a routine. The flag scratch_in_progress_ links these paths: while set, it
 * refuses another start and makes the machine count as not ready.
 */
#include "game/games/scratch/scratch_menu.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/async/awaitables.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/mainmenu/reward_collect.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

// ---- reads

int64_t ScratchMenu::CurrentBet() const {
  // The amount from a rewarded play replaces the selected bet until a card completes, which sets
  // it back to 0.
  return rewarded_bet_amount_ > 0 ? rewarded_bet_amount_ : BaseMainMenuSegmented::CurrentBet();
}

float ScratchMenu::RewardedClaimMultiplier() const {
  const auto model = MachineModel();
  return model ? model->RewardedMultiplier : 0;
}

int32_t ScratchMenu::SelectedCardIndex() const {
  const SegmentedScratchCardModel* segment = CurrentSegment();
  const int32_t last = segment ? static_cast<int32_t>(segment->Cards.size()) - 1 : 0;
  // With three card types, board index 4 gives 2. An empty segment makes last -1, which is raised
  // to 0 so that the clamp's bounds stay in order.
  return std::clamp(SelectedBoardIndex(), 0, std::max(last, 0));
}

int32_t ScratchMenu::BoardOptionCount() const {
  const SegmentedScratchCardModel* segment = CurrentSegment();
  return segment ? static_cast<int32_t>(segment->Cards.size()) : 1;
}

std::vector<std::string> ScratchMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const SegmentedScratchCardModel* segment = CurrentSegment())
    for (const ScratchCardModel& card : segment->Cards) descriptions.push_back(std::to_string(card.ItemCount));
  return descriptions;
}

std::vector<int64_t> ScratchMenu::LoadBets() {
  const auto model = MachineModel();
  return model ? model->BetAmounts : std::vector<int64_t>{};
}

// ---- the board

void ScratchMenu::ChangeBoardIndex() {
  // NOTE: the card type the player selected (held to the segment's list), not the last one unlocked,
  // which would show another type than the one chosen once a later type was unlocked.
  if (machine) machine->ChangeCardIndex(SelectedCardIndex());
}

void ScratchMenu::UpdateBoard() {
  BaseMainMenuSegmented::UpdateBoard();
  // One risk level: its selector stays hidden; the card types' only with more than one type.
  if (GameControlGroup* panel = ControlGroup())
    if (SelectionController* selection = panel->GetSelectionController()) selection->SetVisibilities();
  // A routine still waiting is replaced, so several updates within one frame end in a single
  // machine set-up.
  if (setup_routine_) StopRoutine(setup_routine_);
  setup_routine_ = StartRoutine([this](engine::CancellationToken token) { return SetupMachineNextFrame(token); });
}

engine::Task<void> ScratchMenu::SetupMachineNextFrame(engine::CancellationToken token) {
  auto frame = engine::NextFrame(token);
  co_await frame;
  // Cleared before the work below, so that an UpdateBoard reached from it starts a new routine and
  // does not stop this one while it runs.
  setup_routine_ = 0;
  // Read after the wait, so the set-up uses the model, segment and bet of that moment, not those
  // of the request.
  const auto model = MachineModel();
  const SegmentedScratchCardModel* segment = CurrentSegment();
  const GameControlGroup* panel = ControlGroup();
  if (!machine || !model || !segment) co_return;
  machine->Setup(model, *segment, panel ? panel->SelectedBetIndex() : 0, SelectedCardIndex());
  // A press that waited for the machine is repeated now.
  if (!scratch_in_progress_) OnMachineReady();
}

bool ScratchMenu::TryToUpdateSegment(bool force) {
  if (!BaseMainMenuSegmented::TryToUpdateSegment(force)) return false;
  // Sent only after the base reports a change; OnSegmentChanged answers it by updating the card
  // selector.
  if (const SegmentedScratchCardModel* segment = CurrentSegment()) Raise(ScratchSegmentChangeEvent(*segment));
  return true;
}

void ScratchMenu::ProcessBoardFeatureResetting() {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 0));
  Raise(BoardIndexChangedEvent(0));
}

// ---- show and hide

void ScratchMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenuSegmented::OnAfterShow(param);
  // Cleared first, so a second show without a hide cannot leave two completion handlers, which
  // would pay a card twice.
  scratch_subscriptions_.Clear();
  scratch_subscriptions_.Add(Subscribe(&ScratchMenu::OnCardCompleted));
  scratch_subscriptions_.Add(Subscribe(&ScratchMenu::OnScratchStarted));
  scratch_subscriptions_.Add(Subscribe(&ScratchMenu::OnSegmentChanged));
  scratch_subscriptions_.Add(Subscribe(&ScratchMenu::OnRewardedPlayEarned));
  if (machine) scratch_subscriptions_.Add(machine->ScratchStateChangedEvent.Subscribe({this, &ScratchMenu::OnScratchStateChanged}));
}

void ScratchMenu::OnBeforeHide() {
  BaseMainMenuSegmented::OnBeforeHide();
  scratch_subscriptions_.Clear();
}

// ---- a round

bool ScratchMenu::Play(bool isRewarded) {
  // The result of the payment is not returned: true comes back even if the base refused, and
  // scratch_in_progress_ tells whether a round began.
  PlayMode(true, isRewarded);
  return true;
}

void ScratchMenu::PlayMode(bool viaPlayButton, bool isRewarded) {
  // A touch or press during a round ends here, before the base is asked, so one round is paid for
  // once.
  if (scratch_in_progress_) return;
  const bool ok = BaseMainMenuSegmented::Play(isRewarded);
  scratch_in_progress_ = ok;
  // Set before the request below, because the machine starts the automatic scratch from that
  // message and the foil must accept it by then.
  if (machine) machine->ConfigureScratchInput(ok);
  // With the input off the automatic scratch uncovers nothing.
  if (viaPlayButton) Raise(ScratchRequestEvent());
}

void ScratchMenu::OnScratchStarted(const ScratchStartEvent&) { PlayMode(false, false); }

void ScratchMenu::OnRewardedPlayEarned(const RewardedPlayEarnedEvent& e) {
  // Stored before Play, so that CurrentBet already gives the rewarded amount while the round
  // starts.
  rewarded_bet_amount_ = e.BetAmount;
  Play(true);
}

void ScratchMenu::OnCardCompleted(const ScratchCardCompletedEvent& e) {
  rewarded_bet_amount_ = 0;
  // Kept before the reward is given, because CalculateRewardedRewards takes the popup's
  // alternative from it.
  last_completed_ = e;
  // A discarded card skips the count and the payment but still ends the round below, so the next
  // card can be played.
  if (e.ProgressedAny) {
    ProgressRemainingPlayCount();
    FinishAndGiveReward(e.Reward.Value(), 0);
  }
  scratch_in_progress_ = false;
  UpdateGameState(false);
}

void ScratchMenu::OnSegmentChanged(const ScratchSegmentChangeEvent& e) {
  const GameControlGroup* panel = ControlGroup();
  const SelectionController* selection = panel ? panel->GetSelectionController() : nullptr;
  BaseSelector* board = selection ? selection->GetBoardSelector() : nullptr;
  // With a single card type there is nothing to choose, so the selector is hidden.
  const bool several = e.Segment.Cards.size() > 1;
  if (board) board->gameObject()->SetActive(several);
  if (several) UpdateBoard();
}

// ---- rewards

std::optional<std::vector<ProductItem>> ScratchMenu::CalculateRewardedRewards(const std::vector<ProductItem>&) const {
  // The passed rewards are ignored: the alternative came with the completed card and is not worked
  // out from the plain reward. Before any completion the list is empty.
  if (!last_completed_) return std::vector<ProductItem>{};
  return std::vector<ProductItem>{last_completed_->AdReward};
}

void ScratchMenu::CollectGameRewards(std::vector<ProductItem> rewards) {
  // Only gems are summed, as the popup's callback reports gems; rewards of another type do not
  // lower what it may still pay.
  int64_t paid = 0;
  for (const ProductItem& item : rewards)
    if (item.ProductType() == ProductType::Gem) paid += item.Value();
  Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
  // Worked out before the rewards are moved into the popup's arguments.
  std::optional<std::vector<ProductItem>> adRewards = CalculateRewardedRewards(rewards);
  // What the popup hands over, summed over its payments (a focus loss may split them); beyond what was
  // paid above it pays only the difference, once.
  auto handed = std::make_shared<int64_t>(0);
  engine::Ref<ScratchMenu> self(this);
  // The total sits behind a shared pointer, so copies of this callback add to the same sum.
  auto collect = [self, handed, paid](int64_t gems) {
    // With 100 paid at once and an alternative of 300 handed over as 50 and 250: the first call
    // has before 100 and total 50, so nothing is due; the second has before 100 and total 300, so
    // 200 is paid. Both ways together give 300.
    const int64_t before = std::max(*handed, paid);
    *handed += gems;
    const int64_t extra = *handed - before;
    if (extra > 0 && self) Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, extra)}, EconomyPlace::Play));
  };
  auto args = std::make_shared<const RewardCollect::Args>(std::move(rewards), std::move(adRewards), EconomyPlace::Play, collect);
  MenuManager::Navigate(MenuType::RewardCollect, args);
}

void ScratchMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  const SegmentedScratchCardModel* segment = CurrentSegment();
  AnalyticFactory::Instance().Report(analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(),
                                                           SelectedBoardIndex(), multiplier, segment ? segment->MinPlayCount : 0});
}

// ---- the scratching sound

void ScratchMenu::OnScratchStateChanged(bool scratching) {
  // The handle doubles as the loop's running mark, so a repeated "scratching" signal does not
  // start a second sound over the first.
  if (scratching && !sound_routine_) {
    sound_routine_ = StartRoutine([this](engine::CancellationToken token) { return ScratchSoundRoutine(token); });
  } else if (!scratching && sound_routine_) {
    StopRoutine(sound_routine_);
    sound_routine_ = 0;
  }
}

engine::Task<void> ScratchMenu::ScratchSoundRoutine(engine::CancellationToken token) {
  for (;;) {
    IFeedbackProvider* feedback = nullptr;
    if (scratchSound && ServiceManager::TryGet(feedback) && feedback) feedback->Feed(scratchSound, 1, 0.4f, false);
    // A clip of 0.2 s with the default offset of 0.05 waits about 250 ms. The minimum of 1 ms
    // below keeps a zero or negative sum from giving a delay that never waits.
    const float seconds = (scratchSound ? scratchSound->length : 0) + offsetBetweenSoundCycles;
    auto wait = engine::Delay(std::max(1, static_cast<int>(seconds * 1000)), engine::DelayType::DeltaTime, token);
    co_await wait;
    // The card is asked again after each cycle, so the loop also ends when the machine or the card
    // has gone without a state change.
    if (!machine || !machine->IsScratching()) break;
  }
  // When the loop ends by itself the handle must be cleared here, or the next scratch would find
  // it set and stay silent.
  sound_routine_ = 0;
}

}  // namespace tovak::game
