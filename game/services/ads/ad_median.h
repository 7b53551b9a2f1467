#pragma once
// AdMedian: the game's one entry point to advertising. It owns the parsed ad settings and one mediator;
// for every load and show of a named place it decides whether the request may go ahead (CanShowAd),
// passes the allowed ones to the mediator and reports every refusal and every result as a completion
// event of the requested type, never as an error. It keeps the full-screen-ad flag and the shown times
// the frequency rules measure, and retries a failed SDK initialisation for ever (after 10 s, 20 s, 30 s,
// then every 60 s).
//
//   subscriptions.Add(AdMedian::Instance().OnRewardedVideoShowCompleteEvent.Subscribe(...));  // compare Place
//   AdMedian::Instance().ShowRewardedVideo("fortune_wheel_rewarded");
//
// Refusals: NotInitiatedYet before the mediator is initialised, PlaceNotExist, MaxDisplayCountReached,
// AdUnitDisabled, NotSupported for a place whose type has no settings, the type's then the place's
// frequency (shows only), AdUnitTypeMismatch, FullScreenAdAlreadyOnScreen, AdAlreadyScreen and
// AdNotLoadedYetForShowing (shows). A load of an ad already loaded answers Success at once; a load
// while one of the type runs is dropped without an answer.
//
// One instance per process, made on first use. Main thread only (the creation is locked).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/async/task_owner.h"
#include "engine/core/event.h"
#include "engine/core/subscription.h"
#include "game/services/ads/ad_args.h"
#include "game/services/ads/ad_mediator.h"
#include "game/services/ads/ad_settings.h"

namespace tovak::game {

class AdMedian {
 public:
  template <class Args>
  using CompleteEvent = engine::Event<AdMedian* /*sender*/, const Args&>;
  using FailedCallback = std::function<void(StatusCode)>;

  static constexpr std::string_view kConsentReadyKey = "isConsentReady";

  static AdMedian& Instance();
  // Drops the instance (and its subscribers); the next Instance() makes one over `mediator`, or over the
  // factory's mediator when none is given.
  static void ResetForTests(std::unique_ptr<AbstractMediator> mediator = nullptr);

  // Sets the settings and starts the mediator's initialisation; a repeated call is ignored with a warning.
  // std::invalid_argument("Ad settings can not be NULL") for none.
  void Init(std::shared_ptr<AdSettingsResponseView> adSettings, bool hasUserConsent);
  bool IsInit() const { return impl_->IsInited(); }
  bool Initializing() const { return initializing_; }
  // None before Init.
  AdSettingsResponseView* ADSettings() const { return ad_settings_.get(); }
  bool IsAutoLoadEnable() const { return ad_settings_ && ad_settings_->IsAutoLoadEnable; }
  // The stored "isConsentReady" when true, else the mediator's answer. The setter stores the value.
  bool IsConsentReady() const;
  void SetIsConsentReady(bool value);
  bool IsSupported() const { return true; }
  // True while an interstitial or a rewarded video is displayed.
  bool IsAnyFullScreenAdOn() const { return is_any_full_screen_ad_on_; }
  void SetIsAnyFullScreenAdOn(bool value) { is_any_full_screen_ad_on_ = value; }

  // The ordered tests of a place; `adPlace` receives the place found (nullptr before initialisation or
  // for a missing place).
  StatusCode CanShowAd(std::string_view place, bool checkFrequency, AdPlace*& adPlace);
  StatusCode CanShowAd(std::string_view place, bool checkFrequency);
  // Every answer that does not come from the SDK goes to `onFailed`, Success included.
  void Load(const std::string& place, AD_UNIT_TYPES adUnitTypes, const FailedCallback& onFailed);
  // Every refusal goes to `onFailed`; the SDK's result comes as the type's show-complete event.
  void Show(const std::string& place, AD_UNIT_TYPES adUnitTypes, const FailedCallback& onFailed);
  // Banners only; no answer.
  void Hide(const std::string& place, AD_UNIT_TYPES adUnitTypes);
  bool IsLoadInProgress(std::string_view place) const;
  bool IsLoaded(std::string_view place) const;

  void LoadBanner(const std::string& place);
  void LoadInterstitial(const std::string& place);
  void LoadRewardedVideo(const std::string& place);
  void ShowBanner(const std::string& place);
  void ShowInterstitial(const std::string& place);
  void ShowRewardedVideo(const std::string& place);
  void HideBanner(const std::string& place) { Hide(place, AD_UNIT_TYPES::BANNER); }

  CompleteEvent<RewardedVideoShowCompleteArgs> OnRewardedVideoShowCompleteEvent;
  CompleteEvent<RewardedVideoLoadCompleteArgs> OnRewardedVideoLoadCompleteEvent;
  CompleteEvent<InterstitialLoadCompleteArgs> OnInterstitialLoadCompleteEvent;
  CompleteEvent<InterstitialShowCompleteArgs> OnInterstitialShowCompleteEvent;
  CompleteEvent<BannerLoadCompleteArgs> OnBannerLoadCompleteEvent;
  CompleteEvent<BannerShowCompleteArgs> OnBannerShowCompleteEvent;
  // Raised once, when the mediator's initialisation succeeds (each subscriber guarded on its own).
  engine::Event<> OnInit;

  AbstractMediator& Mediator() { return *impl_; }

  AdMedian(const AdMedian&) = delete;
  AdMedian& operator=(const AdMedian&) = delete;
  ~AdMedian();

 private:
  explicit AdMedian(std::unique_ptr<AbstractMediator> impl);

  const AdPlace* FindPlace(std::string_view place) const;
  void OnMediatorInit(bool success);
  void RetryInit(int delayMs);
  void OnMediatorInterstitialLoadComplete(const InterstitialLoadCompleteArgs& args);
  void OnMediatorInterstitialShowComplete(const InterstitialShowCompleteArgs& args);
  void OnMediatorInterstitialDisplay();
  void OnMediatorRewardedLoadComplete(const RewardedVideoLoadCompleteArgs& args);
  void OnMediatorRewardedShowComplete(const RewardedVideoShowCompleteArgs& args);
  void OnMediatorRewardedDisplay();
  void OnMediatorBannerLoadComplete(const BannerLoadCompleteArgs& args);
  void OnMediatorBannerShowComplete(const BannerShowCompleteArgs& args);
  // A finished full-screen show: clears the flag and stamps the shown times of a success.
  void FullScreenShowEnded(const AdShowCompleteArgs& args);

  static constexpr int kRetryDelaysMs[4] = {10000, 20000, 30000, 60000};

  std::unique_ptr<AbstractMediator> impl_;
  engine::SubscriptionSet subscriptions_;
  engine::Subscription init_subscription_;
  std::shared_ptr<AdSettingsResponseView> ad_settings_;
  int retry_index_ = -1;
  bool initializing_ = false;
  bool has_user_consent_ = false;
  bool is_any_full_screen_ad_on_ = false;
  // Expires with the facade: a retry waiting out its delay checks it.
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
