#pragma once
// Ease kinds and their curves over normalised time. The numbers are those stored in layout and
// configuration data: keep them. Any thread.

#include <cstdint>

namespace tovak::engine {

enum class Ease : int32_t {
  Unset = 0,  // the default ease (OutQuad)
  Linear = 1,
  InSine = 2, OutSine = 3, InOutSine = 4,
  InQuad = 5, OutQuad = 6, InOutQuad = 7,
  InCubic = 8, OutCubic = 9, InOutCubic = 10,
  InQuart = 11, OutQuart = 12, InOutQuart = 13,
  InQuint = 14, OutQuint = 15, InOutQuint = 16,
  InExpo = 17, OutExpo = 18, InOutExpo = 19,
  InCirc = 20, OutCirc = 21, InOutCirc = 22,
  InElastic = 23, OutElastic = 24, InOutElastic = 25,
  InBack = 26, OutBack = 27, InOutBack = 28,
  InBounce = 29, OutBounce = 30, InOutBounce = 31,
  // 32 to 36 are not used.
  Custom = 37,  // follows the tween's AnimationCurve
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The back eases' overshoot and the elastic eases' amplitude when none is given.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased progress at normalised time t in [0, 1]: 0 at t = 0 and 1 at t = 1 for every kind; back and
// elastic kinds leave [0, 1] in between. `overshootOrAmplitude` is the back eases' overshoot and the
// elastic eases' amplitude (below 1 counts as 1); `period` is the elastic period as a fraction of the
// duration (0: 0.3, and 0.45 for InOutElastic). Unset eases as OutQuad; Custom and values outside the
// list ease linearly (a curve is the tween's business).
double EvaluateEase(Ease ease, double t, double overshootOrAmplitude = kDefaultOvershoot, double period = 0);

}  // namespace tovak::engine
