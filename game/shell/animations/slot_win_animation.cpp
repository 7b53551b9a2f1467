/*
 * Turns a popup's parameter object into one tween sequence that moves, scales and fades it.
 * WinAnimationFactory picks an animation by EffectType; its GetAnimationSequence checks the
 * parameters, takes the transforms it needs and lays tweens on a Timeline, which divides start
 * times and lengths by the same Speed. Start times are absolute, so steps may overlap, and the
 * latest-ending step sets the total length.
 */
#include "game/shell/animations/slot_win_animation.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/random.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

using engine::Ease;
using engine::Sequence;
using engine::Vector3;
namespace tween = engine::tween;

namespace {

// The shorter parameter constructor draws UpMove once for DefaultAnimation to read; the small,
// medium and reactive animations draw a fresh rise for each sequence and do not read UpMove.
float RandomRise() { return engine::Random::Range(0.6f, 1.0f); }

// Places tweens on the animation's timeline; times and durations are given in the animation's own
// intervals (hundredths of a second at speed 1).
class Timeline {
 public:
  explicit Timeline(const AnimationParams& param) : param_(param), sequence_(tween::NewSequence()) {}
  // Inserts at an absolute time, not after the previous step. At(75, ...) starts at 0.75 s with
  // Speed 1 and at 0.375 s with Speed 2; lengths must come from D to shrink alike.
  Timeline& At(float intervals, const engine::Tween& tween) {
    sequence_.Insert(param_.GetDuration(intervals), tween);
    return *this;
  }
  float D(float intervals) const { return param_.GetDuration(intervals); }
  Sequence Done() const { return sequence_; }

 private:
  // Held by reference, so the parameters must outlive the Timeline.
  const AnimationParams& param_;
  Sequence sequence_;
};

// The pointer form of dynamic_cast yields null for another kind of parameters, so a wrong kind and
// an unset reference end in the same exception, with the caller's message.
const SlotTextAnimationParams& SlotParams(const AnimationParams& param, const char* message) {
  const auto* slot = dynamic_cast<const SlotTextAnimationParams*>(&param);
  if (!slot || !slot->Transform || !slot->WinObject || !slot->WinObjectCanvas || !slot->DisplayText)
    throw std::invalid_argument(message);
  return *slot;
}

const AttractedAnimationParams& AttractedParams(const AnimationParams& param) {
  const auto* attracted = dynamic_cast<const AttractedAnimationParams*>(&param);
  if (!attracted || !attracted->Transform || !attracted->Attractor)
    throw std::invalid_argument("Invalid parameters for AttractedAnimation");
  return *attracted;
}

}  // namespace

AnimationParams::AnimationParams(engine::Transform* transform, engine::Vector2 startWorldPosition,
                                 engine::Vector3 startScale)
    : Transform(transform), StartWorldPosition(startWorldPosition), StartScale(startScale), UpMove(RandomRise()) {}

AnimationParams::AnimationParams(engine::Transform* transform, engine::Vector2 startWorldPosition,
                                 engine::Vector3 startScale, engine::Vector3 scale, float upMove, float downMove,
                                 engine::Vector3 finalScale)
    : Transform(transform),
      StartWorldPosition(startWorldPosition),
      StartScale(startScale),
      Scale(scale),
      UpMove(upMove),
      DownMove(downMove),
      FinalScale(finalScale) {}

AttractedAnimationParams::AttractedAnimationParams(engine::Transform* transform, engine::Transform* attractor,
                                                   engine::Vector2 startWorldPosition, engine::Vector3 startScale)
    : AnimationParams(transform, startWorldPosition, startScale), Attractor(attractor) {}

SlotTextAnimationParams::SlotTextAnimationParams(engine::Transform* transform, engine::GameObject* winObject,
                                                 engine::CanvasGroup* winObjectCanvas, engine::Text* displayText,
                                                 engine::Vector2 startWorldPosition, engine::Vector3 startScale)
    : AnimationParams(transform, startWorldPosition, startScale),
      WinObject(winObject),
      WinObjectCanvas(winObjectCanvas),
      DisplayText(displayText) {}

// Moves are relative: with UpMove 0.8 and DownMove -0.2 the icon peaks 0.8 above its start at 75
// and ends 0.6 above it at 95. The shrink starts with the drop but lasts 30, so the end is 75 + 30
// = 105.
Sequence DefaultAnimation::GetAnimationSequence(const AnimationParams& param) const {
  engine::Transform* p = param.Transform.get();
  if (!p) throw std::invalid_argument("Invalid parameters for DefaultAnimation");
  Timeline t(param);
  t.At(0, tween::ScaleTo(p, param.Scale, t.D(20)).SetEase(Ease::OutCubic))
      .At(0, tween::MoveYTo(p, param.UpMove, t.D(75)).SetRelative().SetEase(Ease::OutCubic))
      .At(75, tween::MoveYTo(p, param.DownMove, t.D(20)).SetRelative().SetEase(Ease::InCubic))
      .At(75, tween::ScaleTo(p, param.FinalScale, t.D(30)).SetEase(Ease::InCubic));
  return t.Done();
}

