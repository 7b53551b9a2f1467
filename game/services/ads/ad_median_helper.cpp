/*
 * Turns facade events, configuration changes, game state and a count-down into attempts to show
 * the lobby banner or an interstitial. An attempt is a chain of tests: one that finds nothing
 * loaded starts a load and returns false, and the load's success handler runs the attempt again.
 * Settings travel from remote configuration into preferences, and Init parses them from there.
 * Enable has to come before the facade is initialised, because OnInit is raised once and starts
 * the first banner attempt and the count-down. Refusals can arrive inside the show call itself, so
 * state is set before the facade is called.
 */
#include "game/services/ads/ad_median_helper.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/debug.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/services/ads/ad_events.h"
#include "game/services/ads/ad_run_after.h"
#include "game/services/analytics/analytic_factory.h"

namespace tovak::game {
namespace {

// kValid and kInvalidSettings tell whether the stored settings parsed; kSuccess goes out in the
// same analytics event later, once the mediator is up.
constexpr std::string_view kValid = "valid";
constexpr std::string_view kInvalidSettings = "invalid_settings";
constexpr std::string_view kSuccess = "success";
constexpr std::string_view kRemovedAds = "removed_ads";
// Floor for the banner retry. A refusal such as AdNotLoadedYetForShowing can come with no interval
// left to wait, and a delay of 0 would repeat the attempt at once.
constexpr int64_t kBannerRetryMinMs = 1000;

IAnalytic& Analytics() { return AnalyticFactory::Instance(); }

// Refusals of a banner show that can pass later in the run; the others hold for the whole run.
bool PassesLater(StatusCode status) {
  return status == StatusCode::AdUnitFrequencyNotReady || status == StatusCode::AdPlaceFrequencyNotReady ||
         status == StatusCode::AdAlreadyScreen || status == StatusCode::AdNotLoadedYetForShowing;
}

}  // namespace

// The callback captures this, so the destructor disposes the timer. A run-out count-down passes
// the same tests as any other request and may end in a load only.
AdMedianHelper::AdMedianHelper() : ad_timer_(0, 0, {}, [this](Timer&) { TryToShowInterstitial(std::string(kInterstitialPlace)); }) {}

AdMedianHelper::~AdMedianHelper() { ad_timer_.Dispose(); }

IAdPolicyHost& AdMedianHelper::Account() const { return *ServiceManager::Get<IAdPolicyHost>(); }

void AdMedianHelper::Enable() {
  // A second round of subscriptions would report each ad result twice.
  if (enabled_) return;
  enabled_ = true;
  // Read before OnConfigChanged is subscribed, since that handler acts only on a difference from
  // this value.
  is_auto_ad_enabled_ = RemoteConfigManager::GetConfig<bool>(std::string(kAutoAdEnabledKey), false);
  AdMedian& median = AdmedianInstance();
  subscriptions_.Add(median.OnInit.Subscribe({this, &AdMedianHelper::OnMedianInit}));
  subscriptions_.Add(median.OnInterstitialLoadCompleteEvent.Subscribe({this, &AdMedianHelper::OnInterstitialLoadComplete}));
  subscriptions_.Add(median.OnInterstitialShowCompleteEvent.Subscribe({this, &AdMedianHelper::OnInterstitialShowComplete}));
  subscriptions_.Add(median.OnRewardedVideoShowCompleteEvent.Subscribe({this, &AdMedianHelper::OnRewardedVideoShowComplete}));
  subscriptions_.Add(median.OnRewardedVideoLoadCompleteEvent.Subscribe({this, &AdMedianHelper::OnRewardedVideoLoadComplete}));
  subscriptions_.Add(median.OnBannerLoadCompleteEvent.Subscribe({this, &AdMedianHelper::OnBannerLoadComplete}));
  // NOTE: listened to so that a refused banner show is offered again later in the run.
  subscriptions_.Add(median.OnBannerShowCompleteEvent.Subscribe({this, &AdMedianHelper::OnBannerShowComplete}));
  subscriptions_.Add(RemoteConfigManager::OnConfigChanged.Subscribe({this, &AdMedianHelper::OnConfigChanged}));
  subscriptions_.Add(EventBus::Instance().Get<GameStateChangedEvent>().Subscribe({this, &AdMedianHelper::OnGameStateChanged}));
  // Kept out of subscriptions_ so that OnInventoryUpdate can end this one alone. An owner of
  // remove-ads has nothing to wait for.
  if (!Account().HasRemoveAds())
    inventory_subscription_ = Account().OnInventoryUpdate().Subscribe({this, &AdMedianHelper::OnInventoryUpdate});
}

// --- Settings

engine::Task<void> AdMedianHelper::LoadAdSettingsAsync() { return LoadAdSettings(this).OwnedBy(tasks_); }

// SetAdSettings throws on bad text, which skips the Init below and lands in the catch. Older
// stored settings survive that, and TryToShowInterstitial can still initialise the facade from
// them.
engine::Task<void> AdMedianHelper::LoadAdSettings(AdMedianHelper* self) {
  try {
    auto lowEnd = self->Account().IsDeviceLowEndAsync();
    const bool isDeviceLowEnd = co_await lowEnd;
    const std::string key(isDeviceLowEnd ? kAdsConfigLowDevicesKey : kAdsConfigKey);
    auto read = RemoteConfigManager::GetConfigAsync<std::string>(key, true, "");
    const std::string text = co_await read;
    self->SetAdSettings(text);
    // An initialised facade keeps the settings it has; the new text stays in preferences for a
    // later Init.
    if (!self->AdmedianInstance().IsInit()) self->Init();
  } catch (...) {
    engine::Debug::LogException(std::current_exception());
  }
}

std::string AdMedianHelper::AdSettings() const { return PrefsUtils::GetValue<std::string>(kAdSettingsKey, ""); }

// Parses the text only to test it and drops the result, so text that fails to parse never replaces
// the stored settings.
void AdMedianHelper::SetAdSettings(const std::string& value) {
  std::shared_ptr<AdSettingsResponseView> ignored;
  if (IsValidAdSettings(value, ignored)) {
    PrefsUtils::SetValue(kAdSettingsKey, value);
    return;
  }
  engine::Debug::Log("Invalid adSettings : " + value);
  throw std::invalid_argument("Invalid adSettings");
}

bool AdMedianHelper::IsValidAdSettings(const std::string& json, std::shared_ptr<AdSettingsResponseView>& settings) {
  // Cleared first, so a false answer leaves the caller with a null pointer and not with earlier
  // settings.
  settings.reset();
  if (json.empty()) return false;
  try {
    settings = std::make_shared<AdSettingsResponseView>(json);
    return true;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    return false;
  }
}

void AdMedianHelper::Init() {
  std::shared_ptr<AdSettingsResponseView> settings;
  const bool valid = IsValidAdSettings(AdSettings(), settings);
  Analytics().Report(analytics::AdMedianInitialize{valid ? kValid : kInvalidSettings});
  if (!valid) return;
  // Copied before the facade gets the settings: the next line moves the pointer away, and
  // OnMedianInit starts the count-down from this value.
  interstitial_frequency_ = settings->Interstitial.Frequency;
  AdmedianInstance().Init(std::move(settings), true);
}

// --- Interstitials

bool AdMedianHelper::TryToShowInterstitial(const std::string& place) {
  if (Account().HasRemoveAds()) return false;
  // With automatic ads off, an interstitial may come only after a game has ended.
  if (!is_game_finished_ && !is_auto_ad_enabled_) return false;
  // Remembered before the load test, so that OnInterstitialLoadComplete can repeat this request.
  last_requested_place_ = place;
  AdMedian& median = AdmedianInstance();
  if (!median.IsInit()) {
    Init();
    return false;
  }
  if (!median.IsLoaded(place)) {
    LoadInterstitial(place);
    return false;
  }
  // NOTE: without a menu service no menu is on screen, so no interstitial either.
  IMenuService* menu = nullptr;
  // TryGet is tested first, so menu is not dereferenced without a service. A loaded ad stays
  // loaded for a later attempt.
  if (!ServiceManager::TryGet(menu) || menu->CurrentMenu() != MenuType::Main) return false;
  // Asked ahead of the show so that a frequency refusal neither reports a show to analytics nor
  // stops the count-down.
  if (median.CanShowAd(place, true) != StatusCode::Success) return false;
  Analytics().Report(analytics::ShowInterstitial{place});
  // Must precede the show: a refusal raises show-complete during the call, and its handler
  // restarts the count-down, which a later Stop would cancel.
  ad_timer_.Stop();
  median.ShowInterstitial(place);
  return true;
}

void AdMedianHelper::LoadInterstitial(const std::string& place) {
  AdMedian& median = AdmedianInstance();
  if (median.IsInit() && median.IsConsentReady()) median.LoadInterstitial(place);
}

void AdMedianHelper::StartInterstitialAdTimer() {
  // Stopping first makes a repeated call begin the interval afresh, and leaves the timer off when
  // the condition below fails.
  ad_timer_.Stop();
  if (is_auto_ad_enabled_ && !Account().HasRemoveAds()) ad_timer_.Start(static_cast<double>(interstitial_frequency_));
}

// --- Banner

bool AdMedianHelper::TryToShowBanner() {
  if (is_banner_on_screen_) return false;
  if (Account().HasRemoveAds()) {
    Analytics().Report(analytics::BannerLoadComplete{kBannerPlace, kRemovedAds});
    return false;
  }
  AdMedian& median = AdmedianInstance();
  const std::string place(kBannerPlace);
  if (median.IsLoaded(place)) {
    // Set before ShowBanner because OnBannerShowComplete ignores a refusal while the flag is
    // false.
    is_banner_on_screen_ = true;
    median.ShowBanner(place);
    return is_banner_on_screen_;  // a refusal has cleared it already
  }
  // A successful load comes back here through OnBannerLoadComplete and shows the banner then.
  median.LoadBanner(place);
  return false;
}

// Waits for the longest of the floor, the place's remaining time and its type's. With 4000 ms left
// for the place and 10000 ms for the type it waits 10000 ms; with both at 0 it waits 1000 ms.
void AdMedianHelper::RetryBannerLater() {
  if (banner_retry_pending_) return;
  int64_t delayMs = kBannerRetryMinMs;
  if (AdSettingsResponseView* settings = AdmedianInstance().ADSettings()) {
    if (const AdPlace* place = settings->GetAdPlace(kBannerPlace)) {
      delayMs = std::max(delayMs, place->RemainingTimeForFrequency());
      if (const BaseOfAdSettings* type = settings->FindAdSettingsByUnitType(place->AdUnitType))
        delayMs = std::max(delayMs, type->RemainingTimeForFrequency());
    }
  }
  banner_retry_pending_ = true;
  RunAfter(delayMs, [this] {
    // Cleared before the attempt, since a new refusal during the call has to be able to schedule
    // the next retry.
    banner_retry_pending_ = false;
    TryToShowBanner();
  }).ForgetOwnedBy(tasks_);
}

// --- Handlers

void AdMedianHelper::OnMedianInit() {
  Analytics().Report(analytics::AdMedianInitialize{kSuccess});
  TryToShowBanner();
  if (!Account().HasRemoveAds()) StartInterstitialAdTimer();
}

void AdMedianHelper::OnInterstitialLoadComplete(AdMedian*, const InterstitialLoadCompleteArgs& args) {
  if (!args.IsSuccess()) {
    Analytics().Report(analytics::InterstitialShowComplete{StatusCodeAnalyticsName(args.Status())});
    return;
  }
  Logger::LogInfo("Ad load completed: " + args.ToString(), LogTags::Ads);
  // Empty until a request has passed the first tests of TryToShowInterstitial; before that a
  // finished load shows nothing.
  if (last_requested_place_) TryToShowInterstitial(*last_requested_place_);
}

void AdMedianHelper::OnInterstitialShowComplete(AdMedian*, const InterstitialShowCompleteArgs& args) {
  Analytics().Report(analytics::InterstitialShowComplete{StatusCodeAnalyticsName(args.Status())});
  // Runs for refused and failed shows too, so the count-down stopped before the show resumes
  // whatever the result.
  StartInterstitialAdTimer();
}

void AdMedianHelper::OnBannerLoadComplete(AdMedian*, const BannerLoadCompleteArgs& args) {
  if (args.IsSuccess()) {
    TryToShowBanner();
    return;
  }
  Analytics().Report(analytics::BannerLoadComplete{kBannerPlace, StatusCodeAnalyticsName(args.Status())});
}

void AdMedianHelper::OnBannerShowComplete(AdMedian*, const BannerShowCompleteArgs& args) {
  // Success leaves the flag set, and results of other banner places are ignored.
  // AdUnitFrequencyNotReady leads to a retry below, while AdUnitDisabled only clears the flag.
  if (args.Status() == StatusCode::Success || args.Place() != kBannerPlace || !is_banner_on_screen_) return;
  is_banner_on_screen_ = false;
  if (PassesLater(args.Status())) RetryBannerLater();
}

void AdMedianHelper::OnRewardedVideoShowComplete(AdMedian*, const RewardedVideoShowCompleteArgs& args) {
  Analytics().Report(analytics::RewardedVideoShowComplete{args.Place(), StatusCodeAnalyticsName(args.Status())});
  Raise(RewardedVideoCompleteEvent(args));
}

void AdMedianHelper::OnRewardedVideoLoadComplete(AdMedian*, const RewardedVideoLoadCompleteArgs& args) {
  if (args.IsSuccess()) Logger::LogInfo("Ad load completed: " + args.ToString(), LogTags::Ads);
}

void AdMedianHelper::OnConfigChanged(RemoteConfigManager*, const EmptyEventArgs&) {
  const bool enabled = RemoteConfigManager::GetConfig<bool>(std::string(kAutoAdEnabledKey), false);
  // An unrelated configuration change must not restart a running count-down.
  if (enabled == is_auto_ad_enabled_) return;
  is_auto_ad_enabled_ = enabled;
  // Before initialisation the new value is only stored; OnMedianInit starts the count-down.
  if (AdmedianInstance().IsInit()) StartInterstitialAdTimer();
}

void AdMedianHelper::OnGameStateChanged(const GameStateChangedEvent& e) {
  // TryToShowInterstitial needs this flag only while automatic ads are off; while they are on it
  // keeps its last value.
  if (!is_auto_ad_enabled_) is_game_finished_ = !e.IsRunning;
}

void AdMedianHelper::OnInventoryUpdate() {
  // Inventory updates without remove-ads leave the subscription in place. A running count-down is
  // not stopped here, but TryToShowInterstitial turns its request away.
  if (!Account().HasRemoveAds()) return;
  if (is_banner_on_screen_) {
    // Hide gives no answer, so the flag has to be cleared here.
    is_banner_on_screen_ = false;
    AdmedianInstance().HideBanner(std::string(kBannerPlace));
  }
  inventory_subscription_.Reset();
}

}  // namespace tovak::game
