/*
 * Stands between the game and the ad mediator: a request names a place, is checked against the ad
 * settings and, if accepted, goes to the mediator with the place's ad unit. Results come back
 * through the mediator's events and are passed on to the facade's own subscribers. Refusals reach
 * the same events, so a caller can handle both in one handler. Init must supply settings and the
 * mediator must be initialised before a request is accepted; a failed initialisation is tried
 * again after a delay.
 */
#include "game/services/ads/ad_median.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "engine/core/debug.h"
#include "game/foundation/collections/event_utils.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/ads/ad_run_after.h"

namespace tovak::game {
namespace {

// The lock guards both pointers. nextMediator, when set, is used up by the next Instance() that
// has to build the facade.
struct InstanceSlot {
  std::mutex lock;
  std::unique_ptr<AdMedian> instance;
  std::unique_ptr<AbstractMediator> nextMediator;  // for tests
};

InstanceSlot& Slot() {
  static InstanceSlot slot;
  return slot;
}

bool IsFullScreen(AD_UNIT_TYPES type) {
  return type == AD_UNIT_TYPES::INTERSTITIAL || type == AD_UNIT_TYPES::REWARDED_VIDEO;
}

bool HasLoadState(AD_UNIT_TYPES type) { return IsFullScreen(type) || type == AD_UNIT_TYPES::BANNER; }

}  // namespace

AdMedian& AdMedian::Instance() {
  InstanceSlot& slot = Slot();
  std::lock_guard guard(slot.lock);
  // Built on first use while the lock is held, so two threads cannot make two facades; building it
  // must therefore not call Instance() again.
  if (!slot.instance) {
    std::unique_ptr<AbstractMediator> mediator = std::move(slot.nextMediator);
    if (!mediator) mediator = AdMedianFactory::Create(kDefaultAdNetwork);
    slot.instance.reset(new AdMedian(std::move(mediator)));
  }
  return *slot.instance;
}

void AdMedian::ResetForTests(std::unique_ptr<AbstractMediator> mediator) {
  InstanceSlot& slot = Slot();
  // Declared outside the locked block so that the old facade is destroyed after the lock is
  // released; its destructor never runs with the lock held.
  std::unique_ptr<AdMedian> old;
  {
    std::lock_guard guard(slot.lock);
    old = std::move(slot.instance);
    slot.nextMediator = std::move(mediator);
  }
}

AdMedian::AdMedian(std::unique_ptr<AbstractMediator> impl) : impl_(std::move(impl)) {
  AbstractMediator& m = *impl_;
  subscriptions_.Add(m.OnInterstitialLoadComplete.Subscribe({this, &AdMedian::OnMediatorInterstitialLoadComplete}));
  subscriptions_.Add(m.OnInterstitialShowComplete.Subscribe({this, &AdMedian::OnMediatorInterstitialShowComplete}));
  subscriptions_.Add(m.OnInterstitialDisplayEvent.Subscribe({this, &AdMedian::OnMediatorInterstitialDisplay}));
  subscriptions_.Add(m.OnRewardedLoadComplete.Subscribe({this, &AdMedian::OnMediatorRewardedLoadComplete}));
  subscriptions_.Add(m.OnRewardedShowComplete.Subscribe({this, &AdMedian::OnMediatorRewardedShowComplete}));
  subscriptions_.Add(m.OnRewardedDisplayEvent.Subscribe({this, &AdMedian::OnMediatorRewardedDisplay}));
  subscriptions_.Add(m.OnBannerLoadComplete.Subscribe({this, &AdMedian::OnMediatorBannerLoadComplete}));
  subscriptions_.Add(m.OnBannerShowComplete.Subscribe({this, &AdMedian::OnMediatorBannerShowComplete}));
  // Kept apart from the others because the first successful initialisation ends this one alone.
  init_subscription_ = m.OnInit.Subscribe({this, &AdMedian::OnMediatorInit});
}

AdMedian::~AdMedian() = default;

// --- Initialisation

void AdMedian::Init(std::shared_ptr<AdSettingsResponseView> adSettings, bool hasUserConsent) {
  // Settings are stored once and not cleared again, so this check answers for later calls, also
  // while a retry is pending.
  if (ad_settings_) {
    engine::Debug::LogWarning("Adsettings is already set. Do not call multiple times");
    return;
  }
  if (initializing_) {
    engine::Debug::LogWarning("AdMediator is initializing. Do not call multiple times");
    return;
  }
  if (impl_->IsInited()) {
    engine::Debug::LogWarning("AdMediator is already init. Do not call multiple times");
    return;
  }
  has_user_consent_ = hasUserConsent;
  // Thrown before any settings are stored, so a later call with real settings is still accepted;
  // the consent value has already been taken.
  if (!adSettings) throw std::invalid_argument("Ad settings can not be NULL");
  ad_settings_ = std::move(adSettings);
  // Set before the call: a mediator that reports within Init clears the flag, and setting it
  // afterwards would undo that.
  initializing_ = true;
  impl_->Init(ad_settings_->GetAdUnitIds(), has_user_consent_);
}

void AdMedian::OnMediatorInit(bool success) {
  if (success) {
    initializing_ = false;
    // Stored before OnInit goes out, so subscribers already find consent ready.
    SetIsConsentReady(true);
    EventUtils::FireEventInTryCatch(OnInit);
    init_subscription_.Reset();
    retry_index_ = -1;
    return;
  }
  // From -1, the first failure picks the first delay and the next one the second; once past the
  // end, the last delay repeats without a limit on attempts.
  ++retry_index_;
  constexpr int kLast = static_cast<int>(std::size(kRetryDelaysMs)) - 1;
  RetryInit(kRetryDelaysMs[std::min(retry_index_, kLast)]);
}

void AdMedian::RetryInit(int delayMs) {
  // Init stores ad_settings_ before it calls the mediator, so the pointer is set when a retry
  // reads it.
  RunAfter(delayMs, [this] { impl_->Init(ad_settings_->GetAdUnitIds(), has_user_consent_); }).ForgetOwnedBy(tasks_);
}

bool AdMedian::IsConsentReady() const {
  // The stored flag answers first, so once an initialisation has succeeded this stays true even
  // before the mediator is ready again.
  return PrefsUtils::GetValue<bool>(kConsentReadyKey, false) || impl_->IsConsentReady();
}

void AdMedian::SetIsConsentReady(bool value) { PrefsUtils::SetValue(kConsentReadyKey, value); }

// --- Requests

StatusCode AdMedian::CanShowAd(std::string_view place, bool checkFrequency) {
  AdPlace* ignored = nullptr;
  return CanShowAd(place, checkFrequency, ignored);
}

StatusCode AdMedian::CanShowAd(std::string_view place, bool checkFrequency, AdPlace*& adPlace) {
  // Cleared first, so a caller reads null unless the place was found; a refusal further down can
  // still leave it set.
  adPlace = nullptr;
  if (!impl_->IsInited() || !ad_settings_) return StatusCode::NotInitiatedYet;
  adPlace = ad_settings_->GetAdPlace(place);
  if (!adPlace) return StatusCode::PlaceNotExist;
  // With MaxDisplay 3 a count of 3 is refused; with 0 the first show already is.
  if (adPlace->DisplayCount >= adPlace->MaxDisplay) return StatusCode::MaxDisplayCountReached;
  // NOTE: a place may name a type without settings (the settings accept it when it lists ad units);
  // it is refused here rather than failing the lookup.
  const BaseOfAdSettings* type = ad_settings_->FindAdSettingsByUnitType(adPlace->AdUnitType);
  if (!type) return StatusCode::NotSupported;
  if (!type->Status) return StatusCode::AdUnitDisabled;
  // The interval of the whole type is tested before the place's own, so when both still run the
  // type's status is reported.
  if (checkFrequency && FrequencyRemainingMs(type->Frequency, type->LastOnScreenTime) > 0)
    return StatusCode::AdUnitFrequencyNotReady;
  if (checkFrequency && FrequencyRemainingMs(adPlace->Frequency, adPlace->LastOnScreenTime) > 0)
    return StatusCode::AdPlaceFrequencyNotReady;
  return StatusCode::Success;
}

void AdMedian::Load(const std::string& place, AD_UNIT_TYPES adUnitTypes, const FailedCallback& onFailed) {
  AdPlace* adPlace = nullptr;
  // Frequency is left out: an ad may be loaded ahead while its interval still runs.
  if (const StatusCode status = CanShowAd(place, false, adPlace); status != StatusCode::Success) {
    onFailed(status);
    return;
  }
  if (adUnitTypes != adPlace->AdUnitType) {
    onFailed(StatusCode::AdUnitTypeMismatch);
    return;
  }
  const std::string adUnitId = adPlace->AdUnitId.value_or("");
  if (!HasLoadState(adUnitTypes)) return;
  if (impl_->IsLoaded(adUnitId, adUnitTypes)) {
    // Success goes through onFailed as well: the ad is already there, so the caller gets its load
    // result without a mediator call.
    onFailed(StatusCode::Success);
    return;
  }
  // No callback here; the load under way will report. The state belongs to the type, so a load for
  // another place of the same type also stops here.
  if (impl_->GetAdState(adUnitTypes) == AdStates::Loading) return;
  impl_->LoadAd(adUnitId, adUnitTypes);
}

void AdMedian::Show(const std::string& place, AD_UNIT_TYPES adUnitTypes, const FailedCallback& onFailed) {
  AdPlace* adPlace = nullptr;
  if (const StatusCode status = CanShowAd(place, true, adPlace); status != StatusCode::Success) {
    onFailed(status);
    return;
  }
  if (adUnitTypes != adPlace->AdUnitType) {
    onFailed(StatusCode::AdUnitTypeMismatch);
    return;
  }
  if (IsFullScreen(adUnitTypes) && is_any_full_screen_ad_on_) {
    onFailed(StatusCode::FullScreenAdAlreadyOnScreen);
    return;
  }
  if (impl_->GetAdState(adUnitTypes) == AdStates::OnScreen) {
    onFailed(StatusCode::AdAlreadyScreen);
    return;
  }
  const std::string adUnitId = adPlace->AdUnitId.value_or("");
  if (HasLoadState(adUnitTypes) && impl_->IsLoaded(adUnitId, adUnitTypes)) {
    impl_->ShowAd(adUnitId, adUnitTypes, place);
    return;
  }
  onFailed(StatusCode::AdNotLoadedYetForShowing);
}

void AdMedian::Hide(const std::string& place, AD_UNIT_TYPES adUnitTypes) {
  if (adUnitTypes != AD_UNIT_TYPES::BANNER) return;
  if (const AdPlace* adPlace = FindPlace(place)) impl_->HideBanner(adPlace->AdUnitId.value_or(""));
}

const AdPlace* AdMedian::FindPlace(std::string_view place) const {
  // Null before Init and for an unknown name, so the queries below answer false instead of
  // failing.
  return ad_settings_ ? ad_settings_->GetAdPlace(place) : nullptr;
}

bool AdMedian::IsLoadInProgress(std::string_view place) const {
  const AdPlace* adPlace = FindPlace(place);
  // Asked per type: a load for one rewarded place makes this true for the others too.
  return adPlace && impl_->GetAdState(adPlace->AdUnitType) == AdStates::Loading;
}

bool AdMedian::IsLoaded(std::string_view place) const {
  const AdPlace* adPlace = FindPlace(place);
  return adPlace && impl_->IsLoaded(adPlace->AdUnitId.value_or(""), adPlace->AdUnitType);
}

void AdMedian::LoadBanner(const std::string& place) {
  Load(place, AD_UNIT_TYPES::BANNER, [this](StatusCode status) {
    EventUtils::FireEventWithoutReflection(OnBannerLoadCompleteEvent, this, BannerLoadCompleteArgs(status));
  });
}

void AdMedian::LoadInterstitial(const std::string& place) {
  Load(place, AD_UNIT_TYPES::INTERSTITIAL, [this](StatusCode status) {
    EventUtils::FireEventWithoutReflection(OnInterstitialLoadCompleteEvent, this, InterstitialLoadCompleteArgs(status));
  });
}

void AdMedian::LoadRewardedVideo(const std::string& place) {
  Load(place, AD_UNIT_TYPES::REWARDED_VIDEO, [this](StatusCode status) {
    EventUtils::FireEventWithoutReflection(OnRewardedVideoLoadCompleteEvent, this, RewardedVideoLoadCompleteArgs(status));
  });
}

void AdMedian::ShowBanner(const std::string& place) {
  // The refusal enters the handler that real results use, so subscribers see one kind of event.
  // The place is captured by value and named in the result.
  Show(place, AD_UNIT_TYPES::BANNER,
       [this, place](StatusCode status) { OnMediatorBannerShowComplete(BannerShowCompleteArgs(status, place)); });
}

void AdMedian::ShowInterstitial(const std::string& place) {
  Show(place, AD_UNIT_TYPES::INTERSTITIAL, [this, place](StatusCode status) {
    OnMediatorInterstitialShowComplete(InterstitialShowCompleteArgs(status, place));
  });
}

void AdMedian::ShowRewardedVideo(const std::string& place) {
  Show(place, AD_UNIT_TYPES::REWARDED_VIDEO, [this, place](StatusCode status) {
    OnMediatorRewardedShowComplete(RewardedVideoShowCompleteArgs(status, place));
  });
}

// --- The mediator's results

void AdMedian::FullScreenShowEnded(const AdShowCompleteArgs& args) {
  is_any_full_screen_ad_on_ = false;
  // NOTE: the SDK echoes the placement it was given; a name that matches no place stamps nothing.
  if (args.Status() == StatusCode::Success && ad_settings_) ad_settings_->Showed(args.Place());
}

void AdMedian::OnMediatorInterstitialLoadComplete(const InterstitialLoadCompleteArgs& args) {
  EventUtils::FireEventWithoutReflection(OnInterstitialLoadCompleteEvent, this, args);
}

void AdMedian::OnMediatorInterstitialShowComplete(const InterstitialShowCompleteArgs& args) {
  // A successful show is recorded before subscribers hear of it, so a handler that asks for
  // another show is judged on the updated record.
  FullScreenShowEnded(args);
  EventUtils::FireEventWithoutReflection(OnInterstitialShowCompleteEvent, this, args);
}

void AdMedian::OnMediatorInterstitialDisplay() { is_any_full_screen_ad_on_ = true; }

void AdMedian::OnMediatorRewardedLoadComplete(const RewardedVideoLoadCompleteArgs& args) {
  EventUtils::FireEventWithoutReflection(OnRewardedVideoLoadCompleteEvent, this, args);
}

void AdMedian::OnMediatorRewardedShowComplete(const RewardedVideoShowCompleteArgs& args) {
  FullScreenShowEnded(args);
  EventUtils::FireEventWithoutReflection(OnRewardedVideoShowCompleteEvent, this, args);
}

void AdMedian::OnMediatorRewardedDisplay() { is_any_full_screen_ad_on_ = true; }

void AdMedian::OnMediatorBannerLoadComplete(const BannerLoadCompleteArgs& args) {
  EventUtils::FireEventWithoutReflection(OnBannerLoadCompleteEvent, this, args);
}

void AdMedian::OnMediatorBannerShowComplete(const BannerShowCompleteArgs& args) {
  // A banner is not a full-screen ad, so its result skips FullScreenShowEnded and records no show
  // here.
  EventUtils::FireEventWithoutReflection(OnBannerShowCompleteEvent, this, args);
}

}  // namespace tovak::game
