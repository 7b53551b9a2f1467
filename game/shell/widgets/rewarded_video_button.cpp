/*
 * Takes one ad place from a button press through load and show to a reported outcome. Every
 * trigger (enabling, a press, the end of ads initialisation, an own successful load, a finished
 * show, the next-frame retry) ends in ContinueToFlow, which picks the next step from the facade's
 * state and is_user_requested_ad_. That flag separates a player's request from background loading,
 * and no result reaches an owner without it. The remaining flags track whose load or show is
 * outstanding, since load results go to every button.
 */
#include "game/shell/widgets/rewarded_video_button.h"

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/text/string_utils.h"
#include "game/services/ads/ad_median_helper.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/widgets/in_game_notification.h"

namespace tovak::game {

std::string BaseRewardedVideoBtn::PlaceName() const { return std::string(AdPlaceName(adPlace)); }

engine::Button* BaseRewardedVideoBtn::RewardedVideoButton() {
  if (!btn_) btn_ = gameObject()->GetComponent<engine::Button>();
  return btn_.get();
}

// ---- state

void BaseRewardedVideoBtn::SetAdRequestInProgress(bool inProgress) {
  is_user_requested_ad_ = inProgress;
  // Ending a request also drops the show mark; left set, it would make DecideAgainNextFrame refuse
  // to retry for the next request.
  if (!inProgress) awaiting_show_ = false;
  SetInteractable(!inProgress);
  if (loadingObj) loadingObj->SetActive(inProgress);
}

void BaseRewardedVideoBtn::SetInteractable(bool interactable) {
  if (engine::Button* button = RewardedVideoButton()) button->interactable = interactable;
  UpdateButtonColorState(interactable);
}

void BaseRewardedVideoBtn::UpdateButtonColorState(bool interactable) {
  if (btnIcon) btnIcon->color = interactable ? btnInteractableColor : btnNonInteractableColor;
}

// ---- lifecycle

void BaseRewardedVideoBtn::OnEnable() {
  // The click subscription is kept apart from subscriptions_ and survives a disable. Without this
  // check each re-enable would add another handler, and one press would be reported and handled
  // several times.
  if (!click_subscription_.Active()) {
    if (engine::Button* button = RewardedVideoButton())
      click_subscription_ = button->onClick.Subscribe({this, &BaseRewardedVideoBtn::OnWatchRewardClicked});
  }
  AdMedian& median = AdmedianInstance();
  if (!median.IsLoadInProgress(PlaceName())) SetAdRequestInProgress(false);
  subscriptions_.Add(EventBus::Instance().Get<RewardedVideoCompleteEvent>().Subscribe(
      EventHandler<RewardedVideoCompleteEvent>(this, &BaseRewardedVideoBtn::OnRewardedVideoShowComplete)));
  subscriptions_.Add(median.OnRewardedVideoLoadCompleteEvent.Subscribe({this, &BaseRewardedVideoBtn::OnRewardedVideoLoadComplete}));
  subscriptions_.Add(median.OnInit.Subscribe({this, &BaseRewardedVideoBtn::OnAdmedianInit}));
  ContinueToFlow();
}

// The subscriptions are owned, so they end here even while the application quits.
void BaseRewardedVideoBtn::OnDisable() {
  SetAdRequestInProgress(false);
  subscriptions_.Clear();
  decide_scheduled_ = false;  // the disable stopped the routine
}

// ---- the request

void BaseRewardedVideoBtn::OnWatchRewardClicked() {
  AnalyticFactory::Instance().Report(analytics::WatchRewardedVideoClicked{StringUtils::ToLowerEnglish(PlaceName())});
  // The request must be marked before the decision: ContinueToFlow shows a loaded video or asks
  // for initialisation only while it is set.
  SetAdRequestInProgress(true);
  ContinueToFlow();
}

void BaseRewardedVideoBtn::ContinueToFlow() {
  AdMedian& median = AdmedianInstance();
  const bool consentReady = median.IsConsentReady();
  if (median.IsInit()) {
    // A video loaded without a request stays ready until a press. A load for a pending request
    // does not look at consentReady; an automatic one needs both consent and the auto-load
    // setting.
    if (median.IsLoaded(PlaceName())) {
      if (is_user_requested_ad_) ShowRewardedVideo();
    } else if (is_user_requested_ad_ || (consentReady && median.IsAutoLoadEnable())) {
      LoadRewardedVideo();
    }
    return;
  }
  if (!is_user_requested_ad_) return;
  AdMedianHelper* policy = nullptr;
  if (ServiceManager::TryGet(policy)) policy->Init();
}

void BaseRewardedVideoBtn::LoadRewardedVideo() {
  AdMedian& median = AdmedianInstance();
  const std::string place = PlaceName();
  // NOTE: the facade drops a load while one of the type runs, with no answer; that load never reaches
  // the mediator, so no result of it will come.
  const bool loadRunning = median.IsLoadInProgress(place);
  // The facade may answer inside the call, and IsOwnLoadResult then clears this flag. If it is
  // still set afterwards, the result comes later, or never when another load was already running.
  awaiting_load_answer_ = true;
  median.LoadRewardedVideo(place);
  const bool answered = !awaiting_load_answer_;
  awaiting_load_answer_ = false;
  if (!answered) own_load_outstanding_ = !loadRunning;
}

void BaseRewardedVideoBtn::ShowRewardedVideo() {
  awaiting_show_ = true;  // before the call: a refusal comes back inside it
  AdmedianInstance().ShowRewardedVideo(PlaceName());
}

void BaseRewardedVideoBtn::OnAdmedianInit() { ContinueToFlow(); }

// Consumes the immediate-answer mark, so it must run exactly once per result. A result with an ad
// unit is matched against the place's settings; missing settings or an unknown place count as not
// own.
bool BaseRewardedVideoBtn::IsOwnLoadResult(const RewardedVideoLoadCompleteArgs& args) {
  if (awaiting_load_answer_) {
    awaiting_load_answer_ = false;
    return true;
  }
  if (args.AdUnitId()) {
    const AdSettingsResponseView* settings = AdmedianInstance().ADSettings();
    const auto* place = settings ? settings->GetAdPlace(PlaceName()) : nullptr;
    return place && place->AdUnitId == args.AdUnitId();
  }
  return own_load_outstanding_;
}

void BaseRewardedVideoBtn::OnRewardedVideoLoadComplete(AdMedian* /*sender*/, const RewardedVideoLoadCompleteArgs& args) {
  // Ownership is settled before the request check so that a background load's result also clears
  // own_load_outstanding_; otherwise a later request could not retry.
  const bool own = IsOwnLoadResult(args);
  if (own) own_load_outstanding_ = false;
  if (!is_user_requested_ad_) return;
  if (!own) {
    DecideAgainNextFrame();
    return;
  }
  VideoLoadCompleted.Invoke(args);
  if (!is_user_requested_ad_) return;  // an owner ended the request
  if (args.IsSuccess()) {
    ContinueToFlow();
    return;
  }
  OnErrorOccured(args.Status());
  SetAdRequestInProgress(false);
}

// Another load ended, so the facade's one rewarded load is free again: a pending request that has no
// load of its own at the mediator and no video on screen decides again, outside this delivery.
void BaseRewardedVideoBtn::DecideAgainNextFrame() {
  if (own_load_outstanding_ || awaiting_show_ || decide_scheduled_) return;
  // A zero from StartRoutine leaves the flag clear, so a later result can schedule again.
  decide_scheduled_ = StartRoutine([this](engine::CancellationToken token) { return DecideNextFrame(token); }) != 0;
}

engine::Task<void> BaseRewardedVideoBtn::DecideNextFrame(engine::CancellationToken token) {
  auto next = engine::NextFrame(token);
  co_await next;
  decide_scheduled_ = false;
  // The request may have ended during the wait; going on regardless could start an automatic load.
  if (is_user_requested_ad_) ContinueToFlow();
}

void BaseRewardedVideoBtn::OnRewardedVideoShowComplete(const RewardedVideoCompleteEvent& e) {
  if (!e.Args || !is_user_requested_ad_ || e.Args->Place() != PlaceName()) return;
  const RewardedVideoShowCompleteArgs args = *e.Args;
  // The request ends before the owners are told, so a handler that starts a new one does not have
  // it cancelled here.
  SetAdRequestInProgress(false);
  if (args.IsSuccess()) {
    VideoCompleted.Invoke(args);
  } else {
    OnErrorOccured(args.Status());
    VideoFailed.Invoke(args);
  }
  // With no new request this can only preload the next video, not show it.
  ContinueToFlow();
}

void BaseRewardedVideoBtn::OnErrorOccured(StatusCode status) {
  InGameNotification::AddWithLocalizationUnique(kUnavailableKey, NotificationIconType::Regular,
                                                {static_cast<int32_t>(status)});
}

}  // namespace tovak::game
