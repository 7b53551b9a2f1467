#pragma once
// The list of running tweens and the frame hook that steps them. One manager per running engine, made
// on first use on a hidden object kept across scene loads; it steps in LateUpdate, after every Update
// of the frame. A tween made during a frame first moves in the next frame. Main thread only.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/tween/target_index.h"
#include "engine/tween/tween_core.h"

namespace tovak::engine::detail {

class TweenManager {
 public:
  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  ~TweenManager();

  // The manager of the running engine, made on first use; std::logic_error without a running engine.
  static TweenManager& Current();
  // The manager of the running engine when there is one; never makes one.
  static TweenManager* Existing();

  void Add(std::shared_ptr<TweenCore> tween, int64_t frame);
  // One frame: every top-level tween made before this frame moves on by its time; ended ones are swept.
  void Step(double scaledSeconds, double unscaledSeconds, int64_t frame);
  // Ends everything without callbacks or awaiters (the engine is going away).
  void Shutdown();

  // Calls `f` for each live top-level tween, in the order they were made, until it returns false.
  // Tweens made or ended meanwhile may or may not be visited.
  template <class F>
  void ForEach(F&& f) {
    for (auto* list : {&tweens_, &added_}) {
      for (size_t i = 0; i < list->size(); ++i) {
        TweenCore* tween = (*list)[i].get();
        if (!tween->IsActive() || tween->IsNested()) continue;
        if (!f(*tween)) return;
      }
    }
  }
  // Calls `f` for each live top-level tween given the target key `key`, in no set order (AddSerial()
  // gives ForEach's), until it returns false. Looks at that key's tweens only. `f` must not change any
  // tween's target or release one.
  template <class F>
  void ForEachOfTarget(const void* key, F&& f) {
    for (TweenCore* tween = targets_.First(key); tween; tween = tween->TargetNext()) {
      if (!tween->IsActive() || tween->IsNested()) continue;
      if (!f(*tween)) return;
    }
  }
  size_t ActiveCount() const;

 private:
  void Sweep(std::vector<std::shared_ptr<TweenCore>>& list);

  TweenTargetIndex targets_;  // before the lists: a tween leaves it when released
  uint64_t added_serial_ = 0;
  std::vector<std::shared_ptr<TweenCore>> tweens_;
  std::vector<std::shared_ptr<TweenCore>> added_;  // made while stepping
  bool stepping_ = false;
};

// The hidden behaviour that owns the manager and steps it.
class TweenRunner final : public Behaviour {
 public:
  TweenManager& manager() { return manager_; }

 protected:
  void LateUpdate() override;
  void OnDestroy() override { manager_.Shutdown(); }

 private:
  TweenManager manager_;
};

}  // namespace tovak::engine::detail
