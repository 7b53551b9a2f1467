/*
 * Keeps one star count that the slider, the star buttons and the rate button share, and mirrors it
 * in the highlights. Both inputs end in ChangeRate, which also stops a running hint. Enabling
 * resets the state and disabling reports it, so one show of the popup yields one analytics record.
 */
#include "game/shell/menus/rate_us_component.h"

#include <cmath>
#include <string>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "game/account/feature_models.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/device/native_utils_factory.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/animations/hand_animation_utils.h"

namespace tovak::game {
namespace {

constexpr float kHintTextSeconds = 0.2f;
constexpr float kHintHandSeconds = 4.0f;

}  // namespace

void RateUsComponent::OnEnable() {
  is_rated_ = false;
  if (slider) slider_changed_ = slider->onValueChanged.Subscribe({this, &RateUsComponent::OnRatingClicked});
  NativeUtilsFactory::PrepareReview();
  // ceil(-1 * 5) gives -5, a count no slider value from 0 to 1 can produce. It marks "nothing
  // chosen" and turns off highlights left from an earlier show.
  ChangeRate(-1);
}

void RateUsComponent::OnDisable() {
  slider_changed_.Reset();
  // A hint left running would keep the next show from playing its own.
  EndHint();
  AnalyticFactory::Instance().Report(analytics::Rate{is_rated_});
}

void RateUsComponent::ChangeRate(float rate) {
  const auto stars = static_cast<int32_t>(std::ceil(rate * 5.0f));
  if (stars == rate_value_) return;
  EndHint();
  rate_value_ = stars;
  // A count of 3 lights indexes 0, 1 and 2; zero or a negative count lights none.
  for (size_t i = 0; i < rateSelectedItems.size(); ++i)
    if (rateSelectedItems[i]) rateSelectedItems[i]->SetActive(static_cast<int32_t>(i) < stars);
}

void RateUsComponent::OnRatingClicked(float rate) { ChangeRate(rate); }

void RateUsComponent::OnEmojiClicked(int32_t star) { ChangeRate(static_cast<float>(star) / 5.0f); }

void RateUsComponent::OnRateBtnClicked() {
  if (rate_value_ > 0) {
    GameConfigs* configs = Configs();
    const RatingDataModel* rating = configs ? configs->Rating().get() : nullptr;
    // Without a loaded rating model no minimum is known, and nothing is sent to the review flow.
    if (rating && rate_value_ >= rating->MinRating)
      NativeUtilsFactory::OpenReview(RemoteConfigManager::GetConfig<std::string>(kRateUsUrlKey, ""));
    // Set before the menu returns, because OnDisable reports this flag when the popup goes. A
    // rating below the minimum counts as confirmed too.
    is_rated_ = true;
    ServiceManager::Get<IMenuService>()->ReturnToPreviousMenu();
    return;
  }
  if (IsHintPlaying()) return;
  PlayHint();
}

void RateUsComponent::PlayHint() {
  if (result) {
    engine::Transform* hint = result->transform();
    // Scaled to zero before it becomes active, so the text grows in instead of flashing at full
    // size.
    hint->SetLocalScale(engine::Vector3::zero());
    result->SetActive(true);
    engine::tween::ScaleTo(hint, 1.0f, kHintTextSeconds);
  }
  if (!handAnimation || rateSelectedItems.empty() || !rateSelectedItems.back()) return;
  const engine::Vector3 lastStar = rateSelectedItems.back()->transform()->position();
  // Start and end are the same point, so the hand taps in place on the last star.
  hand_animation_sequence_ = HandAnimationUtils::Animate(HandAnimationUtils::AnimType::Click,
                                                         handAnimation->gameObject(), lastStar, lastStar,
                                                         kHintHandSeconds, 0, true);
  engine::Ref<RateUsComponent> self(this);
  // Runs however the sequence ends. Clearing the handle lets a later press play the hint again;
  // the Ref is tested in case the component is already gone.
  hand_animation_sequence_.OnKill([self] {
    if (!self) return;
    if (self->result) self->result->SetActive(false);
    self->hand_animation_sequence_ = {};
  });
}

void RateUsComponent::EndHint() {
  if (!hand_animation_sequence_.IsActive()) return;
  // The kill callback overwrites the member, so the kill goes through a copy of the handle.
  engine::Sequence running = hand_animation_sequence_;
  running.Kill(true);
}

}  // namespace tovak::game
