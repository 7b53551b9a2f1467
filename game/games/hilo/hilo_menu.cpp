/*
 * Runs rounds on three flags: SetupCore clears them and sets the machine up, Play raises
 * in_round_, HandleMoveNext holds is_moving_next_card_ during a step, and Complete raises
 * round_over_ before setting up again. Button presses start steps as tasks, while the machine's
 * results come back as events received between OnAfterShow and OnBeforeHide. The win is not
 * stored; it is worked out from the bet and the machine's last multiplier when needed. The skip
 * button does not watch the flags, so ConfigureSkipButton has to push their state to it.
 */
#include "game/games/hilo/hilo_menu.h"

#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/mainmenu/reclaim_menu.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/menus/menu_manager.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {

// ---- options

int32_t HiloMainMenu::BoardOptionCount() const {
  const HiloSegmentModel* segment = CurrentSegment();
  return segment && !segment->Boards.empty() ? static_cast<int32_t>(segment->Boards.size()) : 1;
}

// Risks belong to a board, so the count follows the selected board. An index outside the list
// gives 1: with three boards, both -1 and 3 end that way.
int32_t HiloMainMenu::RiskOptionCount() const {
  const HiloSegmentModel* segment = CurrentSegment();
  const int32_t board = SelectedBoardIndex();
  if (!segment || board < 0 || static_cast<size_t>(board) >= segment->Boards.size()) return 1;
  const auto& risks = segment->Boards[static_cast<size_t>(board)].Risks;
  return risks.empty() ? 1 : static_cast<int32_t>(risks.size());
}

// Entry i describes board index i. Without a segment the list is empty, while BoardOptionCount
// still answers 1.
std::vector<std::string> HiloMainMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const HiloSegmentModel* segment = CurrentSegment())
    for (const HiloBoardModel& board : segment->Boards) descriptions.push_back(std::to_string(board.CardCount));
  return descriptions;
}

std::vector<int64_t> HiloMainMenu::LoadBets() {
  const auto model = MachineModel();
  return model ? model->Bets : std::vector<int64_t>{};
}

// Worked out afresh on each call, so it follows the multiplier as soon as a step changes it.
int64_t HiloMainMenu::CurrentReward() const { return machine ? HiloReward(CurrentBet(), machine->LastMultiplier()) : 0; }

// ---- the board

void HiloMainMenu::UpdateBoard() {
  // ChangeBoardIndex and ChangeRiskIndex both lead here, so a change of either option sets the
  // table up anew.
  BaseMainMenuSegmented::UpdateBoard();
  SetupCore();
}

// The flags are cleared before machine->Setup because OnCardMovedNext reads them when the first
// card lands: with either round flag still set, OnMachineReady would not be called.
void HiloMainMenu::SetupCore() {
  in_round_ = false;
  round_over_ = false;
  is_moving_next_card_ = false;
  const auto model = MachineModel();
  HiloGameControlGroup* panel = ControlGroup();
  // Without a machine, model or segment nothing is dealt, but the panel and the skip button are
  // still reset below.
  if (machine && model && CurrentSegment())
    machine->Setup(model, panel ? panel->HistoryController() : nullptr, SegmentIndex(), SelectedBoardIndex(), SelectedRiskIndex());
  if (rectStater) rectStater->SetState(RectState::ReadyToPlay, {}, true);
  if (panel) {
    panel->SetInGameControls(false, false, CurrentReward());
    panel->SetControlState(IsGameRunning());
  }
  ConfigureSkipButton();
}

// ---- show and hide

void HiloMainMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenuSegmented::OnAfterShow(param);
  card_moved_ = Subscribe(&HiloMainMenu::OnCardMovedNext);
  unable_to_move_ = Subscribe(&HiloMainMenu::OnUnableToMoveNext);
  tutorial_completed_ = Subscribe(&HiloMainMenu::OnTutorialCompleted);
  HiloGameControlGroup* panel = ControlGroup();
  if (panel && panel->SkipButton())
    skip_completed_ = panel->SkipButton()->VideoCompleted.Subscribe([this](const RewardedVideoShowCompleteArgs&) { OnSkipRewarded(); });
  if (rectStater) rectStater->SetState(RectState::ReadyToPlay, {}, true);
}

