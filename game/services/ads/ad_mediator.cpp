/*
 * Shared base of the mediators: it holds one state per ad type and routes calls that name a type
 * to that type's virtual operation. The base only reads the state map after construction; the
 * derived mediator writes it as loads and shows progress. The factory at the end picks the
 * concrete mediator.
 */
#include "game/services/ads/ad_mediator.h"

#include "game/services/ads/ad_sdk_mediator.h"

namespace tovak::game {

AbstractMediator::AbstractMediator()
    : StateByAdUnitType{{AD_UNIT_TYPES::BANNER, AdStates::None},
                        {AD_UNIT_TYPES::INTERSTITIAL, AdStates::None},
                        {AD_UNIT_TYPES::REWARDED_VIDEO, AdStates::None},
                        {AD_UNIT_TYPES::NATIVE, AdStates::None}} {}

// Uses find because operator[] would insert a missing type and cannot be called on the map of a
// const object.
AdStates AbstractMediator::GetAdState(AD_UNIT_TYPES type) const {
  auto it = StateByAdUnitType.find(type);
  return it == StateByAdUnitType.end() ? AdStates::None : it->second;
}

bool AbstractMediator::IsLoaded(const std::string& adUnitId, AD_UNIT_TYPES type) const {
  switch (type) {
    case AD_UNIT_TYPES::BANNER: return IsBannerLoaded(adUnitId);
    case AD_UNIT_TYPES::INTERSTITIAL: return IsInterstitialLoaded(adUnitId);
    case AD_UNIT_TYPES::REWARDED_VIDEO: return IsRewardedLoaded(adUnitId);
    default: return false;
  }
}

void AbstractMediator::LoadAd(const std::string& adUnitId, AD_UNIT_TYPES type) {
  switch (type) {
    case AD_UNIT_TYPES::BANNER: return LoadBanner(adUnitId);
    case AD_UNIT_TYPES::INTERSTITIAL: return LoadInterstitial(adUnitId);
    case AD_UNIT_TYPES::REWARDED_VIDEO: return LoadRewarded(adUnitId);
    default: return;
  }
}

void AbstractMediator::ShowAd(const std::string& adUnitId, AD_UNIT_TYPES type, const std::string& placement) {
  switch (type) {
    case AD_UNIT_TYPES::BANNER: return ShowBanner(adUnitId, placement);
    case AD_UNIT_TYPES::INTERSTITIAL: return ShowInterstitial(adUnitId, placement);
    case AD_UNIT_TYPES::REWARDED_VIDEO: return ShowRewarded(adUnitId, placement);
    default: return;
  }
}

// The network argument is unnamed because it has no effect on the choice. SdkMediator's
// constructor throws std::invalid_argument on a null service, and that exception reaches the
// caller of Create.
std::unique_ptr<AbstractMediator> AdMedianFactory::Create(AD_NETWORKS) {
  return std::make_unique<SdkMediator>(sdk::ads::AdsService::DefaultInstance());
}

}  // namespace tovak::game
