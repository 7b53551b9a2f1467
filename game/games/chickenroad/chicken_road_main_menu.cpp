/*
 * Connects the road machine to the menu base, the control panel and the event bus. A round starts
 * in Play with the machine's first step; after that the machine's state updates drive the buttons,
 * the tutorial, the jump messages and what follows a death. Restart and respawn travel as bus
 * events: the finish menu or a delayed call raises them, and the handlers here pass them to the
 * machine. The machine's completion report then grants experience, pays the reward and clears the
 * road. The machine and bus subscriptions last only from OnAfterShow to OnBeforeHide.
 */
#include "game/games/chickenroad/chicken_road_main_menu.h"

#include <cmath>
#include <utility>

#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/picture_sprite.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/chickenroad/character_selection.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

using GameState = ChickenRoadMachine::GameState;

// The bet becomes a 32-bit float first, so bets above 16777216 can lose their last digits:
// 16777217 at multiplier 1 pays 16777216. The fraction is dropped, not rounded: 50 at 1.25 gives
// 62.5 and pays 62.
int64_t ChickenRoadMainMenu::RewardOf(int64_t bet, float multiplier) {
  const float product = static_cast<float>(bet) * multiplier;
  // NOTE: a cast of a float outside the 64-bit range is undefined; no configured lane comes near it.
  constexpr float kLimit = 9.2e18f;
  // Written as a negated comparison so that NaN also pays 0; a test for product <= 0 would let NaN
  // through to the cast.
  if (!(product > 0)) return 0;
  // kLimit lies just below 2^63 (about 9.223e18), so casting the limit itself still fits.
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(product);
}

// Without an account choice and without configs this falls back to index 0. IsConfigChanged
// compares against the same value that UpdateBoard selects, so the two must keep using this
// method.
int32_t ChickenRoadMainMenu::SuggestedCharacter() const {
  if (const AccountViewModel* account = Account(); account && account->IsCharacterSelected()) return account->SelectedCharacterIndex();
  const GameConfigs* configs = Configs();
  return configs ? configs->Character() : 0;
}

// ---- model reads

float ChickenRoadMainMenu::RewardedClaimMultiplier() const {
  const auto model = MachineModel();
  return model ? model->RewardedMultiplier : 0;
}

// The first chance item stands for the whole board. A missing model, a board index out of range or
// a board without items counts as one option, whereas BoardOptionCount gives 0 without a model.
int32_t ChickenRoadMainMenu::RiskOptionCount() const {
  const auto model = MachineModel();
  const int32_t board = SelectedBoardIndex();
  if (!model || board < 0 || static_cast<size_t>(board) >= model->Roads.size()) return 1;
  const auto& items = model->Roads[static_cast<size_t>(board)].ChanceItems;
  return items.empty() ? 1 : static_cast<int32_t>(items.front().LaneModels.size());
}

int32_t ChickenRoadMainMenu::BoardOptionCount() const {
  const auto model = MachineModel();
  return model ? static_cast<int32_t>(model->Roads.size()) : 0;
}

std::vector<std::string> ChickenRoadMainMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const auto model = MachineModel())
    for (const RoadModel& road : model->Roads) descriptions.push_back(std::to_string(road.LaneCount()));
  return descriptions;
}

float ChickenRoadMainMenu::FinishMenuShowChance() const {
  const auto model = MachineModel();
  return model ? model->FinishShowChance : 0;
}

bool ChickenRoadMainMenu::IsConfigChanged() const {
  return BaseMainMenu::IsConfigChanged() || (characterManager && SuggestedCharacter() != characterManager->CurrentCharacterIndex());
}

std::vector<int64_t> ChickenRoadMainMenu::LoadBets() {
  const auto model = MachineModel();
  return model ? model->Bets : std::vector<int64_t>{};
}

// ---- the board

void ChickenRoadMainMenu::UpdateBoard() {
  BaseMainMenu::UpdateBoard();
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) panel->SetCollectState(false);
  if (machine) machine->Setup(MachineModel(), SelectedRiskIndex(), SelectedBoardIndex());
  if (characterManager) characterManager->Select(SuggestedCharacter());
}

// Rebuilds the lanes only; a board change goes through UpdateBoard, which also turns collecting
// off and selects the character again.
void ChickenRoadMainMenu::ChangeRiskIndex() {
  if (machine) machine->Setup(MachineModel(), SelectedRiskIndex(), SelectedBoardIndex());
}

// Requests the reset of both unlock records first, then announces board 0 and risk 0 as the
// selection. The risk record is a JSON array with the single entry 0, not a bare number.
void ChickenRoadMainMenu::ProcessBoardFeatureResetting() {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 0));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedRiskIndexByBoard), nlohmann::json::array({0})));
  Raise(BoardIndexChangedEvent(0));
  Raise(RiskFactorChangedEvent(0));
}