void HiloMainMenu::OnBeforeHide() {
  BaseMainMenuSegmented::OnBeforeHide();
  card_moved_.Reset();
  unable_to_move_.Reset();
  tutorial_completed_.Reset();
  // The callback behind this subscription holds a bare this, so it must not stay subscribed beyond
  // the menu's life.
  skip_completed_.Reset();
}

// ---- a round

bool HiloMainMenu::Play(bool isRewarded) {
  // NOTE: refused from a round's end until the next deal too: the deal would drop a round just paid for.
  if (in_round_ || round_over_ || !BaseMainMenuSegmented::Play(isRewarded)) return false;
  // Reached only when the base accepted the play. The flags are tested before the base is called,
  // so a refusal by them spends no bet.
  in_round_ = true;
  round_over_ = false;
  if (rectStater) rectStater->SetState(RectState::InGame);
  if (HiloGameControlGroup* panel = ControlGroup()) {
    panel->SetInGameControls(false, true, CurrentReward());
    panel->SetControlState(true);
  }
  ConfigureSkipButton();
  return true;
}

void HiloMainMenu::MoveNext(int32_t betType) {
  // Tested as a plain number before the cast, so only 0 to kHiloBetTypeCount - 1 becomes a
  // HiloBetType.
  if (betType < 0 || betType >= kHiloBetTypeCount) {
    engine::Debug::LogError(Format(kInvalidBetTypeFormat, {betType}));
    return;
  }
  const auto type = static_cast<HiloBetType>(betType);
  // NOTE: a strict bet no card can meet (Lower on a 1, Higher on a 13) is not on offer.
  if (!machine || !machine->CurrentBetModel().IsOffered(type)) return;
  HandleMoveNext(type).ForgetOwnedBy(OwnedTasks());
}

void HiloMainMenu::OnSkipRewarded() {
  // Asked again when the video ends, because a step may have started or the round ended while it
  // played.
  if (!IsSkipOffered()) return;
  ++used_skip_count_;
  HandleMoveNext(std::nullopt).ForgetOwnedBy(OwnedTasks());
}

// A set betType is a bet; an empty one is a skip. Both share the guard below, so they cannot
// overlap.
engine::Task<void> HiloMainMenu::HandleMoveNext(std::optional<HiloBetType> betType) {
  // One step at a time, and only in a round that has not ended.
  if (is_moving_next_card_ || !in_round_ || round_over_ || !machine) co_return;
  is_moving_next_card_ = true;
  HiloGameControlGroup* panel = ControlGroup();
  if (panel) panel->SetInGameControls(false, false, CurrentReward());
  auto step = machine->MoveNextAsync(betType);
  const bool result = co_await step;
  // Cleared before the end-of-round test, so the early return cannot leave it set.
  is_moving_next_card_ = false;
  // NOTE: the round may have ended in the step (its end message); nothing is offered again then.
  if (!in_round_ || round_over_) co_return;
  // The control group is fetched again because the earlier pointer may be out of date after the
  // wait. The first flag follows the rule in OnCollectButtonClicked: a reward above zero.
  if ((panel = ControlGroup())) panel->SetInGameControls(CurrentReward() > 0, result, CurrentReward());
  ConfigureSkipButton();
}

void HiloMainMenu::OnCollectButtonClicked() {
  if (!in_round_ || round_over_ || is_moving_next_card_ || CurrentReward() <= 0) return;
  Complete(true).ForgetOwnedBy(OwnedTasks());
}

