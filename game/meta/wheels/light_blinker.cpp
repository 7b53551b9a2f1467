/*
 * Runs the ring's patterns as endless coroutines that differ in which indices they switch before
 * each wait. BlinkLights stops the old routine, darkens the ring, then starts the new pattern or
 * leaves it pending for OnEnable. The patterns switch bulbs by index through SetLightActive, which
 * updates lit_ at once while the image's alpha follows in a fade. lit_ and on_state_lights_ share
 * the same index, which is the bulb's child position.
 */
#include "game/meta/wheels/light_blinker.h"

#include <cmath>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {
namespace {

// Rounds to the nearest millisecond: 0.0006 s gives 1, 0.0004 s gives 0. Zero, negative and NaN
// input also give 0.
int IntervalMs(float seconds) { return seconds > 0 ? static_cast<int>(std::lround(seconds * 1000)) : 0; }

engine::Task<void> Wait(float interval, const engine::CancellationToken& token) {
  return engine::Delay(IntervalMs(interval), engine::DelayType::DeltaTime, token);
}

}  // namespace

void BaseLightBlinker::BlinkLights(BlinkType type, bool customInterval, float interval) {
  // Bulbs are collected on the first request, so lightsParent must be set before it; children
  // added later are not picked up here.
  if (!is_initialized_) {
    Initialize();
    is_initialized_ = true;
  }
  // Must come before the new start, or two patterns would switch the same bulbs.
  if (routine_ != 0) {
    StopRoutine(routine_);
    routine_ = 0;
  }
  DisableLights();
  float chosen = interval;
  // Without customInterval the argument is ignored: (All, false, 2) still waits 0.55 s. An
  // unsupported type throws with the old pattern already stopped and the ring dark, but type_ and
  // interval_ unchanged.
  switch (type) {
    case BlinkType::All: chosen = customInterval ? interval : kAllInterval; break;
    case BlinkType::OneByOne: chosen = customInterval ? interval : kOneByOneInterval; break;
    case BlinkType::ClockWise: chosen = customInterval ? interval : kClockWiseInterval; break;
    case BlinkType::OddAndEven: chosen = customInterval ? interval : kOddAndEvenInterval; break;
    default: throw std::out_of_range("Light blink type not supported");
  }
  type_ = type;
  interval_ = chosen;
  // A later request replaces a pending one, since the fields hold just one.
  pending_ = !isActiveAndEnabled();
  if (!pending_) StartPattern();
}

void BaseLightBlinker::StartPattern() {
  // NOTE: a ring without lights has nothing to blink, and the index arithmetic needs at least one.
  if (LightCount() == 0) return;
  const BlinkType type = type_;
  const float interval = interval_;
  // Type and interval are captured by value, so the routine does not depend on later changes to
  // the fields.
  routine_ = StartRoutine([this, type, interval](engine::CancellationToken token) {
    switch (type) {
      case BlinkType::OneByOne: return BlinkSequentially(false, interval, token);
      case BlinkType::ClockWise: return BlinkClockwise(interval, token);
      case BlinkType::OddAndEven: return BlinkOddEven(interval, token);
      case BlinkType::All: break;
    }
    return BlinkAll(interval, token);
  });
}

// Starts only a pending request. A pattern that was running when the component was disabled does
// not resume.
void BaseLightBlinker::OnEnable() {
  TovakBehaviour::OnEnable();
  if (!pending_) return;
  pending_ = false;
  StartPattern();
}

void BaseLightBlinker::OnDisable() {
  // The engine stops the pattern's routine with the disable.
  routine_ = 0;
  TovakBehaviour::OnDisable();
}

void LightBlinkerV2::Initialize() {
  on_state_lights_.clear();
  engine::Transform* parent = lightsParent.get();
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* bulb = parent->GetChild(i);
    engine::Image* image = bulb->childCount() > 0 ? bulb->GetChild(0)->gameObject()->GetComponent<engine::Image>() : nullptr;
    // A bulb without a child still takes a slot, holding null, so indices keep matching child
    // positions.
    on_state_lights_.emplace_back(image);
  }
  lit_.assign(on_state_lights_.size(), false);
}

