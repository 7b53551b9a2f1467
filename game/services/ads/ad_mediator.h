#pragma once
// AbstractMediator: what the ad facade asks of an ad-mediation SDK. A mediator carries out the requests
// the facade allowed, keeps each ad type's state (None, Loading, OnScreen) and turns the SDK's
// notifications into the facade's result records, passing the SDK's error codes through as StatusCode.
//
// What the facade relies on: one OnInit result per Init call; every load ends in one load-complete
// callback of its type; an interstitial or rewarded show that displays raises the type's displayed
// callback, then one show-complete callback whose Place is the placement given to the show.
//
// SdkMediator (ad_sdk_mediator.h) is the one over the SDK; InertMediator does nothing and never
// initialises. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/services/ads/ad_args.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

class AbstractMediator {
 public:
  AbstractMediator();
  virtual ~AbstractMediator() = default;
  AbstractMediator(const AbstractMediator&) = delete;
  AbstractMediator& operator=(const AbstractMediator&) = delete;

  virtual void Init(const std::vector<std::string>& adUnitIds, bool hasUserConsent) = 0;
  virtual bool IsInited() const = 0;
  virtual bool IsConsentReady() const = 0;
  virtual bool IsBannerLoaded(const std::string& adUnitId) const = 0;
  virtual void LoadBanner(const std::string& adUnitId) = 0;
  virtual void ShowBanner(const std::string& adUnitId, const std::string& placement) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual bool IsRewardedLoaded(const std::string& adUnitId) const = 0;
  virtual void LoadRewarded(const std::string& adUnitId) = 0;
  virtual void ShowRewarded(const std::string& adUnitId, const std::string& placement) = 0;
  virtual bool IsInterstitialLoaded(const std::string& adUnitId) const = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

  // None for a type the map does not hold.
  AdStates GetAdState(AD_UNIT_TYPES type) const;
  // Dispatch by type to the banner, interstitial or rewarded operation; NATIVE (and any other) does
  // nothing and is never loaded.
  bool IsLoaded(const std::string& adUnitId, AD_UNIT_TYPES type) const;
  void LoadAd(const std::string& adUnitId, AD_UNIT_TYPES type);
  void ShowAd(const std::string& adUnitId, AD_UNIT_TYPES type, const std::string& placement);

  void FireInit(bool success) { OnInit.Invoke(success); }
  void FireBannerOnLoadComplete(const BannerLoadCompleteArgs& args) { OnBannerLoadComplete.Invoke(args); }
  void FireBannerOnShowComplete(const BannerShowCompleteArgs& args) { OnBannerShowComplete.Invoke(args); }
  void FireBannerOnDisplay() { OnBannerDisplayEvent.Invoke(); }
  void FireOnLoadRewardedComplete(const RewardedVideoLoadCompleteArgs& args) { OnRewardedLoadComplete.Invoke(args); }
  void FireOnShowRewardedComplete(const RewardedVideoShowCompleteArgs& args) { OnRewardedShowComplete.Invoke(args); }
  void FireOnRewardedDisplay() { OnRewardedDisplayEvent.Invoke(); }
  void FireInterstitialLoadComplete(const InterstitialLoadCompleteArgs& args) { OnInterstitialLoadComplete.Invoke(args); }
  void FireInterstitialShowComplete(const InterstitialShowCompleteArgs& args) { OnInterstitialShowComplete.Invoke(args); }
  void FireInterstitialDisplay() { OnInterstitialDisplayEvent.Invoke(); }

  engine::Event<bool> OnInit;
  engine::Event<const BannerLoadCompleteArgs&> OnBannerLoadComplete;
  engine::Event<const BannerShowCompleteArgs&> OnBannerShowComplete;
  engine::Event<> OnBannerDisplayEvent;
  engine::Event<const RewardedVideoLoadCompleteArgs&> OnRewardedLoadComplete;
  engine::Event<const RewardedVideoShowCompleteArgs&> OnRewardedShowComplete;
  engine::Event<> OnRewardedDisplayEvent;
  engine::Event<const InterstitialLoadCompleteArgs&> OnInterstitialLoadComplete;
  engine::Event<const InterstitialShowCompleteArgs&> OnInterstitialShowComplete;
  engine::Event<> OnInterstitialDisplayEvent;

 protected:
  std::map<AD_UNIT_TYPES, AdStates> StateByAdUnitType;
};

// A mediator for builds without an ad SDK: it never initialises, so the facade refuses every request
// with NotInitiatedYet. Consent counts as given.
class InertMediator final : public AbstractMediator {
 public:
  void Init(const std::vector<std::string>&, bool) override {}
  bool IsInited() const override { return false; }
  bool IsConsentReady() const override { return true; }
  bool IsBannerLoaded(const std::string&) const override { return false; }
  void LoadBanner(const std::string&) override {}
  void ShowBanner(const std::string&, const std::string&) override {}
  void HideBanner(const std::string&) override {}
  bool IsRewardedLoaded(const std::string&) const override { return false; }
  void LoadRewarded(const std::string&) override {}
  void ShowRewarded(const std::string&, const std::string&) override {}
  bool IsInterstitialLoaded(const std::string&) const override { return false; }
  void LoadInterstitial(const std::string&) override {}
  void ShowInterstitial(const std::string&, const std::string&) override {}
};

struct AdMedianFactory {
  // A new SdkMediator over the installed ad-mediation SDK, whatever the network.
  static std::unique_ptr<AbstractMediator> Create(AD_NETWORKS net);
};

}  // namespace tovak::game
