#pragma once
// The play chips: they replay a recorded path, one point per physics step, so the landing slot the
// machine drew is always the one they reach, while their collider still touches the pegs and the slot on
// the way. Overlapping an effect zone lights the effects of that zone's win and every weaker one. The egg
// kind tilts on peg hits. Main thread only.

#include <string>
#include <vector>

#include "engine/physics/contacts.h"
#include "game/games/plinko/chip_args.h"
#include "game/games/plinko/effect_zone.h"
#include "game/games/plinko/egg_collision_animator.h"
#include "game/games/plinko/plinko_chip.h"

namespace tovak::game {

class DeterministicPlinkoChip : public PlinkoChipOf<DeterministicChipArgs>, public engine::ContactHandler2D {
 public:
  // ---- layout data
  std::vector<EffectsByZone> zoneEffects;

  // A non-empty path is set.
  bool IsReady() const { return Points() != nullptr; }
  // The next point's index into the path.
  size_t NextPointIndex() const { return index_; }
  const std::string& LastZoneTriggered() const { return last_zone_triggered_; }

  // Also starts the path at its first point; the chip replays the shared recorded path itself, so a
  // drop copies no points.
  void Setup(const DeterministicChipArgs& args) override;

  void OnTriggerEnter2D(engine::Collider2D& other) override { OnZoneOverlap(other); }
  void OnTriggerStay2D(engine::Collider2D& other) override { OnZoneOverlap(other); }

 protected:
  void OnDisable() override;
  // One path point per physics step; past the last point the chip leaves the board.
  void FixedUpdate() override;
  // After each replay step (the egg tracks its speed here).
  virtual void AfterReplayStep() {}

 private:
  void OnZoneOverlap(engine::Collider2D& other);
  // The path of the latest set-up; null while it has no point.
  const std::vector<engine::Vector2>* Points() const;

  size_t index_ = 0;
  std::string last_zone_triggered_;
};

class DeterministicPlinkoEgg final : public DeterministicPlinkoChip {
 public:
  // ---- layout data
  EggCollisionAnimator animator;

  // 1 / fixed step once the egg has left where it was enabled, 0 before.
  float SpeedValue() const { return magnitude_; }

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  void OnEnable() override;
  void AfterReplayStep() override;

 private:
  engine::Vector2 prev_pos_;
  float magnitude_ = 0;
};

}  // namespace tovak::game