engine::Image* LightBlinkerV2::Light(int32_t index) const {
  if (index < 0 || index >= LightCount()) return nullptr;
  return on_state_lights_[static_cast<size_t>(index)].get();
}

bool LightBlinkerV2::IsLightOn(int32_t index) const {
  return index >= 0 && index < LightCount() && lit_[static_cast<size_t>(index)];
}

void LightBlinkerV2::DisableLights() {
  for (const engine::Ref<engine::Image>& light : on_state_lights_) SetLightActive(light.get(), false, true);
  lit_.assign(on_state_lights_.size(), false);
}

void LightBlinkerV2::SetLightActive(int32_t index, bool state) {
  if (index < 0 || index >= LightCount()) return;
  lit_[static_cast<size_t>(index)] = state;
  SetLightActive(Light(index), state, false);
}

void LightBlinkerV2::SetLightActive(engine::Image* light, bool state, bool immediate) {
  if (!light) return;
  // A fade can outlast a step: ClockWise switches a light off after 0.15 s while its 0.25 s
  // fade-in still runs. Left alive, that fade would compete for the alpha.
  engine::tween::Kill(light);
  const float alpha = state ? 1.0f : 0.0f;
  if (immediate) {
    // A fade of no length would land only at the next frame; "at once" means now.
    engine::Color color = light->color;
    color.a = alpha;
    light->color = color;
    return;
  }
  engine::tween::FadeTo(light, alpha, kFadeSeconds);
}

int32_t LightBlinkerV2::GetPreviousIndex(int32_t index, int32_t jumpCount) const {
  const int32_t count = LightCount();
  if (count == 0) return 0;
  // The remainder takes the dividend's sign, hence the second modulo: with 4 lights, index 0 and
  // jump -1 give -1, then 3.
  return ((index + jumpCount) % count + count) % count;
}

int32_t LightBlinkerV2::GetNextIndex(int32_t index) const {
  const int32_t next = index - 1;
  return next < 0 ? LightCount() - 1 : next;
}

void LightBlinkerV2::FinalizeTween() {
  for (const engine::Ref<engine::Image>& light : on_state_lights_)
    if (engine::Image* image = light.get()) engine::tween::Kill(image);
}

engine::Task<void> LightBlinkerV2::BlinkAll(float interval, engine::CancellationToken token) {
  bool on = true;
  while (true) {
    for (int32_t i = 0; i < LightCount(); ++i) SetLightActive(i, on);
    auto wait = Wait(interval, token);
    co_await wait;
    on = !on;
  }
}

engine::Task<void> LightBlinkerV2::BlinkClockwise(float interval, engine::CancellationToken token) {
  int32_t i = LightCount() - 1;
  SetLightActive(i, true);
  while (true) {
    auto wait = Wait(interval, token);
    co_await wait;
    // Both switches happen without a wait between them, so no frame shows the ring with none or
    // two lit. A single light is its own successor and stays lit.
    SetLightActive(i, false);
    i = GetNextIndex(i);
    SetLightActive(i, true);
  }
}

engine::Task<void> LightBlinkerV2::BlinkOddEven(float interval, engine::CancellationToken token) {
  bool odd = true;
  while (true) {
    // With odd true, k = 0 gives false != true, so it lights, and k = 1 gives true != true, so it
    // goes dark.
    for (int32_t k = 0; k < LightCount(); ++k) SetLightActive(k, (k % 2 == 1) != odd);
    odd = !odd;
    auto wait = Wait(interval, token);
    co_await wait;
  }
}

engine::Task<void> LightBlinkerV2::BlinkSequentially(bool isClockwise, float interval, engine::CancellationToken token) {
  int32_t i = 0;
  bool on = true;
  while (true) {
    SetLightActive(i, on);
    i = isClockwise ? GetNextIndex(i) : GetPreviousIndex(i, 1);
    // Returning to 0 ends a lap and flips the direction of switching: four lights go on at 0 to 3,
    // then off at 0 to 3. A single light flips at every step.
    if (i == 0) on = !on;
    auto wait = Wait(interval, token);
    co_await wait;
  }
}

}  // namespace tovak::game
