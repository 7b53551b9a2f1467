/*
 * Runs the tower-block round between the player's buttons, the machine and the payout. Play asks
 * the base first, then opens the board and makes the first drop; each drop draws its outcome from
 * the level about to be built and hands it to the machine. From then on the machine's state events
 * lead: Idle reopens the buttons, Won and Lost end the round, and ReadyToPlay reports the machine
 * ready for the next one. The end of a round settles the reward first and resets the machine half
 * a second later.
 */
#include "game/games/towerblock/tower_block_main_menu.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/mainmenu/finish_menu.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

using GameState = TowerBlockMachine::GameState;

int64_t TowerBlockMainMenu::RewardOf(int64_t bet, float multiplier) {
  const float product = static_cast<float>(bet) * multiplier;
  // NOTE: a cast of a float outside the 64-bit range is undefined; no configured level comes near it.
  constexpr float kLimit = 9.2e18f;
  // Written as a negation so that NaN, for which this comparison is false, pays 0 together with
  // zero and negative products.
  if (!(product > 0)) return 0;
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::nearbyint(product));  // the default rounding mode: halves to even
}

// The result points into the model, so it is for use at once and not for keeping; null covers a
// missing model and a selection outside the towers.
const RoadModel* TowerBlockMainMenu::CurrentModel() const {
  const auto model = MachineModel();
  const int32_t board = SelectedBoardIndex();
  if (!model || board < 0 || static_cast<size_t>(board) >= model->Towers.size()) return nullptr;
  return &model->Towers[static_cast<size_t>(board)];
}

// ---- model reads

float TowerBlockMainMenu::RewardedClaimMultiplier() const {
  const auto model = MachineModel();
  return model ? model->RewardedMultiplier : 0;
}

// Reads the first level only, since validation requires at least the same lanes of every other
// level. Without a tower one option remains.
int32_t TowerBlockMainMenu::RiskOptionCount() const {
  const RoadModel* tower = CurrentModel();
  return tower && !tower->ChanceItems.empty() ? static_cast<int32_t>(tower->ChanceItems.front().LaneModels.size()) : 1;
}

int32_t TowerBlockMainMenu::BoardOptionCount() const {
  const auto model = MachineModel();
  return model ? static_cast<int32_t>(model->Towers.size()) : 0;
}

std::vector<std::string> TowerBlockMainMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const auto model = MachineModel())
    for (const RoadModel& tower : model->Towers) descriptions.push_back(std::to_string(tower.LaneCount()));
  return descriptions;
}

float TowerBlockMainMenu::FinishMenuShowChance() const {
  const auto model = MachineModel();
  return model ? model->FinishShowChance : 0;
}

std::vector<int64_t> TowerBlockMainMenu::LoadBets() {
  const auto model = MachineModel();
  return model ? model->Bets : std::vector<int64_t>{};
}

// ---- the board

void TowerBlockMainMenu::UpdateBoard() {
  BaseMainMenu::UpdateBoard();
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) panel->SetCollectState(false);
  UpdateMachine();
}

void TowerBlockMainMenu::UpdateMachine() {
  const auto model = MachineModel();
  const RoadModel* tower = CurrentModel();
  const int32_t risk = SelectedRiskIndex();
  if (!machine || !model || !tower || risk < 0 || risk >= RiskOptionCount()) return;
  machine->Setup(static_cast<float>(model->GetSpeed(risk)), model->MultipliersOf(SelectedBoardIndex(), risk));
}

// ---- show and hide

void TowerBlockMainMenu::OnAfterShow(const MenuParameter& param) {
  // Clearing first keeps one handler per event when the menu is shown again; a second one would
  // complete and pay the same round twice.
  tower_subscriptions_.Clear();
  if (machine) {
    engine::Ref<TowerBlockMainMenu> self(this);
    tower_subscriptions_.Add(machine->OnStateChanged.Subscribe([self](GameState state) {
      if (self) self->OnTowerStateChanged(state);
    }));
    // Setting up a resting machine raises no state change, so a board or risk change is reported
    // ready only through this event.
    tower_subscriptions_.Add(machine->OnResetCompleted.Subscribe([self] {
      if (self) self->OnMachineReady();
    }));
  }
  BaseMainMenu::OnAfterShow(param);
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) panel->SetButton(false);
}

void TowerBlockMainMenu::OnBeforeHide() {
  tower_subscriptions_.Clear();
  BaseMainMenu::OnBeforeHide();
}

void TowerBlockMainMenu::OnDestroy() {
  finish_menu_call_.Kill();
  reset_call_.Kill();
  tower_subscriptions_.Clear();
  BaseMainMenu::OnDestroy();
}

// ---- the round

bool TowerBlockMainMenu::Play(bool isRewarded) {
  if (!BaseMainMenu::Play(isRewarded)) return false;
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) panel->SetButton(true);
  UpdateControlGroup(true, false, false);
  engine::Ref<TowerBlockMainMenu> self(this);
  auto open = [self] {
    if (!self || !self->machine) return;
    // Play must come first: it brings the machine to Idle, and the drop below is ignored in every
    // other state. With a rect stater this runs as its callback, possibly after the menu's Play
    // has returned true.
    self->machine->Play();
    self->OnDropButtonClick();
  };
  if (machineRectStater)
    machineRectStater->SetState(RectState::InGame, open);
  else
    open();
  return true;
}

