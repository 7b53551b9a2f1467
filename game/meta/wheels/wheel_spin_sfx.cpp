/*
 * Plays the clicks of a turning wheel as a coroutine that wakes once a frame, sums the frame times
 * and compares the sum with the time of the next click. Each click asks IntervalAt for the gap to
 * the following one, and that gap is also the length of the pointer's swing. Scene objects are
 * looked up again after each wait, since they may be gone by then.
 */
#include "game/meta/wheels/wheel_spin_sfx.h"

#include <algorithm>
#include <numbers>

#include "engine/async/awaitables.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/tweens.h"
#include "game/account/account_view_model.h"

namespace tovak::game {
namespace {

constexpr int kPinVibrato = 2;
constexpr float kPinElasticity = 0.5f;

void FinishPinSwing(const engine::Ref<engine::Transform>& pin) {
  if (engine::Transform* transform = pin.get()) engine::tween::Complete(transform);
}

}  // namespace

// Halfway through, sin(pi/4) is about 0.707, so with the default 0.04 and 0.3 the gap is already
// about 0.22 s.
float WheelSpinSfx::IntervalAt(float elapsed, float duration) const {
  const float progress = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  return startInterval + (endInterval - startInterval) * std::sin(progress * std::numbers::pi_v<float> / 2);
}

engine::Task<void> WheelSpinSfx::PlayAsync(float duration, engine::CancellationToken token) {
  if (!source || !click || duration <= 0) co_return;
  engine::Ref<WheelSpinSfx> self(this);
  const AccountViewModel* account = Account();
  const bool audible = !account || account->Sound();
  float elapsed = 0;
  float nextClickAt = 0;
  // NOTE: `this` is read only after checking `self`: the wheel starts the ticks without awaiting them.
  while (self && isActiveAndEnabled() && elapsed < duration && !token.IsCancellationRequested()) {
    if (elapsed >= nextClickAt) {
      const float interval = IntervalAt(elapsed, duration);
      if (engine::AudioSource* audio = source.get(); audio && audible) {
        audio->SetPitch(engine::Random::Range(minPitch, maxPitch));
        audio->PlayOneShot(click);
      }
      // Adding to the planned time, not to elapsed, keeps a late frame from pushing back later
      // clicks.
      nextClickAt += interval;
      // The old swing must end before a new one starts, or the pointer would punch from a tilted
      // angle.
      FinishPinSwing(pin);
      if (engine::Transform* pointer = pin.get())
        engine::tween::PunchRotation(pointer, {0, 0, kPinPunchDegrees}, interval, kPinVibrato, kPinElasticity)
            .SetEase(engine::Ease::InCubic)
            .SetLink(pointer->gameObject());
    }
    auto frame = engine::NextFrame();
    co_await frame;
    elapsed += engine::Time::deltaTime();
  }
  if (self) FinishPinSwing(pin);
}

}  // namespace tovak::game
