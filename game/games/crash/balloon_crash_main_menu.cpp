/*
 * Connects the balloon machine to the menu's button, bets and rewards. One button both starts a
 * round and cashes it out: Play launches the balloon, or calls Collect while it flies. The machine
 * answers through two events, OnCollected paying at once and OnPopped closing the round.
 * collected_ links them, so that a round already paid is not finished a second time with nothing,
 * whether it ends by a pop or by hiding the screen.
 */
#include "game/games/crash/balloon_crash_main_menu.h"

#include <algorithm>
#include <cmath>

#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

// ---- control panel

void BalloonCrashGameControlGroup::SetCurrentButtonVisualState(ButtonVisualState state) {
  state_ = state;
  // The state's number is the index into the list, so the objects must be in the order of the
  // enum. A state beyond the list hides them all.
  for (size_t i = 0; i < playButtonStates.size(); ++i)
    if (playButtonStates[i]) playButtonStates[i]->SetActive(i == static_cast<size_t>(state));
}

void BalloonCrashGameControlGroup::SetCatchText(const std::string& text) {
  if (catchText) catchText->text = text;
}

void BalloonCrashGameControlGroup::SetPlayInputEnabled(bool enabled) {
  if (playButton) playButton->interactable = enabled;
  if (playInputCanvasGroup) playInputCanvasGroup->interactable = enabled;
}

// ---- options

int32_t BalloonCrashMainMenu::RiskOptionCount() const { return RiskOptionCountOf(MachineModel().get()); }

int32_t BalloonCrashMainMenu::BoardOptionCount() const {
  return BoardOptionCountOf(MachineModel().get(), SelectedRiskIndex());
}

int32_t BalloonCrashMainMenu::RewardedBetStartIndex() const { return RewardedBetStartIndexOf(MachineModel().get()); }

std::vector<std::string> BalloonCrashMainMenu::BoardOptionDescriptions() const {
  return BoardDescriptionsOf(MachineModel().get(), SelectedRiskIndex());
}

std::vector<int64_t> BalloonCrashMainMenu::LoadBets() { return BetsOf(MachineModel().get()); }

void BalloonCrashMainMenu::UpdateConfig() {
  BaseMainMenu::UpdateConfig();
  // Setup also resets the round, so a new risk or board starts from an idle balloon.
  if (machine) machine->Setup(MachineModel(), SelectedRiskIndex(), SelectedBoardIndex());
  if (BalloonCrashGameControlGroup* panel = ControlGroup())
    ApplyMachinePanelRect(panel, panel->machineRectReferences, machinePanel.get());
  UpdateVisualState(ButtonVisualState::Play);
}

// ---- show and hide

void BalloonCrashMainMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenu::OnAfterShow(param);
  // Cleared before subscribing, so showing the menu twice in a row cannot leave two handlers and
  // pay one collect twice.
  machine_subscriptions_.Clear();
  if (machine) {
    machine_subscriptions_.Add(machine->OnCollected.Subscribe([this](float m) { OnCollected(m); }));
    machine_subscriptions_.Add(machine->OnPopped.Subscribe([this](float m) { OnPopped(m); }));
  }
  cashed_out_reward_ = 0;
  collected_ = false;
  UpdateVisualState(ButtonVisualState::Play);
}

void BalloonCrashMainMenu::OnBeforeHide() {
  // The round ends with the screen: a collected balloon was paid at its collect, an uncollected one is lost.
  if (IsGameRunning()) {
    // Read before ResetRound, which puts the current multiplier back to the start value.
    const float multiplier = machine ? machine->CurrentMultiplier() : 0.0f;
    if (machine) machine->ResetRound();
    if (!collected_) FinishAndGiveReward(0, multiplier);
    UpdateGameState(false);
  }
  BaseMainMenu::OnBeforeHide();
  machine_subscriptions_.Clear();
  // Also covers a hide with no round running, when the block above is skipped.
  if (machine) machine->ResetRound();
  cashed_out_reward_ = 0;
  collected_ = false;
}

void BalloonCrashMainMenu::OnDestroy() {
  machine_subscriptions_.Clear();
  BaseMainMenu::OnDestroy();
}

// ---- the round

void BalloonCrashMainMenu::UpdateVisualState(ButtonVisualState state) {
  BalloonCrashGameControlGroup* panel = ControlGroup();
  if (!panel) return;
  panel->SetCurrentButtonVisualState(state);
  // Payout blocks input, so after a collect the button stays dead until OnPopped returns it to
  // Play.
  panel->SetPlayInputEnabled(state == ButtonVisualState::Play || state == ButtonVisualState::Catch);
}

bool BalloonCrashMainMenu::Play(bool isRewarded) {
  // The press that cashes out returns false because it starts no new round. Collect raises
  // OnCollected, which does the paying.
  if (machine && machine->IsFlying()) {
    machine->Collect();
    return false;
  }
  // A collected or popping balloon is still this round: a press waits for its end.
  if (machine && machine->CurrentState() != BalloonCrashMachine::State::Idle) return false;
  // The base menu may refuse the round; nothing of the previous one is touched until it agrees.
  if (!BaseMainMenu::Play(isRewarded)) return false;
  cashed_out_reward_ = 0;
  collected_ = false;
  machine->StartFlight();
  UpdateVisualState(ButtonVisualState::Catch);
  return true;
}

void BalloonCrashMainMenu::OnCollected(float multiplier) {
  // Set first, so that whatever ends the round from here on sees it as paid.
  collected_ = true;
  cashed_out_reward_ = RewardOfProduct(CashOutProduct(multiplier, CurrentBet()));
  if (earningPanel) earningPanel->SetActive(true);
  if (earningText) earningText->text = EarningText(static_cast<float>(cashed_out_reward_));
  if (effectCreator && effectAttractor && earningText) {
    const engine::Vector3 at = earningText->transform()->position();
    effectCreator->Create(effectSprite, effectAttractor.get(), engine::Vector2{at.x, at.y}, engine::Vector3{0, 0, 0},
                          EffectType::ReactiveAttractMove, {});
  }
  if (BalloonCrashGameControlGroup* panel = ControlGroup()) panel->SetCatchText(Format("{0:F2}x", {multiplier}, Culture::Invariant()));
  UpdateVisualState(ButtonVisualState::Payout);
  // The reward is given now, but the round stays open until the balloon pops.
  FinishAndGiveReward(cashed_out_reward_, multiplier);
}

void BalloonCrashMainMenu::OnPopped(float multiplier) {
  // Closing the round also hides the earning panel, which stayed up while the collected balloon
  // flew on.
  UpdateGameState(false);
  // Popped without a collect: the bet is lost and the round finishes with a reward of 0.
  if (!collected_) FinishAndGiveReward(0, multiplier);
  cashed_out_reward_ = 0;
  collected_ = false;
  UpdateVisualState(ButtonVisualState::Play);
}

void BalloonCrashMainMenu::UpdateGameState(bool isRunning) {
  BaseMainMenu::UpdateGameState(isRunning);
  if (!isRunning && earningPanel) earningPanel->SetActive(false);
}

void BalloonCrashMainMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  ReportFlightRound(CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(), SelectedBoardIndex(), multiplier);
}

void BalloonCrashMainMenu::ProcessBoardFeatureResetting() { ResetFlightBoardFeatures(); }

}  // namespace tovak::game
