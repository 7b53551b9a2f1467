#pragma once
// AdMedianHelper: the game's ad policy over the ad facade. It brings the ad settings from remote
// configuration ("ads_config", or "ads_config_low_devices" on a low-end device), stores them under
// "ad_settings" and initialises the facade with them; once the facade is initialised it shows the
// main-lobby banner and runs a count-down that offers an interstitial whenever it runs out. Interstitials
// show only on the main menu, and only while "is_auto_ad_enabled" is on or after the last game ended;
// owning remove-ads hides the banner and stops interstitials. Every ad result goes to analytics, and every
// rewarded result to the bus as RewardedVideoCompleteEvent (after its analytics call).
//
// A banner show the facade refuses (too early after start-up, say) is offered again once the refusing
// interval has passed, instead of never for the rest of the run.
//
// The application root makes one during start-up and keeps it for the run: Enable() after the start-up
// data are loaded, LoadAdSettingsAsync() a few seconds later. Needs the IAdPolicyHost in the
// ServiceManager, and reads the menu service (IMenuService) when it offers an interstitial (no menu
// service: no menu is on screen). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/task.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/services/ads/ad_median.h"
#include "game/services/ads/ad_policy_host.h"
#include "game/services/remoteconfig/remote_config_manager.h"

namespace tovak::game {

class AdMedianHelper {
 public:
  static constexpr std::string_view kAdSettingsKey = "ad_settings";
  static constexpr std::string_view kBannerPlace = "main_lobby_banner";
  static constexpr std::string_view kInterstitialPlace = "main_lobby_interstitial";
  static constexpr std::string_view kAutoAdEnabledKey = "is_auto_ad_enabled";
  static constexpr std::string_view kAdsConfigKey = "ads_config";
  static constexpr std::string_view kAdsConfigLowDevicesKey = "ads_config_low_devices";

  // Makes the interstitial timer; subscribes to nothing.
  AdMedianHelper();
  // Ends every subscription Enable made and disposes the timer.
  ~AdMedianHelper();
  AdMedianHelper(const AdMedianHelper&) = delete;
  AdMedianHelper& operator=(const AdMedianHelper&) = delete;

  // Switches the policy on; the first use of the facade, which makes it. Once.
  void Enable();
  // Reads the settings from remote configuration, stores them and, unless the facade is initialised,
  // calls Init. Any failure is logged as an exception and ends it; the stored settings stay. Start it
  // without awaiting; the policy may go first.
  engine::Task<void> LoadAdSettingsAsync();
  // Initialises the facade from the stored settings (reported to analytics as "valid" or
  // "invalid_settings").
  void Init();
  // True when an interstitial show was started.
  bool TryToShowInterstitial(const std::string& place);
  void LoadInterstitial(const std::string& place);
  // True when the main-lobby banner was put on screen now.
  bool TryToShowBanner();
  // (Re)starts the count-down from the interstitial interval while automatic ads are on and remove-ads
  // is not owned; stopped otherwise.
  void StartInterstitialAdTimer();

  // The stored settings text; empty when none.
  std::string AdSettings() const;
  // Stores valid settings text; otherwise logs "Invalid adSettings : <text>" and throws
  // std::invalid_argument("Invalid adSettings").
  void SetAdSettings(const std::string& value);
  // False for an empty text and for text that is not valid settings (that error is logged).
  static bool IsValidAdSettings(const std::string& json, std::shared_ptr<AdSettingsResponseView>& settings);

  bool IsBannerOnScreen() const { return is_banner_on_screen_; }
  const Timer& AdTimer() const { return ad_timer_; }

 private:
  AdMedian& AdmedianInstance() const { return AdMedian::Instance(); }
  IAdPolicyHost& Account() const;

  void OnMedianInit();
  void OnInterstitialLoadComplete(AdMedian* sender, const InterstitialLoadCompleteArgs& args);
  void OnInterstitialShowComplete(AdMedian* sender, const InterstitialShowCompleteArgs& args);
  void OnRewardedVideoShowComplete(AdMedian* sender, const RewardedVideoShowCompleteArgs& args);
  void OnRewardedVideoLoadComplete(AdMedian* sender, const RewardedVideoLoadCompleteArgs& args);
  void OnBannerLoadComplete(AdMedian* sender, const BannerLoadCompleteArgs& args);
  void OnBannerShowComplete(AdMedian* sender, const BannerShowCompleteArgs& args);
  void OnConfigChanged(RemoteConfigManager* sender, const EmptyEventArgs& args);
  void OnGameStateChanged(const GameStateChangedEvent& e);
  void OnInventoryUpdate();
  // Offers the banner again once the intervals that refused it have passed.
  void RetryBannerLater();
  static engine::Task<void> LoadAdSettings(AdMedianHelper* self);

  bool is_game_finished_ = false;
  std::optional<std::string> last_requested_place_;
  Timer ad_timer_;
  bool is_auto_ad_enabled_ = false;
  int64_t interstitial_frequency_ = 0;
  bool is_banner_on_screen_ = false;
  bool enabled_ = false;
  engine::SubscriptionSet subscriptions_;
  engine::Subscription inventory_subscription_;
  bool banner_retry_pending_ = false;
  // Expires with the policy: its waiting routines check it after every wait.
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
