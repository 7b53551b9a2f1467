/*
 * Takes a play press through to a settled round and keeps the screen in step with it. Play checks
 * and spends the bet, UpdateGameState switches the running state on, FinishAndGiveReward reports
 * and pays, and UpdateGameState(false) closes the round. Bet, selection and loader are read from
 * the panel that control_group_index_ picks, so applying a configuration changes their source.
 * is_config_up_to_date_ links the two: a change that arrives in mid-round leaves it false, and the
 * round's end applies it. Gems and experience change through raised events, while bets are held
 * and settled on the account directly. OnAfterShow connects the event handlers and OnBeforeHide
 * drops them.
 */
#include "game/mainmenu/base_main_menu_core.h"

// Sections: the panels and hooks; play; finish and reward; experience; the leaderboard score; the
// configuration; show and hide. The automatic popups are in base_main_menu_auto_popups.cpp, the rewarded
// videos, the board-feature reset, the preload and the buttons in base_main_menu_upkeep.cpp.

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/localization_utils.h"
#include "game/identity/leaderboard_manager.h"
#include "game/identity/shell_hooks.h"
#include "game/mainmenu/reward_amounts.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/rewarded_feature_menu.h"
#include "game/mainmenu/ui_group_blocking.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

// ---- the panels and hooks

GameControlGroup* BaseMainMenuCore::ActiveControlGroup() const {
  const size_t count = ControlGroupCount();
  if (count == 0) return nullptr;
  // Both -1 (nothing applied yet) and a configured design with no panel, such as 5 when two exist,
  // fall back to panel 0.
  const bool inRange = control_group_index_ >= 0 && static_cast<size_t>(control_group_index_) < count;
  return ControlGroupAt(inRange ? static_cast<size_t>(control_group_index_) : 0);
}

int64_t BaseMainMenuCore::CurrentBet() const {
  const GameControlGroup* panel = ActiveControlGroup();
  return panel ? panel->CurrentBet() : 0;
}

int32_t BaseMainMenuCore::SelectedBoardIndex() const {
  const GameControlGroup* panel = ActiveControlGroup();
  const SelectionController* controller = panel ? panel->GetSelectionController() : nullptr;
  return controller ? controller->SelectedBoardIndex() : 0;
}

int32_t BaseMainMenuCore::SelectedRiskIndex() const {
  const GameControlGroup* panel = ActiveControlGroup();
  const SelectionController* controller = panel ? panel->GetSelectionController() : nullptr;
  return controller ? controller->SelectedRiskIndex() : 0;
}

std::vector<std::string> BaseMainMenuCore::RiskOptionDescriptions() const {
  return LocalizationUtils::GetLocalizedStrings(defaultRiskLocalizationKeys);
}

// Compares with the stored design, not with the panel on show. If design 5 fell back to panel 0,
// the index still holds 5, so the same configuration does not count as a change again.
bool BaseMainMenuCore::IsConfigChanged() const {
  const GameConfigs* configs = Configs();
  return control_group_index_ != (configs ? configs->ControlGroupDesign() : 0);
}

void BaseMainMenuCore::OpenStore() { MenuManager::Navigate(MenuType::Store); }

void BaseMainMenuCore::OnSettingsBtnClicked() { MenuManager::Navigate(MenuType::Settings); }

// ---- play

bool BaseMainMenuCore::HasEnoughBalanceFor(bool isRewarded) const {
  // A rewarded press costs nothing and a multi-bet game spends its own stakes, so neither needs a
  // balance. Otherwise a bet equal to the whole balance passes, and without an account the press
  // is refused.
  if (isRewarded || IsMultiBetGame()) return true;
  const AccountViewModel* account = Account();
  return account && account->SoftCurrencyBalance() >= CurrentBet();
}

void BaseMainMenuCore::OpenInsufficientBalance() {
  AnalyticFactory::Instance().Report(analytics::InsufficientBalance{});
  const GameConfigs* configs = Configs();
  const auto& model = configs ? configs->InsufficientBalance() : nullptr;
  // The store is the fallback when there is no configuration or no model in it.
  const auto redirect = model ? model->Redirect : InsufficientBalanceRedirect::Store;
  if (redirect == InsufficientBalanceRedirect::InsufficientRewardVideo) {
    // The popup keeps these callbacks and may outlive this menu, so they hold a Ref and test it
    // before use instead of capturing a bare pointer.
    engine::Ref<BaseMainMenuCore> self(this);
    // Order matters: the first callback opens the store, the second pays the video's gems.
    auto args = std::make_shared<const RewardedFeatureArgs>(
        [self] {
          if (self) self->OpenStore();
        },
        [self] {
          if (self) self->GrantInsufficientBalanceVideo();
        });
    MenuManager::Navigate(MenuType::InsufficientBalance, args);
  } else {
    OpenStore();
  }
}