std::function<bool()> ChickenRoadMainMenu::GetConditionFor(TutorialType tutorialType) {
  if (tutorialType != kChickenRoadIronHayTutorial) return BaseMainMenu::GetConditionFor(tutorialType);
  // The condition runs whenever the caller evaluates it, so it checks the menu and the machine
  // again each time instead of fixing the answer now.
  engine::Ref<ChickenRoadMainMenu> self(this);
  return [self] { return self && self->machine && self->machine->GetIronHayLaneForTutorial() != nullptr; };
}

bool ChickenRoadMainMenu::ShowCharacterSelection() {
  if (!characterManager || characterManager->Characters().size() <= 1) return false;
  MenuManager::Navigate(MenuType::CharacterSelection,
                        std::make_shared<const ChickenRoadCharacterSelectionMenu::Args>(
                            ChickenRoadCharacterSelectionMenu::Args{characterManager->Characters()}));
  return true;
}

// ---- show and hide

void ChickenRoadMainMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenu::OnAfterShow(param);
  // Clearing first keeps a second show without a hide between from doubling the handlers; a
  // doubled completion handler would pay one win twice.
  road_subscriptions_.Clear();
  if (machine) {
    engine::Ref<ChickenRoadMainMenu> self(this);
    road_subscriptions_.Add(machine->OnGameCompleted.Subscribe([self](bool isWin, float multiplier) {
      if (self) self->OnGameComplete(isWin, multiplier);
    }));
    road_subscriptions_.Add(machine->OnGameStateUpdate.Subscribe([self](GameState state) {
      if (self) self->OnGameStateUpdate(state);
    }));
  }
  road_subscriptions_.Add(Subscribe(&ChickenRoadMainMenu::OnChickenRespawn));
  road_subscriptions_.Add(Subscribe(&ChickenRoadMainMenu::OnChickenRestart));
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) panel->SetButton(false);
}

void ChickenRoadMainMenu::OnBeforeHide() {
  BaseMainMenu::OnBeforeHide();
  road_subscriptions_.Clear();
}

void ChickenRoadMainMenu::OnDestroy() {
  // The restart call captures nothing of this menu, so unlike the finish-menu call it has no check
  // of its own and would still raise its event after the menu is gone.
  finish_menu_call_.Kill();
  restart_call_.Kill();
  road_subscriptions_.Clear();
  BaseMainMenu::OnDestroy();
}

void ChickenRoadMainMenu::OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) {
  BaseMainMenu::OnPlayerDataUpdated(e);
  if (e.Key == PlayerDataKeys::SelectedCharacterIndex) TryToUpdateConfig();
}

// ---- the round

bool ChickenRoadMainMenu::Play(bool isRewarded) {
  // When the base refuses the round, neither the panel nor the machine may be touched, or the
  // character would step without a started round.
  if (!BaseMainMenu::Play(isRewarded)) return false;
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) panel->SetButton(true);
  if (machine) machine->Move();
  return true;
}

void ChickenRoadMainMenu::OnMoveButtonClick() {
  if (machine) machine->Move();
}

void ChickenRoadMainMenu::OnCollectButtonClick() {
  if (machine) machine->Collect();
}

void ChickenRoadMainMenu::OnGameStateUpdate(GameState state) {
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) {
    panel->SetButton(state != GameState::ReadyToPlay);
    panel->SetCollectState(state == GameState::Idle);
    // Go accepts input only in ReadyToPlay and Idle. The interactable flag switches at once while
    // the fade takes 0.3 seconds, so a tap during the fade to 0.4 does nothing.
    if (engine::CanvasGroup* go = panel->GoCanvasGroup()) {
      const bool canGo = state == GameState::ReadyToPlay || state == GameState::Idle;
      go->interactable = canGo;
      engine::tween::FadeTo(go, canGo ? 1.0f : 0.4f, 0.3f).SetEase(engine::Ease::OutSine);
    }
  }
  switch (state) {
    case GameState::ReadyToPlay:
      OnMachineReady();
      break;
    case GameState::Idle:
      if (machine && machine->GetIronHayLaneForTutorial()) TryShowTutorial();
      Raise(ChickenJumpEvent(machine->CurrentLaneIndex(), machine->TotalLaneCount(), true));
      break;
    case GameState::ChickenDied: {
      // Without a finish menu the lost round ends by itself: after the delay the restart event
      // reaches OnChickenRestart, the machine's Restart reports the loss, and OnGameComplete
      // closes the round with reward 0.
      if (!TryToShowFinishMenu()) {
        restart_call_.Kill();
        restart_call_ = engine::tween::DelayedCall(kRestartDelaySeconds, [] { Raise(ChickenRestartEvent{}); }, true);
      }
      Raise(ChickenJumpEvent(machine->CurrentLaneIndex(), machine->TotalLaneCount(), false));
      break;
    }
    case GameState::Moving:
    case GameState::RoadEnd:
      break;
  }
}

