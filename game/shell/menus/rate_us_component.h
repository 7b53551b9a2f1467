#pragma once
// RateUsComponent: the star rating of the rating popup. The player picks one to five stars with the
// slider or the five star buttons; the rate button sends a rating at or above the configured minimum on
// to the device's review flow and closes the popup, and with no star chosen plays a hint (a text and a
// tapping hand on the last star) instead. When the popup goes, analytics learns whether a rating was
// confirmed. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class RateUsComponent : public TovakBehaviour {
 public:
  // The remote-configuration text of the store address a confirmed rating opens.
  static constexpr const char* kRateUsUrlKey = "rate_us";

  // ---- layout data
  std::vector<engine::Ref<engine::GameObject>> rateSelectedItems;  // the highlights of star 1 .. n
  engine::Ref<engine::Slider> slider;                               // 0 .. 1
  engine::Ref<engine::GameObject> result;                           // the hint of a rating without stars
  engine::Ref<engine::Transform> handAnimation;

  // ceil(rate * 5) stars; nothing when that is the current count. Ends a running hint first.
  void ChangeRate(float rate);
  // The slider's value changes.
  void OnRatingClicked(float rate);
  // The star buttons, 1 .. 5.
  void OnEmojiClicked(int32_t star);
  void OnRateBtnClicked();

  int32_t RateValue() const { return rate_value_; }
  bool IsRated() const { return is_rated_; }
  bool IsHintPlaying() const { return hand_animation_sequence_.IsActive(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlayHint();
  void EndHint();

  int32_t rate_value_ = 0;
  bool is_rated_ = false;
  engine::Sequence hand_animation_sequence_;
  engine::Subscription slider_changed_;
};

}  // namespace tovak::game
