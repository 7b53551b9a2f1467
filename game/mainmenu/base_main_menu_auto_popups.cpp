/*
 * Decides what the idle main menu offers and turns the choice into a navigation. OnMenuChanged
 * calls HandleAutoLbAndClickAssist, which switches the click assist and starts or stops the single
 * routine kept in auto_lb_routine_. That routine checks the state of the menu, then passes ready
 * schedule entries to TryShowAutoPopup, whose true result ends the walk. The position in the
 * schedule lives in a static map keyed by the menu's dynamic type, so a newly created menu of the
 * same type carries on from it.
 */
#include "game/mainmenu/base_main_menu_core.h"

// The automatic popups: while the player sits idle on the main menu, one walk of the configured schedule
// shows at most one ready popup whose condition holds, starting after the last one shown. Every return
// of the main menu to the top and every round end starts a new walk. Also the tutorial start and the
// click assist of the idle screen.

#include <algorithm>
#include <limits>
#include <typeindex>
#include <unordered_map>

#include "engine/async/awaitables.h"
#include "engine/core/application.h"
#include "engine/ui/rect_transform.h"
#include "game/account/account_view_model.h"
#include "game/account/endless_chain_model.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/text/checked_math.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/identity/achievement_service.h"
#include "game/identity/leaderboard_manager.h"
#include "game/identity/shell_hooks.h"
#include "game/mainmenu/base_selector.h"
#include "game/mainmenu/selection_controller.h"
#include "game/services/ads/ad_median.h"
#include "game/services/ads/ad_median_helper.h"
#include "game/services/device/native_utils_factory.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"
#include "game/tutorial/click_assist.h"
#include "game/tutorial/tutorial_settings.h"
#include "game/tutorial/tutorial_utils.h"