// The checks run in the order balance, machine, network, and nothing is spent or switched until
// all three pass. OnMachineReady repeats a waiting press through this same method, so every check
// is made again with the values of that moment.
bool BaseMainMenuCore::Play(bool isRewarded) {
  if (!HasEnoughBalanceFor(isRewarded)) {
    // During a round a press without enough balance is still refused, but no popup or store opens
    // over the game.
    if (!is_running_) OpenInsufficientBalance();
    return false;
  }
  const bool ready = IsMachineReady();
  SetPlayLoadingShown(!ready);
  // NOTE: before the network check: an offline press leaves the loader on too, and OnMachineReady then
  // repeats it, as the kind it was pressed.
  if (!ready) deferred_press_rewarded_ = isRewarded;
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    InfoBoxArgs args;
    args.TitleLocalizationKey = "OFFLINE_PLAY.TITLE";
    args.DescriptionLocalizationKey = "OFFLINE_PLAY.DESCRIPTION";
    args.AcceptBtnLocalizationKey = "OFFLINE_PLAY.ACCEPT";
    args.RejectBtnLocalizationKey = "OFFLINE_PLAY.REJECT";
    MenuManager::Navigate(MenuType::InfoBox, std::move(args));
    return false;
  }
  if (!ready) return false;  // repeated by OnMachineReady
  if (!isRewarded && !IsMultiBetGame()) SpendCurrency();
  UpdateGameState(true);
  // Needed besides UpdateGameState(true), which switches the click assist off but leaves the popup
  // routine running, and which returns at once when a round is already on.
  StopAutoLBRoutine();
  is_played_with_rewarded_ads_ = isRewarded;
  return true;
}

void BaseMainMenuCore::OnMachineReady() {
  // The visible loader is the only mark of a waiting press, so it is read before it is hidden. On
  // a panel without a loader no press counts as waiting, and this call only returns the game to
  // idle.
  const bool wasWaiting = IsPlayLoadingShown();
  SetPlayLoadingShown(false);
  if (wasWaiting) {
    Play(deferred_press_rewarded_);
  } else {
    UpdateGameState(false);
  }
}

void BaseMainMenuCore::SpendCurrency() {
  // Read once, so the spend event, the held stake and the play event all carry the same amount.
  const int64_t bet = CurrentBet();
  Raise(GemSpentEvent({ProductItem(ProductType::Gem, bet)}, EconomyPlace::Play));
  // The bet is stored only with the round's result (FinishAndGiveReward), never on its own.
  if (AccountViewModel* account = Account()) account->HoldStake(bet);
  Raise(PlayEvent(bet, SelectedRiskIndex()));
}

// Acts only on a real change, so repeated calls neither grant experience twice nor raise the event
// twice. When a round ends the order is: bets settled, experience granted, pending configuration
// applied, listeners told, panels freed.
void BaseMainMenuCore::UpdateGameState(bool isRunning) {
  if (isRunning == is_running_) return;
  // Set before anything is raised, so a listener that asks IsGameRunning gets the new state, and
  // one that calls back with the same value returns above.
  is_running_ = isRunning;
  // A round that ends without a result of its own (none of its drops started) settles its bets here.
  if (AccountViewModel* account = Account(); !isRunning && account && account->HeldStakes() > 0) account->SettleStake(true);
  if (!isRunning && IsAutoExperienceAtGameComplete()) {
    const GameConfigs* configs = Configs();
    ProgressExperience(configs ? configs->BallDropExperience() : 0);
  }
  if (!isRunning && !is_config_up_to_date_) UpdateConfig();
  Raise(GameStateChangedEvent(isRunning));
  UpdateGameplayAvoidedItems(isRunning);
  // Entering a round switches the click assist off (Play stops the popups); leaving it switches the
  // assist on again and starts a new walk of the popups.
  HandleAutoLbAndClickAssist(!isRunning, false);
}

// An empty list selects the layout's exceptions, so a caller cannot use it to ask for no
// exceptions at all.
void BaseMainMenuCore::UpdateGameplayAvoidedItems(bool block, std::vector<engine::Ref<engine::GameObject>> exceptions) {
  // NOTE: the layout's exceptions are read where they are, not copied: a round's start and end call this.
  SetGroupsBlocked(block_panels_while_playing_, block, exceptions.empty() ? blockExceptionsWhilePlaying : exceptions);
}

