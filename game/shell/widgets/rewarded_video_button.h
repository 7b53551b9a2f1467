#pragma once
// BaseRewardedVideoBtn: the component behind every button that offers a reward for watching a video. It
// is bound to one ad place: it has the ad facade load a video for the place whenever loading is allowed,
// shows it when the player presses (or an owner calls OnWatchRewardClicked), keeps the button disabled
// with the loader shown while that request is pending, tells the player when no video can be shown and
// reports the outcome through VideoCompleted, VideoFailed and VideoLoadCompleted.
//
// Load results carry no place, so the button tells its own apart: the facade's immediate answer to its
// own load call, a loaded ad of its place's ad unit, or a failure while its own load is at the mediator.
// Another place's result never reaches the owners, never gives the notice and never ends the request;
// it only frees the facade's one rewarded load, so a request whose load was dropped meanwhile decides
// again on the next frame.
//
// The engine Button on the same object (added before this component) is the one pressed: its click runs
// OnWatchRewardClicked. Initialising ads at a press asks the ad policy (AdMedianHelper) registered in the
// ServiceManager; without one the request waits. Main thread only.

#include <string>

#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/ads/ad_args.h"
#include "game/services/ads/ad_events.h"
#include "game/services/ads/ad_median.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

class BaseRewardedVideoBtn : public engine::Behaviour {
 public:
  static constexpr const char* kUnavailableKey = "SHOW_AD.UNAVAILABLE";

  // ---- layout data
  AdPlaces adPlace = AdPlaces::main_lobby_rewarded_video;
  engine::Ref<engine::GameObject> loadingObj;  // active exactly while a request is pending
  engine::Ref<engine::Image> btnIcon;
  engine::Color btnInteractableColor = engine::Color::white();
  engine::Color btnNonInteractableColor = engine::Color{0.5f, 0.5f, 0.5f, 1};

  // Owners subscribe when they show and let the subscription go when they hide; each is called once per
  // outcome of this button's place.
  engine::Event<const RewardedVideoShowCompleteArgs&> VideoCompleted;  // watched with the reward earned
  engine::Event<const RewardedVideoShowCompleteArgs&> VideoFailed;     // ended without the reward
  engine::Event<const RewardedVideoLoadCompleteArgs&> VideoLoadCompleted;  // this place's load results during a request

  AdPlaces GetAdPlace() const { return adPlace; }
  // The place text given to the ad facade and compared with results ("reward_collect_rewarded").
  std::string PlaceName() const;
  // The engine button on this object, looked up on first use; nullptr when there is none.
  engine::Button* RewardedVideoButton();
  static AdMedian& AdmedianInstance() { return AdMedian::Instance(); }

  bool AdRequestInProgress() const { return is_user_requested_ad_; }
  // Pending: the button not interactable, the loader shown; and the other way round.
  void SetAdRequestInProgress(bool inProgress);
  // The button's interactable flag and the icon's tint.
  void SetInteractable(bool interactable);

  // The press: reports the click, marks the request pending and decides what to do.
  virtual void OnWatchRewardClicked();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnRewardedVideoShowComplete(const RewardedVideoCompleteEvent& e);

 private:
  // Shows a loaded video of the place for a pending request, or loads one when a request is pending or
  // automatic loading is allowed; asks for the ads' initialisation for a pending request.
  void ContinueToFlow();
  void LoadRewardedVideo();
  void ShowRewardedVideo();
  void OnRewardedVideoLoadComplete(AdMedian* sender, const RewardedVideoLoadCompleteArgs& args);
  void OnAdmedianInit();
  bool IsOwnLoadResult(const RewardedVideoLoadCompleteArgs& args);
  void DecideAgainNextFrame();
  engine::Task<void> DecideNextFrame(engine::CancellationToken token);
  void OnErrorOccured(StatusCode status);
  void UpdateButtonColorState(bool interactable);

  engine::Ref<engine::Button> btn_;
  engine::Subscription click_subscription_;
  engine::SubscriptionSet subscriptions_;
  bool is_user_requested_ad_ = false;
  // Inside this button's own load call, before the facade answered it.
  bool awaiting_load_answer_ = false;
  // This button's load went to the mediator and its result has not come.
  bool own_load_outstanding_ = false;
  // This button asked for its video to be shown and its result has not come.
  bool awaiting_show_ = false;
  bool decide_scheduled_ = false;
};

}  // namespace tovak::game