namespace tovak::game {
namespace {

constexpr int kAutoLbStartDelayMs = 200;
constexpr int kTutorialFadeValue = 253;
constexpr const char* kRecommendedVersionKey = "recommended_version";
constexpr const char* kDefaultRecommendedVersion = "0.0.0.0";
constexpr const char* kUpdateUrlKey = "rate_us";
constexpr const char* kCharacterSelectionKey = "character_selection";

// The round-robin positions, one per main-menu type, for the whole run.
std::unordered_map<std::type_index, int32_t>& AutoLbIndices() {
  // References into an unordered_map survive later insertions, so a slot taken for one menu type
  // stays valid when another type adds its own. A type seen for the first time starts at 0.
  static std::unordered_map<std::type_index, int32_t> indices;
  return indices;
}

ITutorialService* FindTutorialService() {
  ITutorialService* service = nullptr;
  ServiceManager::TryGet(service);
  return service;
}

// Without a menu service the answer is false, so the wait in AutoLbRoutine ends instead of
// hanging.
bool IsMenuServiceNavigating() {
  IMenuService* service = nullptr;
  return ServiceManager::TryGet(service) && service->IsNavigating();
}

}  // namespace

// ---- the routine

int32_t& BaseMainMenuCore::AutoLbIndexSlot() const { return AutoLbIndices()[std::type_index(typeid(*this))]; }

int32_t BaseMainMenuCore::LastAutoLbIndex() const { return AutoLbIndexSlot(); }

void BaseMainMenuCore::ResetAutoLbIndicesForTests() { AutoLbIndices().clear(); }

// Restarts rather than adds: the old routine is stopped first, so at most one walk is under way,
// and the start delay begins again.
void BaseMainMenuCore::ShowAutoLB() {
  StopAutoLBRoutine();
  if (!isActiveAndEnabled()) return;  // the routine runs only while the menu is active
  auto_lb_routine_ = StartRoutine([this](engine::CancellationToken token) { return AutoLbRoutine(token); });
}

void BaseMainMenuCore::StopAutoLBRoutine() {
  const engine::RoutineHandle handle = std::exchange(auto_lb_routine_, 0);
  if (handle != 0) StopRoutine(handle);
}

engine::Task<void> BaseMainMenuCore::AutoLbRoutine(engine::CancellationToken token) {
  if (ITutorialService* tutorials = FindTutorialService(); tutorials && tutorials->CurrentTutorial()) co_return;
  auto delay = engine::Delay(kAutoLbStartDelayMs, engine::DelayType::DeltaTime, token);
  co_await delay;
  if (IsPlayLoadingShown()) co_return;
  // NOTE: a popup asked for while the menu service is still returning would wait behind that return; the
  // walk starts once it is done, so what it shows is really on top.
  auto settled = engine::WaitUntil([] { return !IsMenuServiceNavigating(); }, token);
  co_await settled;
  // Checked after both waits, because a round may have begun or another menu come up in the
  // meantime.
  if (is_running_ || MenuManager::Service()->CurrentMenu() != MenuType::Main) co_return;
  GameConfigs* configs = Configs();
  if (!configs || !configs->AutoLB() || configs->AutoLB()->empty()) co_return;

  const size_t count = configs->AutoLB()->size();
  int32_t& lastIndex = AutoLbIndexSlot();
  // A negative position would become a huge size_t in the cast, hence the lower bound of 0.
  const size_t start = static_cast<size_t>(std::max(lastIndex, 0));
  for (size_t i = 0; i < count; ++i) {
    // With three entries and a position of 2 the walk visits 2, 0 and 1, so no entry is tried
    // twice. The modulo also brings a position left by a longer schedule back into range.
    const size_t index = (i + start) % count;
    // A copy, since TryShowAutoPopup can replace the vector this entry sits in.
    const AutoPopupUserData entry = (*configs->AutoLB())[index];
    // An entry that is ready but whose condition fails is not marked and does not move the
    // position; the walk goes on to the next one.
    if (!entry.IsReady() || !TryShowAutoPopup(entry.Reason)) continue;
    // The action may have replaced the schedule (a remote update); mark the entry only while it is there.
    if (auto& schedule = configs->AutoLB(); schedule && index < schedule->size()) (*schedule)[index].Showed();
    // Showing entry 2 of three sets the position to 0. When nothing is shown, the position stays
    // where it was.
    lastIndex = static_cast<int32_t>((index + 1) % count);
    co_return;
  }
}

// ---- the reasons

bool BaseMainMenuCore::TryShowAutoPopup(AutoLBReason reason) {
  // Cases with a condition test it before they navigate, because a true result marks the entry and
  // uses up the walk.
  const AccountViewModel* account = Account();
  const GameConfigs* configs = Configs();
  if (!account || !configs) return false;
  switch (reason) {
    case AutoLBReason::InterstitialAd: {
      AdMedianHelper* policy = nullptr;
      return ServiceManager::TryGet(policy) && policy->TryToShowInterstitial(std::string(AdMedianHelper::kInterstitialPlace));
    }
    case AutoLBReason::RateUs: {
      const auto& rating = configs->Rating();
      const std::optional<std::string> rated = account->LastRatedAppVersion();
      // One non-empty rated version stops the request for later versions too. The required level
      // itself qualifies: with 5 required, level 5 is asked and level 4 is not.
      if (!rating || (rated && !rated->empty()) || account->Level() < rating->RequiredLevelForRating) return false;
      MenuManager::Navigate(MenuType::Rating);
      return true;
    }
    case AutoLBReason::RemoveAds:
      if (account->HasRemoveAds()) return false;
      MenuManager::Navigate(MenuType::RemoveAds);
      return true;
    case AutoLBReason::DownloadMorvell: {
      // A copy that the accept button's lambda captures by value, as the button is pressed after
      // this call has returned.
      const std::string url = configs->DownloadAppUrl();
      if (url.empty()) return false;
      ShowInfoBox("DOWNLOAD.MORVELL_TITLE", "DOWNLOAD.MORVELL_DESCRIPTION", "DOWNLOAD.ACCEPT", "DOWNLOAD.REJECT",
                  [url] { NativeUtilsFactory::OpenUrl(url, OPEN_URL_TYPES::NEW_TAB); }, {});
      return true;
    }
    case AutoLBReason::FortuneWheel:
      if (account->FortuneWheelRemainingTimeMs() != 0) return false;
      MenuManager::Navigate(MenuType::FortuneWheel);
      return true;
    case AutoLBReason::RecommendedVersion: {
      const auto latest = RemoteConfigManager::GetConfig<std::string>(kRecommendedVersionKey, kDefaultRecommendedVersion);
      if (!StringUtils::NeedsUpdate(engine::Application::version(), latest)) return false;
      ShowInfoBox("UPDATE_AVAILABLE.TITLE", "UPDATE_AVAILABLE.DESCRIPTION", "UPDATE_AVAILABLE.ACCEPT",
                  "UPDATE_AVAILABLE.REJECT",
                  [] {
                    // Read when the button is pressed, not when the box opens, so a value that
                    // arrives in between counts. An empty address leaves the button with nothing
                    // to open.
                    const auto url = RemoteConfigManager::GetConfig<std::string>(kUpdateUrlKey, "");
                    if (!url.empty()) NativeUtilsFactory::OpenUrl(url, OPEN_URL_TYPES::NEW_TAB);
                  },
                  {});
      return true;
    }
    case AutoLBReason::LevelUp:
      if (account->PendingLevelUpCount() < 1) return false;
      MenuManager::Navigate(MenuType::LevelUp);
      return true;
    case AutoLBReason::Leaderboard: {
      const game::LeaderboardManager* leaderboards = LeaderboardManager();
      if (!leaderboards || !leaderboards->Available()) return false;
      MenuManager::Navigate(MenuType::Leaderboard);
      return true;
    }
    case AutoLBReason::MoreApps:
      // No condition here: once ready, this entry takes the walk whenever it is reached.
      RedirectToMoreApps();
      return true;
    case AutoLBReason::LuckyChest: {
      const auto& chest = configs->LuckyChest();
      if (!chest || chest->Segments.empty()) return false;
      MenuManager::Navigate(MenuType::LuckyChest);
      return true;
    }
    case AutoLBReason::EndlessChain:
      if (!IsEndlessChainOffered()) return false;
      MenuManager::Navigate(MenuType::EndlessChain);
      return true;
    case AutoLBReason::AccountLinking:
      if (AchievementService::IsAuthenticated()) return false;
      AchievementService::ShowAccountLinkingPopup();
      return true;
    case AutoLBReason::CharacterSelection:
      // ShowCharacterSelection stands last because it acts; the short circuit keeps it from
      // running for a player who has a character or while the remote switch is off, which is its
      // default.
      return !account->IsCharacterSelected() && RemoteConfigManager::GetConfig<bool>(kCharacterSelectionKey, false) &&
             ShowCharacterSelection();
    case AutoLBReason::Tutorial:
      return TryShowTutorial().first;
    case AutoLBReason::Shield:
      return TryShowTimedFeature(configs->ShieldModel(), account->LastShieldUsageTime(), MenuType::Shield);
    case AutoLBReason::FreeBalls:
      return TryShowTimedFeature(configs->FreeBallsModel(), account->LastFreeBallsUsageTime(), MenuType::FreeBalls);
    case AutoLBReason::MultiplyGate:
      return TryShowTimedFeature(configs->MultiplyGateModel(), account->LastMultiplyGateUsageTime(), MenuType::MultiplyGate);
    case AutoLBReason::Jackpot:
      return TryShowTimedFeature(configs->JackpotModel(), account->LastJackpotUsageTime(), MenuType::Jackpot);
    case AutoLBReason::HyperDrive:
      return TryShowTimedFeature(configs->HyperDriveModel(), account->LastHyperDriveUsageTime(), MenuType::HyperDrive);
  }
  return false;  // a reason this build does not know
}

bool BaseMainMenuCore::IsEndlessChainOffered() const {
  const GameConfigs* configs = Configs();
  const AccountViewModel* account = Account();
  const auto* chain = configs ? configs->EndlessChainModel().get() : nullptr;
  if (!account || !EndlessChainModel::IsActive(chain)) return false;
  const int64_t activatedAt = account->EndlessChainUsage().ActivatedAt;
  if (activatedAt < 1) return true;  // never activated
  // The pause between two activations, both ends included.
  const int64_t pauseStart = SaturatingAdd(activatedAt, chain->DurationMs);
  // With an activation at 10,000, a duration of 1,000 and an interval of 500, the pause runs from
  // 11,000 to 11,500: the chain is offered at 10,999 and 11,501 but at neither bound. The
  // saturating sums keep very large configured times from overflowing.
  const int64_t pauseEnd = SaturatingAdd(pauseStart, chain->IntervalMs);
  const int64_t now = DateUtils::CurrentUTCTimeToMillisecond();
  return now < pauseStart || now > pauseEnd;
}

bool BaseMainMenuCore::TryShowTimedFeature(const ITimedFeatureModel& config, int64_t lastUsageTime, MenuType menuType) {
  const AccountViewModel* account = Account();
  if (!account) return false;
  // The count is passed on as 32 bits; the clamp turns a negative total into 0 and one above
  // 2,147,483,647 into that limit, so the cast below keeps the value.
  const int64_t plays = std::clamp<int64_t>(account->TotalPlayCount(), 0, std::numeric_limits<int32_t>::max());
  // A stored time below 1 stands for never used and becomes nullopt, so it is not taken for a real
  // use long ago.
  const std::optional<int64_t> lastUse = lastUsageTime >= 1 ? std::optional<int64_t>(lastUsageTime) : std::nullopt;
  if (!CanOfferTimedFeature(config, static_cast<int32_t>(plays), lastUse, DateUtils::CurrentUTCTimeToMillisecond()))
    return false;
  MenuManager::Navigate(menuType);
  return true;
}

void BaseMainMenuCore::ShowInfoBox(std::string title, std::string description, std::string accept, std::string reject,
                                   std::function<void()> onAccepted, std::function<void()> onRejected) {
  InfoBoxArgs args;
  args.TitleLocalizationKey = std::move(title);
  args.DescriptionLocalizationKey = std::move(description);
  args.AcceptBtnLocalizationKey = std::move(accept);
  args.RejectBtnLocalizationKey = std::move(reject);
  args.OnAccepted = std::move(onAccepted);
  args.OnRejected = std::move(onRejected);
  MenuManager::Navigate(MenuType::InfoBox, std::move(args));
}

// ---- tutorials and the click assist

std::pair<bool, std::vector<TutorialType>> BaseMainMenuCore::TryShowTutorial() {
  // The full list of active types goes back to the caller in every outcome, also when no service
  // is registered or no type was accepted.
  std::vector<TutorialType> types = TutorialUtils::GetActiveTutorials();
  ITutorialService* service = FindTutorialService();
  if (!service) return {false, std::move(types)};
  engine::RectTransform* root = gameObject()->GetComponent<engine::RectTransform>();
  for (const TutorialType type : types) {
    TutorialSettings settings(type);
    settings.SetRoot(root).SetCondition(GetConditionFor(type)).FadeBackground(true, kTutorialFadeValue).SetParent(true);
    // The first acceptance ends the loop, so the order of the list is the order of priority.
    if (service->StartTutorial(settings, true)) return {true, std::move(types)};
  }
  return {false, std::move(types)};
}

std::function<bool()> BaseMainMenuCore::GetConditionFor(TutorialType tutorialType) {
  // The condition can be called after this method has returned, when the menu may be gone; the Ref
  // then tests false and the condition fails instead of touching a dead object.
  engine::Ref<BaseMainMenuCore> self(this);
  if (tutorialType != TutorialType::BoardSelection) return [self] { return self && !self->IsGameRunning(); };
  return [self] {
    if (!self || self->IsGameRunning()) return false;
    const GameControlGroup* panel = self->ActiveControlGroup();
    const SelectionController* selection = panel ? panel->GetSelectionController() : nullptr;
    const BaseSelector* board = selection ? selection->GetBoardSelector() : nullptr;
    if (!board) return true;
    return std::all_of(self->BlockedPanels().begin(), self->BlockedPanels().end(), [board](const auto& group) {
      // Passes for empty groups and for groups on other objects; only a group on the board
      // selector's own object has to be interactable.
      return !group || group->gameObject() != board->gameObject() || group->interactable;
    });
  };
}

void BaseMainMenuCore::HandleAutoLbAndClickAssist(bool isActive, bool disableAutoLb) {
  const GameControlGroup* panel = ActiveControlGroup();
  MainMenuClickAssistProvider* provider = panel ? panel->ClickAssistProvider() : nullptr;
  // Without a provider the service is not even looked up, so neither branch below touches the
  // click assist.
  ITutorialService* service = provider ? FindTutorialService() : nullptr;
  if (isActive) {
    if (service) service->EnableClickAssist(provider);
    ShowAutoLB();
    return;
  }
  if (service) service->DisableClickAssist();
  // With disableAutoLb false, a walk that is still waiting is left to its own checks.
  if (disableAutoLb) StopAutoLBRoutine();
}

void BaseMainMenuCore::OnMenuChanged(const MenuChangedEvent& e) {
  // Moves to other menus are ignored here; a walk already waiting notices them by its own
  // CurrentMenu check.
  if (AdMedian::Instance().IsAnyFullScreenAdOn() || e.To != MenuType::Main) return;
  HandleAutoLbAndClickAssist(!is_running_, true);
}

}  // namespace tovak::game