void TowerBlockMainMenu::OnDropButtonClick() {
  // NOTE: the draw is made only for a drop the machine takes, so a stray tap spends no outcome.
  if (!machine || machine->CurrentState() != GameState::Idle) return;
  const RoadModel* tower = CurrentModel();
  // The tower's height is also the index of the next level: with 3 blocks standing, the drop is
  // drawn from ChanceItems[3], the fourth level.
  const int32_t level = machine->TowerHeight();
  if (!tower || level < 0 || level >= tower->LaneCount()) return;
  const auto& lanes = tower->ChanceItems[static_cast<size_t>(level)].LaneModels;
  const int32_t risk = SelectedRiskIndex();
  if (risk < 0 || static_cast<size_t>(risk) >= lanes.size()) return;  // refused when the model loaded
  const bool lands = !lanes[static_cast<size_t>(risk)].IsDead();
  machine->DropBlock(lands);
}

void TowerBlockMainMenu::OnCollectButtonClick() {
  // At height 0 the multiplier is 0, so a collect needs at least one landed block.
  if (machine && machine->CurrentState() == GameState::Idle && machine->TowerHeight() > 0) machine->FinishGame();
}

void TowerBlockMainMenu::UpdateControlGroup(bool isPlaying, bool canGo, bool canCollect) {
  ChickenRoadGameControlGroup* panel = ControlGroup();
  if (!panel) return;
  panel->SetButton(isPlaying);
  panel->SetCollectState(canCollect);
  if (engine::CanvasGroup* go = panel->GoCanvasGroup()) {
    go->interactable = canGo;
    engine::tween::FadeTo(go, canGo ? 1.0f : 0.4f, 0.3f).SetEase(engine::Ease::OutSine);
  }
}

void TowerBlockMainMenu::OnTowerStateChanged(GameState state) {
  const bool isPlaying = machine && machine->IsPlaying();
  if (state == GameState::Idle) {
    UpdateControlGroup(isPlaying, true, machine && machine->TowerHeight() > 0);
    return;
  }
  UpdateControlGroup(isPlaying, false, false);
  switch (state) {
    case GameState::Won:
      OnGameCompleted(true);
      break;
    case GameState::Lost:
      // When the popup is taken, the round stays open in Lost, and OpenFinishMenu's callbacks
      // decide whether it ends or goes on.
      if (!TryToShowFinishMenu()) OnGameCompleted(false);
      break;
    case GameState::ReadyToPlay: {
      engine::Ref<TowerBlockMainMenu> self(this);
      auto ready = [self] {
        if (self) self->OnMachineReady();
      };
      if (machineRectStater)
        machineRectStater->SetState(RectState::ReadyToPlay, ready);
      else
        ready();
      break;
    }
    case GameState::BlockDropping:
    case GameState::NotInitialized:
    case GameState::Idle:
      break;
  }
}

void TowerBlockMainMenu::ShowFinishMenu() {
  engine::Ref<TowerBlockMainMenu> self(this);
  finish_menu_call_.Kill();
  finish_menu_call_ = engine::tween::DelayedCall(kFinishMenuDelaySeconds, [self] {
    if (self) self->OpenFinishMenu();
  }, true);
}

void TowerBlockMainMenu::OpenFinishMenu() {
  engine::Ref<TowerBlockMainMenu> self(this);
  MenuManager::Navigate(MenuType::Finish, FinishMenu::Args(
                                              {},
                                              [self] {
                                                // Only a round still in Lost is ended here; after
                                                // ContinueGame the machine is in Idle, and closing
                                                // the popup must not finish the resumed round.
                                                if (self && self->machine && self->machine->CurrentState() == GameState::Lost)
                                                  self->OnGameCompleted(false);
                                              },
                                              [self] {
                                                if (self && self->machine) self->machine->ContinueGame();
                                              },
                                              kContinueDescriptionKey));
}

void TowerBlockMainMenu::OnGameCompleted(bool isWon) {
  const GameConfigs* configs = Configs();
  // Experience is granted for a lost round too, whereas the reward is 0 then even though the
  // reached multiplier is still passed on.
  ProgressExperience(configs ? configs->BallDropExperience() : 0);
  const float multiplier = machine ? machine->CurrentMultiplier() : 0;
  const int64_t reward = isWon ? RewardOf(CurrentBet(), multiplier) : 0;
  FinishAndGiveReward(reward, multiplier);
  engine::Ref<TowerBlockMainMenu> self(this);
  reset_call_.Kill();
  reset_call_ = engine::tween::DelayedCall(kResetDelaySeconds, [self] {
    if (self && self->machine) self->machine->ResetMachine();
  }, true);
}

void TowerBlockMainMenu::CollectGameRewards(std::vector<ProductItem> rewards) {
  // Summed before the rewards are moved into the popup's arguments, and captured by value because
  // topUp may run after this method has returned.
  int64_t banked = 0;
  for (const ProductItem& item : rewards)
    if (item.ProductType() == ProductType::Gem) banked += item.Value();
  Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
  std::optional<std::vector<ProductItem>> adRewards = CalculateRewardedRewards(rewards);
  // With 100 gems banked, a rewarded collect of 250 raises an event for 150; a plain collect of
  // 100 raises none, so nothing is paid twice.
  auto topUp = [banked](int64_t collected) {
    if (collected <= banked) return;
    Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, collected - banked)}, EconomyPlace::Rewarded));
  };
  const float multiplier = machine ? machine->CurrentMultiplier() : 0;
  MineRewardCollect::Show(std::make_shared<const MineRewardCollect::Args>(
      multiplier, RewardCollect::Args(std::move(rewards), std::move(adRewards), EconomyPlace::Play, std::move(topUp))));
}

void TowerBlockMainMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  // The fields are filled by position: the risk index comes before the board index, and swapping
  // these two integers would still compile.
  AnalyticFactory::Instance().Report(analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(),
                                                           SelectedBoardIndex(), multiplier, -1});
}

}  // namespace tovak::game