// From 0 to 20 the popup rises, fades in and grows; from 20 to 80 decoration and text drift up by
// different amounts, swelling until 40; from 80 to 100 they fade and shrink. The rise is on p and
// the drift on w and tt, in local coordinates.
Sequence SmallSlotAnimation::GetAnimationSequence(const AnimationParams& param) const {
  const SlotTextAnimationParams& s = SlotParams(param, "Invalid parameters for SmallSlotAnimation");
  engine::Transform* p = s.Transform.get();
  engine::Transform* w = s.WinObject->transform();
  engine::CanvasGroup* g = s.WinObjectCanvas.get();
  engine::Text* text = s.DisplayText.get();
  engine::Transform* tt = text->transform();
  Timeline t(param);
  // The one-interval tweens at 0 carry the starting look (alpha 0, scales 1 and 0.4) as part of
  // the sequence, instead of writing it while building.
  t.At(0, tween::MoveYTo(p, RandomRise(), t.D(20)).SetRelative().SetEase(Ease::OutCubic))
      .At(0, tween::FadeTo(g, 0, t.D(1)))
      .At(0, tween::FadeTo(text, 0, t.D(1)))
      .At(0, tween::ScaleTo(w, 1.0f, t.D(1)))
      .At(0, tween::ScaleTo(tt, 1.0f, t.D(1)))
      .At(0, tween::ScaleTo(p, 0.4f, t.D(1)))
      .At(0, tween::FadeTo(g, 1, t.D(20)))
      .At(0, tween::FadeTo(text, 1, t.D(20)))
      .At(0, tween::ScaleTo(p, 0.7f, t.D(20)).SetEase(Ease::OutQuad))
      .At(20, tween::ScaleTo(w, 1.2f, t.D(20)).SetEase(Ease::OutQuad))
      .At(20, tween::ScaleTo(tt, 1.1f, t.D(20)).SetEase(Ease::OutQuad))
      .At(20, tween::LocalMoveYTo(w, 0.3f, t.D(60)).SetRelative().SetEase(Ease::OutQuad))
      .At(20, tween::LocalMoveYTo(tt, 0.2f, t.D(60)).SetRelative().SetEase(Ease::OutQuad))
      .At(80, tween::FadeTo(g, 0, t.D(20)))
      .At(80, tween::FadeTo(text, 0, t.D(20)))
      .At(80, tween::ScaleTo(w, 0.8f, t.D(20)).SetEase(Ease::InQuad))
      .At(80, tween::ScaleTo(tt, 0.8f, t.D(20)).SetEase(Ease::InQuad));
  return t.Done();
}

// The sideways offsets come in pairs that cancel, -300 + 300 for w and 300 - 300 for tt, so a
// change to one needs the same change to its partner. The colour target has alpha 1 and starts at
// 30, just as the text's fade-in ends, so the two do not drive the text's alpha at the same time.
Sequence MediumSlotAnimation::GetAnimationSequence(const AnimationParams& param) const {
  const SlotTextAnimationParams& s = SlotParams(param, "Invalid parameters for MediumSlotAnimation");
  engine::Transform* p = s.Transform.get();
  engine::Transform* w = s.WinObject->transform();
  engine::CanvasGroup* g = s.WinObjectCanvas.get();
  engine::Text* text = s.DisplayText.get();
  engine::Transform* tt = text->transform();
  const Vector3 punch{0.15f, 0.15f, 0.15f};
  Timeline t(param);
  t.At(0, tween::MoveYTo(p, RandomRise(), t.D(20)).SetRelative().SetEase(Ease::OutCubic))
      .At(0, tween::ScaleTo(p, 0.4f, t.D(1)))
      .At(0, tween::ScaleTo(w, 1.0f, t.D(1)))
      .At(0, tween::ScaleTo(tt, 1.0f, t.D(1)))
      .At(0, tween::LocalMoveXTo(w, -300, t.D(1)).SetRelative())
      .At(0, tween::LocalMoveXTo(tt, 300, t.D(1)).SetRelative())
      .At(0, tween::FadeTo(g, 0, t.D(1)))
      .At(0, tween::FadeTo(text, 0, t.D(1)))
      .At(0, tween::LocalMoveXTo(w, 300, t.D(20)).SetRelative().SetEase(Ease::OutQuart))
      .At(0, tween::LocalMoveXTo(tt, -300, t.D(20)).SetRelative().SetEase(Ease::OutQuart))
      .At(0, tween::FadeTo(g, 1, t.D(30)))
      .At(0, tween::FadeTo(text, 1, t.D(30)))
      .At(0, tween::ScaleTo(p, 0.7f, t.D(30)).SetEase(Ease::OutBack))
      .At(30, tween::PunchScale(w, punch, t.D(20), 2, 0.5f))
      .At(30, tween::PunchScale(tt, punch, t.D(20), 2, 0.5f))
      .At(30, tween::ColorTo(text, engine::Color{0, 1, 1, 1}, t.D(20)))
      .At(50, tween::LocalMoveYTo(w, 0.5f, t.D(20)).SetRelative().SetEase(Ease::InOutSine))
      .At(50, tween::LocalMoveYTo(tt, 0.3f, t.D(20)).SetRelative().SetEase(Ease::InOutSine))
      .At(70, tween::ScaleTo(w, 1.2f, t.D(20)).SetEase(Ease::OutQuad))
      .At(70, tween::ScaleTo(tt, 1.2f, t.D(20)).SetEase(Ease::OutQuad))
      .At(90, tween::FadeTo(g, 0, t.D(1)))
      .At(90, tween::FadeTo(text, 0, t.D(1)));
  return t.Done();
}

