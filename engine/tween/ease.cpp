/*
 * Maps normalised time to eased progress with closed formulas and no stored state. The entry point
 * settles both ends first, then picks a formula by kind; the bounce and elastic kinds share
 * helpers. In-out kinds join two half-size curves at t = 0.5, where both give 0.5.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace tovak::engine {

namespace {
constexpr double kPi = std::numbers::pi;

// Four parabolas of the same steepness, each shifted sideways and raised. They meet at 1 when t is
// about 0.364, 0.727 and 0.909, and dip to 0.75, 0.9375 and 0.984375 between those points. The
// last piece reaches 1 at t = 1.
double BounceOut(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// The elastic eases' amplitude and phase shift for a period.
struct Elastic {
  double amplitude;
  double shift;
  double period;
};
Elastic ElasticShape(double amplitude, double period) {
  // Below 1 the arcsine of 1 / amplitude has no real value. A quarter period is what the general
  // formula gives for amplitude 1.
  if (amplitude < 1) return {1, period / 4, period};
  // This shift makes the sine equal 1 / amplitude in size at u = 0, so amplitude times sine is
  // exactly 1 there and the curves meet their end values.
  return {amplitude, period / (2 * kPi) * std::asin(1 / amplitude), period};
}
// The rising and the settling halves of the decaying sine, u in [-1, 0] and [0, 1].
double ElasticRise(double u, const Elastic& e) {
  return -(e.amplitude * std::pow(2, 10 * u) * std::sin((u - e.shift) * (2 * kPi) / e.period));
}
double ElasticSettle(double u, const Elastic& e) {
  return e.amplitude * std::pow(2, -10 * u) * std::sin((u - e.shift) * (2 * kPi) / e.period);
}
}  // namespace

double EvaluateEase(Ease ease, double t, double s, double period) {
  // Beyond clamping, this makes the ends exact: the InExpo formula alone would give 2^-10 at t =
  // 0, not 0.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const double u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: {
      if (t < 0.5) return 4 * t * t * t;
      const double u = 2 * t - 2;
      return u * u * u / 2 + 1;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { const double u = t - 1; return 1 - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5) return 8 * t * t * t * t;
      const double u = t - 1;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { const double u = t - 1; return u * u * u * u * u + 1; }
    case Ease::InOutQuint: {
      if (t < 0.5) return 16 * t * t * t * t * t;
      const double u = 2 * t - 2;
      return u * u * u * u * u / 2 + 1;
    }
    case Ease::InExpo: return std::pow(2, 10 * (t - 1));
    case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: { const double u = t - 1; return std::sqrt(1 - u * u); }
    case Ease::InOutCirc:
      if (t < 0.5) return (1 - std::sqrt(1 - 4 * t * t)) / 2;
      return (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
    case Ease::InElastic: return ElasticRise(t - 1, ElasticShape(s, period > 0 ? period : 0.3));
    case Ease::OutElastic: return ElasticSettle(t, ElasticShape(s, period > 0 ? period : 0.3)) + 1;
    case Ease::InOutElastic: {
      const Elastic e = ElasticShape(s, period > 0 ? period : 0.45);
      const double u = 2 * t - 1;
      // At u = 0 the rise gives 1, halved to 0.5, and the settle gives -1, which becomes -0.5 + 1
      // = 0.5, so the halves join.
      return u < 0 ? ElasticRise(u, e) / 2 : ElasticSettle(u, e) / 2 + 1;
    }
    case Ease::InBack: return t * t * ((s + 1) * t - s);
    // With the default overshoot this peaks near 1.1 at about t = 0.58 before coming back to 1.
    case Ease::OutBack: { const double u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
    case Ease::InOutBack: {
      // Each half covers half the distance, so the overshoot is enlarged: 1.70158 becomes about
      // 2.595.
      const double k = s * 1.525;
      if (t < 0.5) return 2 * t * t * ((k + 1) * 2 * t - k);
      const double u = 2 * t - 2;
      return (u * u * ((k + 1) * u + k) + 2) / 2;
    }
    case Ease::InBounce: return 1 - BounceOut(1 - t);
    case Ease::OutBounce: return BounceOut(t);
    // At t = 0.25 the first half takes BounceOut(0.5) = 0.765625 and gives (1 - 0.765625) / 2 =
    // 0.1171875.
    case Ease::InOutBounce: return t < 0.5 ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
  }
  // Reached by numbers cast to Ease that name no kind, such as 33.
  return t;
}

}  // namespace tovak::engine
