#pragma once
// PlinkoChip: the ball of the Plinko board, a pooled object tagged "PlinkoChip" that pegs and slots
// react to. PlinkoChip<T> adds the set-up from its arguments and a lifetime: a chip that reaches no slot
// leaves the board (goes back to its pool) after lifeTime seconds of real time, not counting the time the
// application was out of focus. The lifetime is counted in the chip's own Update rather than by a timer
// routine, so a batch of chips dropping at once starts no routine. Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/time.h"
#include "game/games/plinko/chip_args.h"

namespace tovak::game {

// A chip's few gate ids; cleared, it keeps its storage, so a pooled chip allocates for them once.
class GateIds {
 public:
  bool insert(int64_t id) {
    if (count(id) != 0) return false;
    ids_.push_back(id);
    return true;
  }
  size_t count(int64_t id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end() ? 1 : 0; }
  size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.empty(); }
  void clear() { ids_.clear(); }

 private:
  std::vector<int64_t> ids_;
};

// Real time counted while running (seconds of the engine's unscaled clock, passed in by the caller).
class RealTimeCount {
 public:
  void Restart(double now) {
    counted_ = 0;
    since_ = now;
    running_ = true;
  }
  void Pause(double now) {
    if (running_) counted_ += now - since_;
    running_ = false;
  }
  void Resume(double now) {
    if (running_) return;
    since_ = now;
    running_ = true;
  }
  bool IsRunning() const { return running_; }
  double CountedSeconds(double now) const { return counted_ + (running_ ? now - since_ : 0.0); }

 private:
  double counted_ = 0;
  double since_ = 0;
  bool running_ = false;
};

class PlinkoChip : public engine::Behaviour {
 public:
  static constexpr std::string_view TagName = "PlinkoChip";

  // The ids of the spawners and gates this chip came from or passed; emptied when the chip is disabled.
  GateIds passedGateIds;

  // The bet of the round this chip was dropped for (its landing pays with it); set by Setup.
  int64_t Bet() const { return bet_; }

 protected:
  void OnDisable() override { passedGateIds.clear(); }

  int64_t bet_ = 0;

 private:
  template <class, class>
  friend class BasePlinkoChipSpawner;
  bool handed_out_ = false;  // listed by the spawner whose pool made it
};

template <class T>
class PlinkoChipOf : public PlinkoChip {
 public:
  using Args = T;

  // ---- layout data
  float lifeTime = 10;  // seconds

  int64_t LifeTime() const { return static_cast<int64_t>(lifeTime * 1000.0f); }
  const T& LatestArgs() const { return latest_args_; }

  engine::RectTransform* MyRect() {
    if (!my_rect_) my_rect_ = dynamic_cast<engine::RectTransform*>(transform());
    return my_rect_.get();
  }
  engine::CircleCollider2D* Collider() {
    if (!collider_) collider_ = gameObject()->template GetComponent<engine::CircleCollider2D>();
    return collider_.get();
  }

  // Stores the arguments, sizes the chip (a square of a.Radius, the collider's radius a.Radius * 0.46),
  // puts it at a.StartPosition and activates it.
  virtual void Setup(const T& args) {
    latest_args_ = args;
    bet_ = args.Bet;
    if (engine::RectTransform* rect = MyRect()) {
      rect->SetSizeDelta({args.Radius, args.Radius});
      rect->SetAnchoredPosition(args.StartPosition);
    }
    // A reused chip mostly keeps its size: the physics shape is rebuilt only for a new radius.
    if (engine::CircleCollider2D* collider = Collider(); collider && collider->radius() != args.Radius * 0.46f)
      collider->SetRadius(args.Radius * 0.46f);
    gameObject()->SetActive(true);
  }

  // Seconds of the lifetime counted since the chip was last activated.
  double LifeCountedSeconds() const { return life_.CountedSeconds(Now()); }

 protected:
  void OnEnable() override { life_.Restart(Now()); }
  void OnDisable() override {
    life_.Pause(Now());
    PlinkoChip::OnDisable();
  }
  void Update() override {
    if (life_.IsRunning() && life_.CountedSeconds(Now()) * 1000.0 >= static_cast<double>(LifeTime()))
      gameObject()->SetActive(false);
  }
  void OnApplicationFocus(bool hasFocus) override {
    if (!isActiveAndEnabled()) return;
    if (hasFocus) {
      life_.Resume(Now());
    } else {
      life_.Pause(Now());
    }
  }

 private:
  T latest_args_{};
  engine::Ref<engine::RectTransform> my_rect_;
  engine::Ref<engine::CircleCollider2D> collider_;
  RealTimeCount life_;

  static double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }
};

}  // namespace tovak::game
