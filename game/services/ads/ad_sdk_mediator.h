#pragma once
// SdkMediator: the mediator over the ad-mediation SDK (sdk::ads::AdsService). It keeps the SDK's one
// banner view, forces a new load of a full-screen type after a display failure, and settles each rewarded
// show once: Success when the reward came before the close, UserSkipped when the video was displayed and
// closed without it, the SDK's code when it failed to display, UnknownError when it ended with none.
//
// A failure to display an interstitial is reported as a failed interstitial load, not as a show
// completion. Main thread only; the SDK must outlive the mediator.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "game/services/ads/ad_mediator.h"
#include "sdk/ads/ads_service.h"

namespace tovak::game {

class SdkMediator final : public AbstractMediator {
 public:
  explicit SdkMediator(std::shared_ptr<sdk::ads::AdsService> sdk);
  ~SdkMediator() override;

  void Init(const std::vector<std::string>& adUnitIds, bool hasUserConsent) override;
  bool IsInited() const override { return sdk_->IsInitialized(); }
  bool IsConsentReady() const override { return is_consent_ready_; }
  bool IsBannerLoaded(const std::string&) const override { return is_banner_loaded_; }
  void LoadBanner(const std::string& adUnitId) override;
  void ShowBanner(const std::string& adUnitId, const std::string& placement) override;
  void HideBanner(const std::string& adUnitId) override;
  bool IsRewardedLoaded(const std::string& adUnitId) const override;
  void LoadRewarded(const std::string& adUnitId) override;
  void ShowRewarded(const std::string& adUnitId, const std::string& placement) override;
  bool IsInterstitialLoaded(const std::string& adUnitId) const override;
  void LoadInterstitial(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;

 private:
  using AdInfo = sdk::ads::AdInfo;
  using ErrorInfo = sdk::ads::ErrorInfo;

  void Subscribe();

  void OnSdkInitialized(bool success);
  void OnBannerLoaded(const std::string& adUnitId, const AdInfo& info);
  void OnBannerLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
  void OnBannerExpanded(const std::string& adUnitId, const AdInfo& info);
  void OnBannerCollapsed(const std::string& adUnitId, const AdInfo& info);
  void OnInterstitialLoaded(const std::string& adUnitId, const AdInfo& info);
  void OnInterstitialLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
  void OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info);
  void OnInterstitialDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
  void OnInterstitialHidden(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedLoaded(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
  void OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedReceivedReward(const std::string& adUnitId, const sdk::ads::Reward& reward, const AdInfo& info);
  void OnRewardedDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
  void OnRewardedHidden(const std::string& adUnitId, const AdInfo& info);
  // Settles the running rewarded show once.
  void CompleteLastOperation(const std::string& placement);

  std::shared_ptr<sdk::ads::AdsService> sdk_;
  bool is_consent_ready_ = false;
  bool is_need_force_load_interstitial_ = false;
  bool is_need_force_load_rewarded_ = false;
  StatusCode last_rewarded_show_result_ = StatusCode::UnknownError;
  bool last_rewarded_show_completed_ = false;
  bool is_banner_loaded_ = false;
  bool is_banner_created_ = false;
  engine::SubscriptionSet subscriptions_;
  engine::Subscription init_subscription_;
};

}  // namespace tovak::game
