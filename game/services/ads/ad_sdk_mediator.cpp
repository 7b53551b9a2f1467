/*
 * Turns requests into calls on the ad SDK, and the SDK's events into state changes and the base
 * class's Fire callbacks. A load marks its type Loading, and the matching loaded or failed handler
 * puts it back to None and reports. Handlers update their fields before they fire, so a listener
 * that starts a new load or show inside the callback does not have its changes overwritten. A
 * rewarded show gathers its result over several events, and CompleteLastOperation alone reports
 * it.
 */
#include "game/services/ads/ad_sdk_mediator.h"

#include <stdexcept>

namespace tovak::game {
namespace {

// The number is cast, not looked up in a table, so comparisons with StatusCode values hold only
// where both enumerations use the same numbering.
StatusCode FromSdk(const sdk::ads::ErrorInfo& error) { return static_cast<StatusCode>(error.Code); }

}  // namespace

SdkMediator::SdkMediator(std::shared_ptr<sdk::ads::AdsService> sdk) : sdk_(std::move(sdk)) {
  // Checked before Subscribe, which dereferences the pointer at once.
  if (!sdk_) throw std::invalid_argument("SdkMediator needs the ad-mediation SDK");
  Subscribe();
}

// Members are destroyed in reverse order of declaration, so both subscription holders go before
// sdk_ gives up its reference to the service. Keep sdk_ declared ahead of them.
SdkMediator::~SdkMediator() = default;

// Runs once, from the constructor; a second run would register each handler again. The handlers
// are bound to this object's address, so the subscriptions are held as members. The initialisation
// event is left to Init.
void SdkMediator::Subscribe() {
  auto& inter = sdk_->Interstitial;
  subscriptions_.Add(inter.OnAdLoadedEvent.Subscribe({this, &SdkMediator::OnInterstitialLoaded}));
  subscriptions_.Add(inter.OnAdLoadFailedEvent.Subscribe({this, &SdkMediator::OnInterstitialLoadFailed}));
  subscriptions_.Add(inter.OnAdDisplayedEvent.Subscribe({this, &SdkMediator::OnInterstitialDisplayed}));
  subscriptions_.Add(inter.OnAdHiddenEvent.Subscribe({this, &SdkMediator::OnInterstitialHidden}));
  subscriptions_.Add(inter.OnAdDisplayFailedEvent.Subscribe({this, &SdkMediator::OnInterstitialDisplayFailed}));
  auto& rewarded = sdk_->Rewarded;
  subscriptions_.Add(rewarded.OnAdLoadedEvent.Subscribe({this, &SdkMediator::OnRewardedLoaded}));
  subscriptions_.Add(rewarded.OnAdLoadFailedEvent.Subscribe({this, &SdkMediator::OnRewardedLoadFailed}));
  subscriptions_.Add(rewarded.OnAdDisplayedEvent.Subscribe({this, &SdkMediator::OnRewardedDisplayed}));
  subscriptions_.Add(rewarded.OnAdHiddenEvent.Subscribe({this, &SdkMediator::OnRewardedHidden}));
  subscriptions_.Add(rewarded.OnAdDisplayFailedEvent.Subscribe({this, &SdkMediator::OnRewardedDisplayFailed}));
  subscriptions_.Add(rewarded.OnAdReceivedRewardEvent.Subscribe({this, &SdkMediator::OnRewardedReceivedReward}));
  auto& banner = sdk_->Banner;
  subscriptions_.Add(banner.OnAdLoadedEvent.Subscribe({this, &SdkMediator::OnBannerLoaded}));
  subscriptions_.Add(banner.OnAdLoadFailedEvent.Subscribe({this, &SdkMediator::OnBannerLoadFailed}));
  subscriptions_.Add(banner.OnAdExpandedEvent.Subscribe({this, &SdkMediator::OnBannerExpanded}));
  subscriptions_.Add(banner.OnAdCollapsedEvent.Subscribe({this, &SdkMediator::OnBannerCollapsed}));
}

// --- Operations

void SdkMediator::Init(const std::vector<std::string>& adUnitIds, bool hasUserConsent) {
  // Consent is passed on before InitializeSdk, so that the SDK starts with the user's answer
  // already set.
  sdk_->SetHasUserConsent(hasUserConsent);
  // NOTE: registered once, so that each Init (the facade retries) gets exactly one result.
  if (!init_subscription_.Active())
    init_subscription_ = sdk_->OnSdkInitializedEvent.Subscribe({this, &SdkMediator::OnSdkInitialized});
  sdk_->InitializeSdk(adUnitIds);
}

void SdkMediator::LoadBanner(const std::string& adUnitId) {
  // One banner view at a time: while it exists, further calls leave it and the state untouched.
  // HideBanner clears the flag, and the next load then creates a new view.
  if (is_banner_created_) return;
  StateByAdUnitType[AD_UNIT_TYPES::BANNER] = AdStates::Loading;
  is_banner_loaded_ = false;
  sdk_->CreateBanner(adUnitId, sdk::ads::BannerPosition::BottomCenter);
  sdk_->SetBannerBackgroundColor(adUnitId, sdk::ads::Color{0, 0, 0, 0});
  is_banner_created_ = true;
}

// The placement is not forwarded. The state does not change here either; it becomes OnScreen when
// the SDK reports the banner expanded.
void SdkMediator::ShowBanner(const std::string& adUnitId, const std::string&) { sdk_->ShowBanner(adUnitId); }

// Hiding also destroys the view, so showing a banner again takes a new LoadBanner first.
void SdkMediator::HideBanner(const std::string& adUnitId) {
  sdk_->HideBanner(adUnitId);
  sdk_->DestroyBanner(adUnitId);
  is_banner_created_ = false;
}

// After a display failure the flag makes this false even if the SDK still calls the ad ready, so
// the caller has to request a fresh load.
bool SdkMediator::IsRewardedLoaded(const std::string& adUnitId) const {
  return !is_need_force_load_rewarded_ && sdk_->IsRewardedAdReady(adUnitId);
}

void SdkMediator::LoadRewarded(const std::string& adUnitId) {
  StateByAdUnitType[AD_UNIT_TYPES::REWARDED_VIDEO] = AdStates::Loading;
  // Dropped when the load is requested, not when it succeeds; from here on the SDK's own readiness
  // answer counts again.
  is_need_force_load_rewarded_ = false;
  sdk_->LoadRewardedAd(adUnitId);
}

void SdkMediator::ShowRewarded(const std::string& adUnitId, const std::string& placement) {
  // Both fields are reset before the SDK call, because its events may settle the show. Clearing
  // the flag lets CompleteLastOperation report again, and UnknownError keeps the previous show's
  // result from being reported for this one.
  last_rewarded_show_completed_ = false;
  last_rewarded_show_result_ = StatusCode::UnknownError;
  sdk_->ShowRewardedAd(adUnitId, placement);
}

bool SdkMediator::IsInterstitialLoaded(const std::string& adUnitId) const {
  return !is_need_force_load_interstitial_ && sdk_->IsInterstitialReady(adUnitId);
}

void SdkMediator::LoadInterstitial(const std::string& adUnitId) {
  is_need_force_load_interstitial_ = false;
  StateByAdUnitType[AD_UNIT_TYPES::INTERSTITIAL] = AdStates::Loading;
  sdk_->LoadInterstitial(adUnitId);
}

void SdkMediator::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
  sdk_->ShowInterstitial(adUnitId, placement);
}