void BaseMainMenuCore::SetPlayLoadingShown(bool shown) {
  const GameControlGroup* panel = ActiveControlGroup();
  if (engine::GameObject* loading = panel ? panel->PlayLoading() : nullptr) loading->SetActive(shown);
}

bool BaseMainMenuCore::IsPlayLoadingShown() const {
  const GameControlGroup* panel = ActiveControlGroup();
  const engine::GameObject* loading = panel ? panel->PlayLoading() : nullptr;
  return loading && loading->activeSelf();
}

// ---- finish and reward

void BaseMainMenuCore::FinishAndGiveReward(int64_t reward, float multiplier) {
  SendGameFinishEvent(reward, multiplier);
  if (reward >= 1) {
    // Refills the kept buffer instead of building a new list. After the move the member is empty
    // until CollectGameRewards hands the buffer back, which happens only when the reward is paid
    // at once; the popup keeps the list it is given.
    reward_items_.assign(1, ProductItem(ProductType::Gem, reward));
    CollectGameRewards(std::move(reward_items_));
  }
  Raise(FinishEvent(reward, SelectedRiskIndex(), multiplier));
  // What the round showed is committed at the end of this frame, in one commit with its bet.
  if (AccountViewModel* account = Account()) account->SettleStake(false);
}

void BaseMainMenuCore::CollectGameRewards(std::vector<ProductItem> rewards) {
  if (!UseClaimMenu()) {
    GemPurchasedEvent paid(std::move(rewards), EconomyPlace::None);
    Raise(paid);
    // Capacity 0 means the buffer was given away by FinishAndGiveReward. A caller that passed a
    // list of its own leaves the member's buffer in place.
    if (reward_items_.capacity() == 0) reward_items_ = std::move(paid.Items);
    return;
  }
  // Must come before the next line, which moves the rewards away; afterwards there would be
  // nothing left to multiply.
  std::optional<std::vector<ProductItem>> adRewards = CalculateRewardedRewards(rewards);
  auto args = std::make_shared<const RewardCollect::Args>(std::move(rewards), std::move(adRewards), EconomyPlace::Play);
  MenuManager::Navigate(MenuType::RewardCollect, args);
}

std::optional<std::vector<ProductItem>> BaseMainMenuCore::CalculateRewardedRewards(
    const std::vector<ProductItem>& rewards) const {
  const float multiplier = RewardedClaimMultiplier();
  // Written as a negated test so that a NaN multiplier is rejected too. With the base value 0 the
  // popup gets no rewarded amount; with 1.5, a reward of 15 gems becomes 22.
  if (!(multiplier > 0)) return std::nullopt;
  std::vector<ProductItem> multiplied;
  multiplied.reserve(rewards.size());
  // NOTE: exact integer arithmetic: a float product loses gems past 2^24 and overflows the cast back.
  for (const ProductItem& reward : rewards)
    multiplied.emplace_back(reward.ProductType(), MultiplyValue(reward.Value(), multiplier));
  return multiplied;
}

bool BaseMainMenuCore::TryToShowFinishMenu() {
  // The comparison is strict, so with the base chance of 0 even a draw of exactly 0 shows nothing.
  if (engine::Random::value() < FinishMenuShowChance()) {
    ShowFinishMenu();
    return true;
  }
  return false;
}

// ---- experience

int32_t BaseMainMenuCore::RequiredExpForLevelUp() const {
  const AccountViewModel* account = Account();
  const GameConfigs* configs = Configs();
  const auto& levels = configs ? configs->Levels() : nullptr;
  // Levels count from 1 and the list from 0: level 1 reads entry 0. With 10 entries, level 11
  // gives index 10 and gets the unreachable value, as does level 0 with index -1. Without an
  // account, level 1 is assumed.
  const int64_t index = static_cast<int64_t>(account ? account->Level() : 1) - 1;
  if (!levels || index < 0 || index >= static_cast<int64_t>(levels->size())) return kUnreachableExperience;
  return (*levels)[static_cast<size_t>(index)].Experience;
}

