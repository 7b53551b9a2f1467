#pragma once
// GoalNetCloth: the goal net as a cloth, a grid of points joined by distance constraints, advanced once
// per frame by Verlet integration with gravity, damping and a spring back to rest. A scored ball strikes
// it with a short impulse, applied smoothly, that pulls the net into a pocket around the ball; a ball
// sliding down drags it. Coordinates are the net rect's local space, y up. Points and constraints are
// flat arrays rebuilt only by Build, so a step allocates nothing. Plain data, any one thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace tovak::game {

struct NetPoint {
  engine::Vector2 Position;
  engine::Vector2 PreviousPosition;
  engine::Vector2 RestPosition;
  bool IsFixed = false;
};

struct NetConstraint {
  int32_t IndexA = 0;
  int32_t IndexB = 0;
  float RestLength = 0;
};

struct PendingImpact {
  engine::Vector2 LocalPosition;
  float Radius = 0;
  float Force = 0;
  float RemainingTime = 0;
  float TotalTime = 0;
};

struct GoalNetSettings {
  int32_t columns = 24;
  int32_t rows = 18;
  bool fixTop = true;
  bool fixLeft = true;
  bool fixRight = true;
  bool fixBottom = false;
  float gravity = 120;
  float damping = 0.97f;
  int32_t solverIterations = 8;
  float stiffness = 0.85f;
  float returnForce = 8;
  float defaultImpactRadius = 100;
  float defaultImpactForce = 4000;
  float impactDuration = 0.15f;
  float inwardPullStrength = 0.85f;
  float downwardBias = 0.15f;
  float impactFalloff = 2.5f;
  float outerRingPull = 0.15f;
};

class GoalNetCloth {
 public:
  GoalNetSettings settings;

  // The grid over `rect` (net-local): nothing while its width or height is 0 or less. Discards all motion,
  // keeps queued impacts.
  void Build(const engine::Rect& rect);
  bool IsBuilt() const { return built_; }

  // Queues an impact applied over impactDuration; a negative radius or force takes the default. Ignored
  // before the grid exists.
  void ApplyBallImpact(engine::Vector2 localPosition, float radius = -1, float force = -1);
  // One impact step at once with `dt` (0.016 when not positive); defaults as above.
  void ApplyBallImpactInstant(engine::Vector2 localPosition, float radius, float force, float dt);
  // Drags the free points near `localPosition` along `direction`; a negative radius takes 0.6 x the default
  // radius, a negative force 0.15 x the default force. Ignored before the grid exists or when dt <= 0.
  void ApplyDragForce(engine::Vector2 localPosition, engine::Vector2 direction, float radius, float force, float dt);
  // Drops every queued impact and puts every point at rest with no velocity.
  void Reset();

  // One frame: the queued impacts, the integration of the free points and the constraint passes. Nothing
  // before the grid exists or when dt <= 0.
  void Step(float dt);

  // The distance from rest of the point whose rest position is nearest; 0 before the grid exists.
  float DeformationAt(engine::Vector2 localPosition) const;

  const std::vector<NetPoint>& Points() const { return points_; }
  const std::vector<NetConstraint>& Constraints() const { return constraints_; }
  const std::vector<PendingImpact>& PendingImpacts() const { return impacts_; }
  int32_t ColumnCount() const { return col_count_; }
  int32_t RowCount() const { return row_count_; }

 private:
  void ImpactStep(engine::Vector2 centre, float radius, float strength, float dt);
  void AddConstraint(int32_t a, int32_t b);
  void Relax(const NetConstraint& c);
  // `chains` runs of `length` constraints from `first` on, which share no point with each other.
  void RelaxChainsSideBySide(size_t first, size_t chains, size_t length);

  std::vector<NetPoint> points_;
  std::vector<NetConstraint> constraints_;
  std::vector<PendingImpact> impacts_;
  int32_t col_count_ = 0;
  int32_t row_count_ = 0;
  bool built_ = false;
};

}  // namespace tovak::game