// --- The SDK's notifications

void SdkMediator::OnSdkInitialized(bool success) {
  // Set whether or not initialisation succeeded, and before firing, so a listener of OnInit
  // already sees consent as ready.
  is_consent_ready_ = true;
  FireInit(success);
}

void SdkMediator::OnBannerLoaded(const std::string&, const AdInfo& info) {
  StateByAdUnitType[AD_UNIT_TYPES::BANNER] = AdStates::None;
  is_banner_loaded_ = true;
  FireBannerOnLoadComplete(BannerLoadCompleteArgs(StatusCode::Success, info.AdUnitIdentifier, info.AdFormat,
                                                  info.NetworkName, info.CreativeIdentifier));
}

void SdkMediator::OnBannerLoadFailed(const std::string&, const ErrorInfo& error) {
  StateByAdUnitType[AD_UNIT_TYPES::BANNER] = AdStates::None;
  FireBannerOnLoadComplete(BannerLoadCompleteArgs(FromSdk(error)));
}

void SdkMediator::OnBannerExpanded(const std::string&, const AdInfo&) {
  StateByAdUnitType[AD_UNIT_TYPES::BANNER] = AdStates::OnScreen;
  FireBannerOnDisplay();
}

// Collapsing counts as the end of a banner show, as expanding counts as its start. The placement
// reported is the one the SDK supplies.
void SdkMediator::OnBannerCollapsed(const std::string&, const AdInfo& info) {
  StateByAdUnitType[AD_UNIT_TYPES::BANNER] = AdStates::None;
  FireBannerOnShowComplete(BannerShowCompleteArgs(StatusCode::Success, info.Placement));
}

