/*
 * Checks the ease curves in three ways: against the tweeny library, at and beyond both ends, and
 * against formulas written out for chosen parameters. A last test runs real tweens to show that a
 * curve or function given by the caller replaces the built-in kinds.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

// The standard curves are checked against an independent implementation of them.
#include <cstdint>  // the reference's headers use the fixed-width types without including this
#include <tweeny/easing.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/tween/tween_test_util.h"

namespace tovak::engine {
namespace {

// The argument only lets the compiler deduce the reference type, whose static run is then called
// for a change from 0 to 1, so its result compares directly with eased progress.
template <class Reference>
std::function<double(double)> Ref(Reference) {
  return [](double t) { return Reference::run(static_cast<float>(t), 0.0, 1.0); };
}

TEST(EaseTest, StandardCurvesMatchTheReference) {
  using e = tweeny::easing;
  struct Case {
    Ease ease;
    std::function<double(double)> reference;
  };
  const Case cases[] = {
      {Ease::Linear, Ref(e::linear)},
      {Ease::InSine, Ref(e::sinusoidalIn)}, {Ease::OutSine, Ref(e::sinusoidalOut)}, {Ease::InOutSine, Ref(e::sinusoidalInOut)},
      {Ease::InQuad, Ref(e::quadraticIn)}, {Ease::OutQuad, Ref(e::quadraticOut)}, {Ease::InOutQuad, Ref(e::quadraticInOut)},
      {Ease::InCubic, Ref(e::cubicIn)}, {Ease::OutCubic, Ref(e::cubicOut)}, {Ease::InOutCubic, Ref(e::cubicInOut)},
      {Ease::InQuart, Ref(e::quarticIn)}, {Ease::OutQuart, Ref(e::quarticOut)}, {Ease::InOutQuart, Ref(e::quarticInOut)},
      {Ease::InQuint, Ref(e::quinticIn)}, {Ease::OutQuint, Ref(e::quinticOut)}, {Ease::InOutQuint, Ref(e::quinticInOut)},
      {Ease::InExpo, Ref(e::exponentialIn)}, {Ease::OutExpo, Ref(e::exponentialOut)},
      {Ease::InOutExpo, Ref(e::exponentialInOut)},
      {Ease::InCirc, Ref(e::circularIn)}, {Ease::OutCirc, Ref(e::circularOut)}, {Ease::InOutCirc, Ref(e::circularInOut)},
      {Ease::InBack, Ref(e::backIn)}, {Ease::OutBack, Ref(e::backOut)}, {Ease::InOutBack, Ref(e::backInOut)},
      {Ease::InElastic, Ref(e::elasticIn)}, {Ease::OutElastic, Ref(e::elasticOut)},
      {Ease::InOutElastic, Ref(e::elasticInOut)},
      {Ease::InBounce, Ref(e::bounceIn)}, {Ease::OutBounce, Ref(e::bounceOut)}, {Ease::InOutBounce, Ref(e::bounceInOut)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // Relies on the three elastic kinds having consecutive numbers, 23 to 25. They need amplitude
    // 1 here, since the default of 1.70158 would swing further than the reference.
    const bool elastic = c.ease >= Ease::InElastic && c.ease <= Ease::InOutElastic;
    // Steps over the open interval from 0.001 to 0.999; the exact ends have their own test.
    for (int i = 1; i < 1000; ++i) {
      const double t = i / 1000.0;
      // NOTE: the reference snaps its elastic curves to the end in their last thousandth.
      if (elastic && t > 0.995) break;
      // The reference computes in single precision; its elastic curves have amplitude 1.
      ASSERT_NEAR(EvaluateEase(c.ease, t, elastic ? 1 : kDefaultOvershoot), c.reference(t), 2e-6) << "t = " << t;
    }
  }
}

TEST(EaseTest, EveryKindStartsAtZeroAndEndsAtOne) {
  // Runs past the named kinds on purpose: 32 to 36 are unused and 38 to 40 lie beyond Custom, yet
  // they must keep the same ends.
  for (int kind = 0; kind <= 40; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(EvaluateEase(static_cast<Ease>(kind), 0), 0.0);
    EXPECT_EQ(EvaluateEase(static_cast<Ease>(kind), 1), 1.0);
    // Times outside [0, 1] clamp, so a back or elastic curve cannot run on past its ends.
    EXPECT_EQ(EvaluateEase(static_cast<Ease>(kind), -3), 0.0);
    EXPECT_EQ(EvaluateEase(static_cast<Ease>(kind), 4), 1.0);
  }
  EXPECT_EQ(EvaluateEase(Ease::Unset, 0.3), EvaluateEase(Ease::OutQuad, 0.3));
  EXPECT_EQ(EvaluateEase(static_cast<Ease>(33), 0.3), 0.3);  // not a kind: linear
}

TEST(EaseTest, OvershootAmplitudeAndPeriodShapeTheCurves) {
  constexpr double kPi = std::numbers::pi;
  for (double t : {0.1, 0.35, 0.5, 0.8, 0.95}) {
    SCOPED_TRACE(t);
    // Far from the default 1.70158, so an ignored parameter would fail the comparison.
    const double s = 0.3;
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, t, s), (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1, 1e-12);
    EXPECT_NEAR(EvaluateEase(Ease::InBack, t, s), t * t * ((s + 1) * t - s), 1e-12);
    // An amplitude above 1 swings further, with the phase shifted to keep the ends in place.
    const double a = 1.5, p = 0.4;
    // About 0.0465 here. At t = 0 the curve is then 1.5 * (-1 / 1.5) + 1 = 0, so the larger
    // amplitude still starts at the right place.
    const double shift = p / (2 * kPi) * std::asin(1 / a);
    EXPECT_NEAR(EvaluateEase(Ease::OutElastic, t, a, p), a * std::pow(2, -10 * t) * std::sin((t - shift) * 2 * kPi / p) + 1,
                1e-12);
    // Below 1 the amplitude is 1: the standard curve.
    EXPECT_EQ(EvaluateEase(Ease::OutElastic, t, 0.7), EvaluateEase(Ease::OutElastic, t, 1));
  }
}

TEST(EaseTest, ATweenFollowsACustomCurveOrFunction) {
  testing::TweenWorld w;
  // The middle key puts the curve at 0.8 at half time, where the default ease would give 0.75, so
  // the two cannot be confused.
  const AnimationCurve curve({Keyframe(0, 0, 0, 0), Keyframe(0.5f, 0.8f, 0, 0), Keyframe(1, 1, 0, 0)});
  float byFunction = 0;
  w.ValueTo(10, 1).SetEase(curve);
  tween::To([&] { return byFunction; }, [&](float v) { byFunction = v; }, 10.0f, 1)
      .SetEase([](float elapsed, float duration) { return (elapsed / duration) * (elapsed / duration); });
  w.world.Step(4);
  EXPECT_FLOAT_EQ(w.value, 10 * curve.Evaluate(0.5f));
  // Four frames are 0.5 s of 1 s: 0.5 squared is 0.25, and a quarter of the way from 0 to 10 is
  // 2.5.
  EXPECT_FLOAT_EQ(byFunction, 2.5f);
  w.world.Step(4);
  // The final value is compared exactly, so the tween must land on its end value without rounding
  // error.
  EXPECT_EQ(w.value, 10.0f);
}

}  // namespace
}  // namespace tovak::engine
