#pragma once
// The chips that the engine's 2D physics moves: the forced kind is pushed sideways towards the world's
// centre line each physics step; the physical kind (the multiply gate's extra chips) and the recorder
// kind (dropped by the path recorder) add nothing to the base. Eggs tilt on peg hits. Main thread only.

#include "engine/physics/contacts.h"
#include "engine/physics/rigidbody2d.h"
#include "game/games/plinko/chip_args.h"
#include "game/games/plinko/egg_collision_animator.h"
#include "game/games/plinko/plinko_chip.h"

namespace tovak::game {

class ForcedPlinkoChip : public PlinkoChipOf<ForcedChipArgs>, public engine::ContactHandler2D {
 public:
  engine::Rigidbody2D* Body() const { return rb_.get(); }

  // The force of a step: (x, 0), x the horizontal part of the unit vector from `position` to the origin
  // (0 within 0.00001 of it) times `force`. Stateless.
  static engine::Vector2 CentringForce(engine::Vector2 position, float force);

 protected:
  void Awake() override;
  void FixedUpdate() override;

  engine::Ref<engine::Rigidbody2D> rb_;
};

class ForcedPlinkoEgg final : public ForcedPlinkoChip {
 public:
  EggCollisionAnimator animator;  // layout data

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  void OnEnable() override;
};

class PhysicalPlinkoChip : public PlinkoChipOf<PlinkoChipArgs> {};
class PhysicalPlinkoEgg final : public PhysicalPlinkoChip {};

class RecorderPlinkoChip : public PlinkoChipOf<RecorderChipArgs> {};
class RecorderPlinkoEgg final : public RecorderPlinkoChip {};

}  // namespace tovak::game