void HiloMainMenu::OnCardMovedNext(const CardMovedNextEvent& e) {
  if (HiloGameControlGroup* panel = ControlGroup()) panel->SetBets(e);
  // If a step is still running, the button stays hidden here; HandleMoveNext calls this again once
  // its flag is cleared.
  ConfigureSkipButton();
  // A round's first card is on the table: a play pressed while it was dealt starts now.
  if (!in_round_ && !round_over_) OnMachineReady();
}

void HiloMainMenu::OnUnableToMoveNext(const UnableToMoveNextEvent& e) {
  if (!in_round_ || round_over_) return;
  Complete(e.IsWon).ForgetOwnedBy(OwnedTasks());
}

// A win reaches FinishAndGiveReward without a wait. A loss waits 250 ms, opens the reclaim menu
// with the missed win, then finishes with a reward of 0.
engine::Task<void> HiloMainMenu::Complete(bool won) {
  // Runs once per round: the flag is set before the first wait.
  if (round_over_) co_return;
  round_over_ = true;
  ConfigureSkipButton();
  HiloGameControlGroup* panel = ControlGroup();
  if (panel) panel->SetInGameControls(false, false, CurrentReward());
  const float multiplier = machine ? machine->LastMultiplier() : 0;
  int64_t reward = 0;
  if (won) {
    reward = CurrentReward();
  } else {
    auto pause = engine::Delay(kEndDelayMs, engine::DelayType::DeltaTime, DestroyToken());
    co_await pause;
    MenuManager::Navigate(MenuType::MineFail, ReclaimMenuArgs(ProductItem(ProductType::Gem, CurrentReward()), multiplier));
  }
  FinishAndGiveReward(reward, multiplier);
  ++rounds_finished_;
  const bool segmentChosen = ProgressRemainingPlayCount();
  // round_over_ stays set, so Play keeps refusing through the last wait until SetupCore clears it.
  in_round_ = false;
  UpdateGameState(false);
  auto settle = engine::Delay(kEndDelayMs, engine::DelayType::DeltaTime, DestroyToken());
  co_await settle;
  if (segmentChosen) UpdateBoard();
  else SetupCore();
}

// ---- the skip offer

bool HiloMainMenu::IsSkipOffered() const {
  const auto model = MachineModel();
  const HiloRiskModel* risk = machine ? machine->CurrentRiskModel() : nullptr;
  if (!model || !risk || !in_round_ || round_over_ || is_moving_next_card_) return false;
  if (machine->RemainingCardIds().empty()) return false;
  // Unless SkipType is Always, a skip is offered only while there is no win on the table. With a
  // SkipCount of 2, the offer can stand at 0 or 1 used and ends at 2.
  const bool when = model->SkipType == SkipType::Always || CurrentReward() <= 0;
  return when && !HiloPlayTutorialRunning() && risk->SkipCount > 0 && used_skip_count_ < risk->SkipCount;
}

void HiloMainMenu::ConfigureSkipButton() {
  HiloGameControlGroup* panel = ControlGroup();
  if (panel && panel->SkipButton()) panel->SkipButton()->gameObject()->SetActive(IsSkipOffered());
}

void HiloMainMenu::OnTutorialCompleted(const TutorialCompletedEvent& e) {
  // A running play tutorial holds the offer back in IsSkipOffered, so its completion calls for a
  // new look.
  if (e.Tutorial && e.Tutorial->TutorialType() == TutorialType::Play) ConfigureSkipButton();
}

// ---- rewards

void HiloMainMenu::CollectGameRewards(std::vector<ProductItem> rewards) {
  // Has to come before the std::move below, which gives the list away.
  Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
  const float multiplier = machine ? machine->LastMultiplier() : 0;
  MineRewardCollect::Show(
      std::make_shared<const MineRewardCollect::Args>(multiplier, RewardCollect::Args::Shown(std::move(rewards), EconomyPlace::Play)));
}

void HiloMainMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  AnalyticFactory::Instance().Report(
      analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(), SelectedBoardIndex(), multiplier, -1});
}

}  // namespace tovak::game