// Experience carries over a level-up. With 90 held, 30 added and 100 required, the total of 120
// raises the level and stores 20. A grant of 250 gives 340, raises one level and stores 240; the
// next call compares that with the new level's need.
void BaseMainMenuCore::ProgressExperience(int32_t amount) {
  const AccountViewModel* account = Account();
  if (!account) return;
  // 64-bit, so a large grant near the 32-bit limit cannot wrap into a negative experience.
  int64_t total = static_cast<int64_t>(account->Experience()) + amount;
  // Read once before the level is raised, so the amount subtracted below is the one that was
  // compared, not the next level's.
  const int32_t required = RequiredExpForLevelUp();
  if (total >= required) {
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::Level), account->Level() + 1));
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::PendingLevelUpCount),
                                       account->PendingLevelUpCount() + 1));
    PlayLevelUpAnimation();
    total -= required;
  }
  // The amount may be negative or very large, so the total is limited at both ends before the cast
  // to 32 bits.
  total = std::clamp<int64_t>(total, INT32_MIN, INT32_MAX);
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::Experience), static_cast<int32_t>(total)));
  RefreshExperienceDisplay();
}

void BaseMainMenuCore::RefreshExperienceDisplay() {
  const AccountViewModel* account = Account();
  if (!account) return;
  if (engine::Image* bar = levelBar.get()) {
    // Ends a fill still under way, so two tweens do not drive the same bar.
    engine::tween::Kill(bar);
    const int32_t required = RequiredExpForLevelUp();
    // A level that needs 0 or less shows a full bar, which also avoids dividing by zero. Otherwise
    // 20 of 80 fills 0.25.
    const float fill = required > 0 ? static_cast<float>(account->Experience()) / static_cast<float>(required) : 1.0f;
    engine::tween::FillAmountTo(bar, fill, 0.2f).SetEase(engine::Ease::OutSine);
  }
  if (engine::Text* caption = levelTxt.get()) caption->text = LocalizationUtils::GetLocalizedString("LEVEL", {account->Level()});
}

void BaseMainMenuCore::PlayLevelUpAnimation() {
  engine::RectTransform* star = starRect.get();
  if (!star) return;
  // Both punches start together; the turn ends after 0.6 s and the scaling after 1 s.
  engine::tween::NewSequence()
      .Join(engine::tween::PunchScale(star, {0.5f, 0.5f, 0.5f}, 1.0f, 5, 0.5f).SetEase(engine::Ease::OutCubic))
      .Join(engine::tween::PunchRotation(star, {0, 0, -30}, 0.6f, 5, 0.5f).SetEase(engine::Ease::OutCubic));
}

// ---- the leaderboard score

void BaseMainMenuCore::HandleInventoryUpdate(const InventoryUpdateEvent& e) {
  if (!e.ContainsProduct(ProductType::Gem)) return;
  const float now = engine::Time::realtimeSinceStartup();
  // Gem updates inside the interval are dropped, not queued; a later gem update picks up the
  // score. With updates at 20, 30 and 36 s, the first passes (20 > 0 + 15), the second does not
  // (30 < 35) and the third does.
  if (!(now > last_leaderboard_update_time_ + ScoreUpdateInterval)) return;
  // Stamped before the score is compared, so a check that finds the score unchanged uses up the
  // interval too.
  last_leaderboard_update_time_ = now;
  const AccountViewModel* account = Account();
  if (!account) return;
  const int64_t score = account->LeaderboardScore();
  if (score == last_leaderboard_updated_score_) return;
  last_leaderboard_updated_score_ = score;
  if (game::LeaderboardManager* leaderboards = LeaderboardManager())
    leaderboards->SetPlayerScoreAsync(static_cast<double>(score)).ForgetOwnedBy(engine::ProcessTasks());
  Raise(LeaderboardScoreChangedEvent());
}

// ---- the configuration

void BaseMainMenuCore::UpdateConfig() {
  ApplyControlGroup();
  UpdateBoard();
  SetConfigUpToDate();
}

void BaseMainMenuCore::ApplyControlGroup() {
  int32_t board = -1;
  int32_t risk = -1;
  // The selection has to be read before the index changes, since both getters go through the
  // active panel and would then ask the new one. On the first call nothing has been applied, and
  // -1 is passed on for both.
  if (control_group_index_ >= 0) {
    board = SelectedBoardIndex();
    risk = SelectedRiskIndex();
  }
  const GameConfigs* configs = Configs();
  control_group_index_ = configs ? configs->ControlGroupDesign() : 0;
  GameControlGroup* active = ActiveControlGroup();
  for (size_t i = 0; i < ControlGroupCount(); ++i) {
    GameControlGroup* panel = ControlGroupAt(i);
    // Compared by pointer, not by index, because the active panel may be the fallback panel 0
    // while the index names another.
    if (panel && panel != active) panel->gameObject()->SetActive(false);
  }
  // Starts again from the layout's list, so the groups of an earlier panel do not pile up; the
  // loop below adds the new panel's own, skipping those already listed.
  block_panels_while_playing_ = blockedPanelsWhilePlaying;
  if (!active) return;
  active->gameObject()->SetActive(true);
  if (SelectionController* controller = active->GetSelectionController()) controller->ConfigureSelectedIndices(risk, board);
  for (const engine::Ref<engine::CanvasGroup>& group : active->BlockWhilePlaying())
    if (std::find(block_panels_while_playing_.begin(), block_panels_while_playing_.end(), group) ==
        block_panels_while_playing_.end())
      block_panels_while_playing_.push_back(group);
  // Since the loader also marks a waiting press, hiding it here means OnMachineReady will not
  // repeat a press made on this panel before.
  SetPlayLoadingShown(false);
}