// Steps for w follow on from each other: it grows until 65, is punched until 85, lifts until 125,
// turns until 145 and shrinks from 170 to 215. The scale steps at 125 aim at 1.1 and 0.9, the
// sizes already reached, and so hold them until the shrink.
Sequence BigSlotAnimation::GetAnimationSequence(const AnimationParams& param) const {
  const SlotTextAnimationParams& s = SlotParams(param, "Invalid parameters for BigSlotAnimation");
  engine::Transform* p = s.Transform.get();
  engine::Transform* w = s.WinObject->transform();
  engine::Text* text = s.DisplayText.get();
  engine::Transform* tt = text->transform();
  Timeline t(param);
  // The turn to 360 uses FastBeyond360 because w stands at 5 degrees by then: the short way to
  // 360, the same angle as 0, is 5 degrees back instead of 355 forward.
  t.At(0, tween::ScaleTo(p, 1.0f, t.D(20)).SetEase(Ease::OutBack))
      .At(0, tween::ShakeRotation(p, t.D(20), 8, 8, 90, true))
      .At(0, tween::ScaleTo(w, 0.0f, t.D(1)))
      .At(0, tween::ScaleTo(tt, 0.0f, t.D(1)))
      .At(0, tween::LocalRotateTo(w, {0, 0, -10}, t.D(1)))
      .At(10, tween::ScaleTo(tt, 0.0f, t.D(1)))
      .At(10, tween::FadeTo(text, 0, t.D(1)))
      .At(15, tween::ScaleTo(tt, 0.9f, t.D(45)).SetEase(Ease::OutBack))
      .At(15, tween::FadeTo(text, 1, t.D(20)))
      .At(20, tween::ScaleTo(w, 1.1f, t.D(45)).SetEase(Ease::OutBack))
      .At(20, tween::LocalRotateTo(w, {0, 0, 5}, t.D(20)).SetEase(Ease::OutQuint))
      .At(65, tween::PunchScale(w, {0.3f, 0.3f, 0.3f}, t.D(20), 3, 0.7f))
      .At(85, tween::MoveYTo(w, 0.8f, t.D(40)).SetRelative().SetEase(Ease::OutQuint))
      .At(85, tween::MoveYTo(tt, 0.8f, t.D(40)).SetRelative().SetEase(Ease::OutQuint))
      .At(125, tween::LocalRotateTo(w, {0, 0, 360}, t.D(20), engine::RotateMode::FastBeyond360)
                   .SetEase(Ease::InOutQuad))
      .At(125, tween::ScaleTo(w, 1.1f, t.D(45)).SetEase(Ease::OutQuad))
      .At(125, tween::ScaleTo(tt, 0.9f, t.D(45)).SetEase(Ease::OutQuad))
      .At(170, tween::ScaleTo(w, 0.1f, t.D(45)).SetEase(Ease::InQuint))
      .At(170, tween::ScaleTo(tt, 0.1f, t.D(45)).SetEase(Ease::InQuint))
      .At(170, tween::FadeTo(text, 0, t.D(20)));
  return t.Done();
}