void ChickenRoadMainMenu::ShowFinishMenu() {
  engine::Ref<ChickenRoadMainMenu> self(this);
  finish_menu_call_.Kill();
  finish_menu_call_ = engine::tween::DelayedCall(kFinishMenuDelaySeconds, [self] {
    if (self) self->OpenFinishMenu();
  }, true);
}

void ChickenRoadMainMenu::OpenFinishMenu() {
  const auto model = MachineModel();
  const RetryStrategy strategy = model ? model->RetryStrategy : RetryStrategy::RestartFromBeginning;
  // This strategy has no second chance to offer, so the round restarts without a menu; a missing
  // model is treated the same way.
  if (strategy == RetryStrategy::RestartFromBeginning) {
    Raise(ChickenRestartEvent{});
    return;
  }
  engine::Prefab<engine::Component> icon;
  if (machine && machine->ActiveCharacter()) icon = machine->ActiveCharacter()->Data.FinishTemplate();
  // Uses the same truncation as the payout, so the amount in the text matches what a win at this
  // multiplier would pay.
  const int64_t amount = RewardOf(CurrentBet(), machine ? machine->CurrentMultiplier() : 0);
  MenuManager::Navigate(MenuType::Finish,
                        FinishMenu::Args(
                            icon, [] { Raise(ChickenRestartEvent{}); }, [] { Raise(ChickenRespawnEvent{}); },
                            strategy == RetryStrategy::CollectReward ? kDescCollectKey : kDescRespawnKey,
                            std::vector<FormatArg>{amount}));
}

// Only gems count towards the banked sum. With 500 banked, a collect of 500 adds nothing, while a
// collect of 1500 raises a second purchase for the missing 1000.
void ChickenRoadMainMenu::CollectGameRewards(std::vector<ProductItem> rewards) {
  int64_t banked = 0;
  for (const ProductItem& item : rewards)
    if (item.ProductType() == ProductType::Gem) banked += item.Value();
  Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
  // Must be calculated before the rewards are moved into the popup's arguments below.
  std::optional<std::vector<ProductItem>> adRewards = CalculateRewardedRewards(rewards);
  auto topUp = [banked](int64_t collected) {
    if (collected <= banked) return;
    Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, collected - banked)}, EconomyPlace::Rewarded));
  };
  MenuManager::Navigate(MenuType::RewardCollect, std::make_shared<const RewardCollect::Args>(std::move(rewards), std::move(adRewards),
                                                                                          EconomyPlace::Play, std::move(topUp)));
}

// The machine's Respawn throws std::logic_error outside ChickenDied, so the state check also keeps
// a stray event from raising that error.
void ChickenRoadMainMenu::OnChickenRespawn(const ChickenRespawnEvent&) {
  // NOTE: only a dead character can take the second chance; the message of another screen or a late
  // video changes nothing.
  if (machine && machine->CurrentState() == GameState::ChickenDied) machine->Respawn();
}

void ChickenRoadMainMenu::OnChickenRestart(const ChickenRestartEvent&) {
  if (machine) machine->Restart();
}

// Runs for wins and losses alike: experience is granted either way, and a loss passes through the
// payout with reward 0. The effect is optional and does not influence the reward.
void ChickenRoadMainMenu::OnGameComplete(bool isWin, float multiplier) {
  if (ChickenRoadGameControlGroup* panel = ControlGroup()) panel->SetButton(false);
  const GameConfigs* configs = Configs();
  ProgressExperience(configs ? configs->BallDropExperience() : 0);
  int64_t reward = 0;
  if (isWin) {
    if (effectCreator && effectAttractor && machine) {
      const engine::Vector3 at = machine->ChickenTransform();
      effectCreator->Create(engine::PictureSprite(effectSprite), effectAttractor.get(), {at.x, at.y}, engine::Vector3{0, 0, 0},
                            EffectType::ReactiveAttractMove);
    }
    reward = RewardOf(CurrentBet(), multiplier);
  }
  FinishAndGiveReward(reward, multiplier);
  UpdateGameState(false);
  // Comes last, after the effect has read the character's position and the reward is settled; the
  // machine does not report ready again while the clear is settling.
  if (machine) machine->Clear(true);
}

void ChickenRoadMainMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  AnalyticFactory::Instance().Report(analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(),
                                                           SelectedBoardIndex(), multiplier, -1});
}

}  // namespace tovak::game