void BaseMainMenuCore::UpdateBoard() {
  GameControlGroup* panel = ActiveControlGroup();
  if (!panel) return;
  panel->UpdateSelections(RiskOptionCount(), BoardOptionCount(), RiskOptionDescriptions(), BoardOptionDescriptions());
  UpdateBets();
}

void BaseMainMenuCore::UpdateBets() {
  GameControlGroup* panel = ActiveControlGroup();
  if (!panel) return;
  panel->UpdateBets(LoadBets(), RewardedBetStartIndex(), DefaultBetIndex());
}

// The flag starts false, so a change before the first show does nothing here and OnAfterShow
// applies it. During a round the first change clears the flag and later ones return at once;
// UpdateGameState(false) then applies them together, reading the configuration as it is by then.
void BaseMainMenuCore::TryToUpdateConfig() {
  if (!is_config_up_to_date_) return;
  is_config_up_to_date_ = false;
  if (!is_running_) UpdateConfig();
}

void BaseMainMenuCore::HandleMachineConfigChanged(const MachineConfigChangedEvent&) { TryToUpdateConfig(); }

// Unlike a machine change, which always asks for an update, a sync counts only when
// IsConfigChanged says so; in the base that means another panel design.
void BaseMainMenuCore::HandleRemoteConfigSynced(const RemoteConfigSyncedEvent&) {
  if (IsConfigChanged()) TryToUpdateConfig();
}

// A change reported during a round is ignored, not kept for the round's end, because the game may
// be rebuilt only while idle. The risk handler below follows the same rule.
void BaseMainMenuCore::HandleBoardIndexChanged(const BoardIndexChangedEvent&) {
  if (!is_running_) ChangeBoardIndex();
}

void BaseMainMenuCore::HandleRiskFactorChanged(const RiskFactorChangedEvent&) {
  if (!is_running_) ChangeRiskIndex();
}

// The private handlers are what gets subscribed; they forward to virtual methods, so a game
// overrides those without touching the subscriptions.
void BaseMainMenuCore::HandlePlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) { OnPlayerDataUpdated(e); }
void BaseMainMenuCore::HandleMenuChanged(const MenuChangedEvent& e) { OnMenuChanged(e); }

// ---- show and hide

void BaseMainMenuCore::OnAfterShow(const MenuParameter& param) {
  BaseMainMenuWithoutType::OnAfterShow(param);
  StartAssetPreload();
  if (UseBoardFeatureResetting()) ResumeBoardFeaturesTimer();
  // Picks up configuration changes missed while the screen was hidden and its handlers were
  // disconnected. It runs before the subscriptions, so index changes raised while the panel is
  // being set up do not reach ChangeBoardIndex or ChangeRiskIndex.
  UpdateConfig();
  RefreshExperienceDisplay();
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandleBoardIndexChanged));
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandleRiskFactorChanged));
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandlePlayerDataUpdated));
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandleInventoryUpdate));
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandleMenuChanged));
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandleRewardedVideoComplete));
  if (freeGemsVideoButton)
    shown_subscriptions_.Add(freeGemsVideoButton->VideoCompleted.Subscribe([this](const RewardedVideoShowCompleteArgs&) { GrantFreeGemsVideo(); }));
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandleMachineConfigChanged));
  shown_subscriptions_.Add(Subscribe(&BaseMainMenuCore::HandleRemoteConfigSynced));
  FeedbackManager::Provider().FeedBackgroundMusic();
}

void BaseMainMenuCore::OnBeforeHide() {
  BaseMainMenuWithoutType::OnBeforeHide();
  // Drops all of them together, including the video button's callback, which holds a bare this.
  // Without it, the next show would subscribe each handler a second time and every event would be
  // handled twice.
  shown_subscriptions_.Clear();
}

}  // namespace tovak::game