Sequence ReactiveAttractMoveAnimation::GetAnimationSequence(const AnimationParams& param) const {
  const AttractedAnimationParams& a = AttractedParams(param);
  engine::Transform* p = a.Transform.get();
  // Read once here, so an attractor that moves later is not followed.
  const Vector3 target = a.Attractor->position();
  Timeline t(param);
  // MoveTo drives y as well, so the flight waits until 50, when the rise is over, and leaves from
  // the height the random rise reached.
  t.At(0, tween::ScaleTo(p, Vector3{1.2f, 1.2f, 0}, t.D(20)).SetEase(Ease::OutCubic))
      .At(0, tween::MoveYTo(p, RandomRise(), t.D(50)).SetRelative().SetEase(Ease::OutCubic))
      .At(50, tween::MoveTo(p, target, t.D(50)).SetEase(Ease::OutCubic));
  return t.Done();
}

Sequence AttractedArcMoveAnimation::GetAnimationSequence(const AnimationParams& param) const {
  const AttractedAnimationParams& a = AttractedParams(param);
  engine::Transform* p = a.Transform.get();
  // Both ends are read at build time, so the popup must already stand at its start position: the
  // arc begins at this point even if the popup is moved before the flight.
  const Vector3 s0 = p->position();
  const Vector3 s2 = a.Attractor->position();
  // Control point of a quadratic Bezier curve: 35% of the way along x and 1.1 above the higher
  // end, so the path climbs first even towards a lower attractor. From (0, 0) to (10, 4) it is
  // (3.5, 5.1), which the curve bends towards without reaching.
  const Vector3 s1{s0.x + 0.35f * (s2.x - s0.x), std::max(s0.y, s2.y) + 1.1f, s0.z};
  engine::Ref<engine::Transform> moved(p);
  // Shared by getter and setter, which outlive this call; starting at 0 makes the tween run the
  // whole way to 1.
  auto progress = std::make_shared<float>(0.0f);
  auto arc = tween::To<float>([progress] { return *progress; },
                              [progress, moved, s0, s1, s2](float value) {
                                *progress = value;
                                engine::Transform* target = moved.get();
                                // The transform may be destroyed while the tween runs; progress is
                                // stored before this check, so the getter still advances.
                                if (!target) return;
                                const float u = std::clamp(value, 0.0f, 1.0f);
                                // Interpolates along both legs, then between the two results. With
                                // the ends (0, 0) and (10, 4), u = 0.5 gives (1.75, 2.55) and
                                // (6.75, 4.55), hence (4.25, 3.55).
                                const Vector3 a1 = s0 + (s1 - s0) * u;
                                const Vector3 b1 = s1 + (s2 - s1) * u;
                                target->SetPosition(a1 + (b1 - a1) * u);
                              },
                              1.0f, param.GetDuration(50))
                 .SetEase(Ease::Linear)
                 .SetTarget(static_cast<const engine::Object*>(p));
  Timeline t(param);
  // The arc lasts 50, so it ends at 18 + 50 = 68, where the arrival pulse starts; these numbers
  // must change together.
  t.At(0, tween::ScaleTo(p, 1.0f, t.D(18)).SetEase(Ease::OutBack))
      .At(18, arc)
      .At(68, tween::ScaleTo(p, 1.15f, t.D(8)).SetEase(Ease::OutQuad))
      .At(76, tween::ScaleTo(p, 1.0f, t.D(8)).SetEase(Ease::InQuad));
  return t.Done();
}

// The caller owns the result and must expect null. A new EffectType needs a case both here and in
// Shared.
std::unique_ptr<ISlotAnimation> WinAnimationFactory::Create(EffectType winType) {
  switch (winType) {
    case EffectType::Default: return std::make_unique<DefaultAnimation>();
    case EffectType::SlotSmallWin: return std::make_unique<SmallSlotAnimation>();
    case EffectType::SlotMediumWin: return std::make_unique<MediumSlotAnimation>();
    case EffectType::SlotBigWin: return std::make_unique<BigSlotAnimation>();
    case EffectType::ReactiveAttractMove: return std::make_unique<ReactiveAttractMoveAnimation>();
    case EffectType::AttractedArcMove: return std::make_unique<AttractedArcMoveAnimation>();
    default: return nullptr;
  }
}

// The statics are built together on the first call and live until the program ends, so callers
// must not delete the pointer.
const ISlotAnimation* WinAnimationFactory::Shared(EffectType winType) {
  static const DefaultAnimation defaultAnimation;
  static const SmallSlotAnimation small;
  static const MediumSlotAnimation medium;
  static const BigSlotAnimation big;
  static const ReactiveAttractMoveAnimation reactive;
  static const AttractedArcMoveAnimation arc;
  switch (winType) {
    case EffectType::Default: return &defaultAnimation;
    case EffectType::SlotSmallWin: return &small;
    case EffectType::SlotMediumWin: return &medium;
    case EffectType::SlotBigWin: return &big;
    case EffectType::ReactiveAttractMove: return &reactive;
    case EffectType::AttractedArcMove: return &arc;
    default: return nullptr;
  }
}

}  // namespace tovak::game
