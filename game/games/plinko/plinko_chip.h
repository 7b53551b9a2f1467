#pragma once
// PlinkoChip: the ball of the Plinko board, a pooled object tagged "PlinkoChip" that pegs and slots
// react to. PlinkoChip<T> adds the set-up from its arguments and a lifetime: a chip that reaches no slot
// leaves the board (goes back to its pool) after lifeTime seconds of real time, not counting the time the
// application was out of focus. Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/timer.h"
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
    if (engine::CircleCollider2D* collider = Collider()) collider->SetRadius(args.Radius * 0.46f);
    gameObject()->SetActive(true);
  }

  // The lifetime count-down; null before the chip was first active.
  const Timer* Countdown() const { return countdown_.get(); }

 protected:
  void Awake() override {
    countdown_ = std::make_unique<Timer>(static_cast<double>(LifeTime()), 0.0, Timer::Callback{},
                                         [this](Timer&) { gameObject()->SetActive(false); });
  }
  void OnEnable() override {
    if (countdown_) countdown_->Start(static_cast<double>(LifeTime()));
  }
  void OnDisable() override {
    if (countdown_) countdown_->Stop();
    PlinkoChip::OnDisable();
  }
  void OnApplicationFocus(bool hasFocus) override {
    if (!countdown_ || !isActiveAndEnabled()) return;
    if (hasFocus) {
      countdown_->Start();
    } else {
      countdown_->Stop();
    }
  }

 private:
  T latest_args_{};
  engine::Ref<engine::RectTransform> my_rect_;
  engine::Ref<engine::CircleCollider2D> collider_;
  std::unique_ptr<Timer> countdown_;
};

}  // namespace tovak::game