void SdkMediator::OnInterstitialLoaded(const std::string&, const AdInfo& info) {
  StateByAdUnitType[AD_UNIT_TYPES::INTERSTITIAL] = AdStates::None;
  FireInterstitialLoadComplete(InterstitialLoadCompleteArgs(StatusCode::Success, info.AdUnitIdentifier, info.AdFormat,
                                                            info.NetworkName, info.CreativeIdentifier));
}

void SdkMediator::OnInterstitialLoadFailed(const std::string&, const ErrorInfo& error) {
  StateByAdUnitType[AD_UNIT_TYPES::INTERSTITIAL] = AdStates::None;
  FireInterstitialLoadComplete(InterstitialLoadCompleteArgs(FromSdk(error)));
}

void SdkMediator::OnInterstitialDisplayed(const std::string&, const AdInfo&) {
  StateByAdUnitType[AD_UNIT_TYPES::INTERSTITIAL] = AdStates::OnScreen;
  FireInterstitialDisplay();
}

void SdkMediator::OnInterstitialDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo&) {
  // Raised before firing: a listener may answer the failure by calling LoadInterstitial, which
  // clears the flag, and setting it afterwards would mark the new load as stale.
  is_need_force_load_interstitial_ = true;
  FireInterstitialLoadComplete(InterstitialLoadCompleteArgs(FromSdk(error)));
}

// No pending result is needed as for rewarded ads: an interstitial that was closed always counts
// as Success.
void SdkMediator::OnInterstitialHidden(const std::string&, const AdInfo& info) {
  StateByAdUnitType[AD_UNIT_TYPES::INTERSTITIAL] = AdStates::None;
  FireInterstitialShowComplete(InterstitialShowCompleteArgs(StatusCode::Success, info.Placement));
}

void SdkMediator::OnRewardedLoaded(const std::string&, const AdInfo& info) {
  StateByAdUnitType[AD_UNIT_TYPES::REWARDED_VIDEO] = AdStates::None;
  FireOnLoadRewardedComplete(RewardedVideoLoadCompleteArgs(StatusCode::Success, info.AdUnitIdentifier, info.AdFormat,
                                                           info.NetworkName, info.CreativeIdentifier));
}

void SdkMediator::OnRewardedLoadFailed(const std::string&, const ErrorInfo& error) {
  StateByAdUnitType[AD_UNIT_TYPES::REWARDED_VIDEO] = AdStates::None;
  FireOnLoadRewardedComplete(RewardedVideoLoadCompleteArgs(FromSdk(error)));
}

void SdkMediator::OnRewardedDisplayed(const std::string&, const AdInfo&) {
  StateByAdUnitType[AD_UNIT_TYPES::REWARDED_VIDEO] = AdStates::OnScreen;
  // Provisional result, which stands unless a reward arrives. Displayed, reward, hidden reports
  // Success; displayed, hidden reports UserSkipped.
  last_rewarded_show_result_ = StatusCode::UserSkipped;
  FireOnRewardedDisplay();
}

// Only records the result; the show is reported when the ad is hidden. A reward that arrives after
// that changes nothing already reported, and the next ShowRewarded resets the field.
void SdkMediator::OnRewardedReceivedReward(const std::string&, const sdk::ads::Reward&, const AdInfo&) {
  last_rewarded_show_result_ = StatusCode::Success;
}

void SdkMediator::OnRewardedDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo& info) {
  is_need_force_load_rewarded_ = true;
  // Stored before completing, since CompleteLastOperation reads the result from this field. If a
  // hidden event follows for the same show, it finds the show settled and is ignored.
  last_rewarded_show_result_ = FromSdk(error);
  CompleteLastOperation(info.Placement);
}

void SdkMediator::OnRewardedHidden(const std::string&, const AdInfo& info) { CompleteLastOperation(info.Placement); }

void SdkMediator::CompleteLastOperation(const std::string& placement) {
  // Lets one report through per ShowRewarded, whichever of the hidden and display-failed events
  // comes first.
  if (last_rewarded_show_completed_) return;
  StateByAdUnitType[AD_UNIT_TYPES::REWARDED_VIDEO] = AdStates::None;
  // Must precede the callback: a listener that starts the next show from it sets this to false,
  // and a later write here would suppress that show's completion.
  last_rewarded_show_completed_ = true;
  FireOnShowRewardedComplete(RewardedVideoShowCompleteArgs(last_rewarded_show_result_, placement));
}

}  // namespace tovak::game
