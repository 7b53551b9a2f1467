#pragma once
// Making tweens and finding them again: generic getter/setter tweens, sequences, delayed calls, and kill
// and complete by target or id. Every function here needs a running engine (std::logic_error without
// one, for those that make tweens) and the main thread. What each tween runs on (scaled frame time unless
// set otherwise) is said in tween.h.
//
//   tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f).SetEase(Ease::InSine);
//   tween::NewSequence().Append(a).Join(b).AppendInterval(0.2f).AppendCallback([] { ... });

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/tween/core_pool.h"
#include "engine/tween/tween.h"
#include "engine/tween/value_tweener.h"

namespace tovak::engine::tween {

namespace detail {
// Hands a new tween to the running engine's manager; std::logic_error without a running engine.
void Register(const std::shared_ptr<engine::detail::TweenCore>& tween);
// std::logic_error without a running engine (checked before a state is taken from its pool).
void RequireEngine();

// A fresh state of kind Core from its pool, handed to the running engine's manager.
template <class Core>
std::shared_ptr<Core> Start() {
  RequireEngine();
  std::shared_ptr<Core> core = engine::detail::CorePool<Core>::Acquire();
  Register(core);
  return core;
}

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, int64_t> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Color>;
}  // namespace detail

// A tween of any value from what `getter` reads when the tween starts to `end` over `duration` seconds,
// written through `setter` at every step (the on-update callback). T is float, double, int32_t, int64_t
// (rounded half to even), Vector2, Vector3 or Color. The getter and setter must stay callable while the
// tween lives (SetTarget or SetLink an object they use, so that it dies first).
template <class T, class Getter, class Setter>
Tween To(Getter getter, Setter setter, T end, float duration) {
  static_assert(detail::kTweenable<T>, "tween::To tweens float, double, int32_t, int64_t, Vector2, Vector3 or Color");
  auto core = detail::Start<engine::detail::ValueTweener<T>>();
  core->Setup(std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)), end, duration);
  return Tween(core);
}

// A new empty sequence; it plays from the next frame on.
Sequence NewSequence();

// Calls `callback` once after `seconds` of scaled frame time, or of unscaled frame time with
// ignoreTimeScale. Kill the returned tween to call it off.
Tween DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale = false);

// Kills the top-level tweens whose target is `target` (with complete: completing them first, with their
// callbacks); the number killed. Safe without an engine (0).
int Kill(const void* target, bool complete = false);
int Kill(const Object* target, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
// Completes the top-level tweens of `target` (of that id); the number completed.
int Complete(const void* target, bool withCallbacks = false);
int Complete(const Object* target, bool withCallbacks = false);
int CompleteById(std::string_view id, bool withCallbacks = false);
// Whether a top-level tween of `target` is active (and, with alsoPaused false, playing).
bool IsTweening(const void* target, bool alsoPaused = false);
bool IsTweening(const Object* target, bool alsoPaused = false);
// Live top-level tweens and sequences.
size_t ActiveCount();

}  // namespace tovak::engine::tween
