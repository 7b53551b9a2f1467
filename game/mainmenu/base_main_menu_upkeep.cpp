#include "game/mainmenu/base_main_menu_core.h"

// What every game screen keeps up besides its rounds: the gem grants of the main-lobby and
// insufficient-balance videos, the reset of rewarded board and risk unlocks some time after the first
// one, the background preload of the more-apps content, and the menu buttons that open other menus.

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/async/awaitables.h"
#include "engine/async/errors.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/checked_math.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/shell/config/content_catalog.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

constexpr int kPreloadDelayMs = 30000;
constexpr float kRemoveAdsTooltipSeconds = 5;

// One key's download, started and left to run; its failure leaves the content to be fetched when opened.
engine::Task<void> DownloadQuietly(std::shared_ptr<IContentCatalog> catalog, std::string key) {
  try {
    auto download = catalog->DownloadDependenciesAsync(std::move(key));
    co_await download;
  } catch (const std::exception&) {
  }
}

bool AnyAboveZero(const std::vector<int32_t>& values) {
  return std::any_of(values.begin(), values.end(), [](int32_t value) { return value > 0; });
}

}  // namespace

// ---- rewarded videos

// NOTE: the grants answer their own requests: a video of the same place that another button or popup
// asked for (the second-chance popup once shared the main lobby's place) pays nothing here.
void BaseMainMenuCore::GrantFreeGemsVideo() {
  if (const GameConfigs* configs = Configs())
    Raise(GemPurchasedEvent(configs->MainMenuRewardedVideoRewardAsProduct(), EconomyPlace::Rewarded));
}

void BaseMainMenuCore::GrantInsufficientBalanceVideo() {
  const GameConfigs* configs = Configs();
  if (configs && configs->InsufficientBalance())
    Raise(GemPurchasedEvent(configs->InsufficientBalance()->RewardAsProduct(), EconomyPlace::InsufficientBalance));
}

void BaseMainMenuCore::HandleRewardedVideoComplete(const RewardedVideoCompleteEvent& e) {
  if (!e.Args || !e.Args->IsSuccess()) return;
  const std::optional<AdPlaces> place = ParseAdPlace(e.Args->Place());
  if (place) OnRewardedVideoCompletedInternal(*place);
}

// ---- the board-feature reset

bool BaseMainMenuCore::HasUnlocksBeyondFirstOption() const {
  const AccountViewModel* account = Account();
  if (!account) return false;
  return account->UnlockedBoardIndex() > 0 || account->UnlockedRiskIndex() > 0 ||
         AnyAboveZero(account->UnlockedBoardIndexByRisk()) || AnyAboveZero(account->UnlockedRiskFactorByBoard());
}

void BaseMainMenuCore::OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) {
  if (!UseBoardFeatureResetting() || !e.ContainsKeys({PlayerDataKeys::LastUnlockedBoardIndex, PlayerDataKeys::LastUnlockedRiskIndex,
                                                        PlayerDataKeys::LastUnlockedBoardIndexByRisk,
                                                        PlayerDataKeys::LastUnlockedRiskIndexByBoard}) || is_resetting_board_features_) return;
  const AccountViewModel* account = Account();
  const GameConfigs* configs = Configs();
  if (!account || !configs || account->BoardFeaturesRemainingTimeMs() > 0 || !HasUnlocksBeyondFirstOption()) return;
  const int64_t resetAt =
      SaturatingAdd(DateUtils::CurrentUTCTimeToMillisecond(), configs->BoardFeaturesResetIntervalMs());
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::NextBoardFeatureResetTime), resetAt));
  StartBoardFeaturesTimer(account->BoardFeaturesRemainingTimeMs());
}

void BaseMainMenuCore::ResumeBoardFeaturesTimer() {
  const AccountViewModel* account = Account();
  const int64_t remaining = account ? account->BoardFeaturesRemainingTimeMs() : 0;
  if (remaining > 0) StartBoardFeaturesTimer(remaining);
}

void BaseMainMenuCore::StartBoardFeaturesTimer(int64_t remainingMs) {
  board_features_timer_.Stop();
  board_features_timer_.Start(static_cast<double>(remainingMs));
}

void BaseMainMenuCore::OnBoardFeaturesTimeOver() { ResetBoardFeaturesAfterRound(DestroyToken()).ForgetOwnedBy(OwnedTasks()); }

engine::Task<void> BaseMainMenuCore::ResetBoardFeaturesAfterRound(engine::CancellationToken token) {
  is_resetting_board_features_ = true;
  auto roundOver = engine::WaitUntil([this] { return !is_running_; }, token);
  co_await roundOver;
  ProcessBoardFeatureResetting();
  is_resetting_board_features_ = false;
}

// ---- the preload

void BaseMainMenuCore::StartAssetPreload() {
  const GameConfigs* configs = Configs();
  const auto& moreApps = configs ? configs->MoreAppsModel() : nullptr;
  if (!moreApps || moreApps->AppPreviews.empty()) return;  // nothing to fetch without previews
  std::vector<std::string> keys;
  keys.reserve(moreApps->AppPreviews.size());
  for (const AppPreviewModel& preview : moreApps->AppPreviews) keys.push_back(preview.Bundle);
  PreloadAssetsAsync(std::move(keys)).ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> BaseMainMenuCore::PreloadAssetsAsync(std::vector<std::string> keys) {
  try {
    auto delay = engine::Delay(kPreloadDelayMs, engine::DelayType::DeltaTime, DestroyToken());
    co_await delay;
    const std::shared_ptr<IContentCatalog> catalog = ContentCatalog::Current();
    if (!catalog) co_return;
    for (const std::string& key : keys) DownloadQuietly(catalog, key).ForgetOwnedBy(engine::ProcessTasks());
  } catch (const engine::OperationCanceled&) {
    throw;
  } catch (const std::exception&) {
    // A preload is a convenience: a failure leaves the content to be fetched when it is opened.
  }
}

// ---- the buttons

void BaseMainMenuCore::OnRemoveAdsBtnClicked() {
  const AccountViewModel* account = Account();
  if (!account || !account->HasRemoveAds()) {
    MenuManager::Navigate(MenuType::RemoveAds);
    return;
  }
  engine::RectTransform* target = removeAdsTooltipParent.get();
  TooltipManager* tooltips = target ? TooltipManager::Instance() : nullptr;
  if (!tooltips) return;
  tooltips->ShowTooltip(Tooltip::Args(LocalizationUtils::GetLocalizedString("REMOVED_ADS_TOOLTIP"), target,
                                      Tooltip::Placement::Top, kRemoveAdsTooltipSeconds, 0));
}

void BaseMainMenuCore::OnFortuneWheelBtnClicked() { MenuManager::Navigate(MenuType::FortuneWheel); }

void BaseMainMenuCore::OnLeaderboardButtonClicked() { MenuManager::Navigate(MenuType::Leaderboard); }

}  // namespace tovak::game
