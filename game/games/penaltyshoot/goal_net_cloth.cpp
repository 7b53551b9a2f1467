/*
 * Moves a grid of points that distance constraints hold together. Build must succeed first: it
 * fills the points, then derives the constraints from their rest positions, and the impact, drag
 * and step calls return early until it has. Impacts and drags shift a point's Position but leave
 * PreviousPosition alone, so the next integration in Step reads the shift as velocity. Step then
 * applies queued impacts, integrates, and relaxes the constraints, in that order. Fixed points
 * take part in constraints as anchors but are not moved by these.
 */
#include "game/games/penaltyshoot/goal_net_cloth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tovak::game {

using engine::Vector2;

// The column and row settings must be at least 1, since they divide the rect. A rect without area
// returns before anything is touched, so an earlier grid survives. Grid size and fixed edges are
// read from the settings here, and changing them later needs another Build.
void GoalNetCloth::Build(const engine::Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  const int32_t columns = settings.columns, rows = settings.rows;
  col_count_ = columns + 1;
  row_count_ = rows + 1;
  const float cellWidth = rect.width / static_cast<float>(columns);
  const float cellHeight = rect.height / static_cast<float>(rows);
  points_.clear();
  points_.reserve(static_cast<size_t>(col_count_ * row_count_));
  for (int32_t i = 0; i <= rows; ++i) {
    for (int32_t j = 0; j <= columns; ++j) {
      // Points are stored row by row from the top left, so point (i, j) sits at i * col_count_ +
      // j. The mesh code indexes them the same way.
      const Vector2 rest{rect.xMin() + static_cast<float>(j) * cellWidth, rect.yMax() - static_cast<float>(i) * cellHeight};
      const bool fixed = (i == 0 && settings.fixTop) || (i == rows && settings.fixBottom) || (j == 0 && settings.fixLeft) ||
                         (j == columns && settings.fixRight);
      points_.push_back({rest, rest, rest, fixed});
    }
  }
  constraints_.clear();
  // For 24 columns and 18 rows: 19 * 24 = 456 horizontal, 25 * 18 = 450 vertical and 2 * 18 * 24 =
  // 864 diagonal pairs, 1770 in all.
  constraints_.reserve(static_cast<size_t>(row_count_ * columns + rows * col_count_ + 2 * rows * columns));
  auto at = [this](int32_t i, int32_t j) { return i * col_count_ + j; };
  for (int32_t i = 0; i <= rows; ++i)
    for (int32_t j = 0; j < columns; ++j) AddConstraint(at(i, j), at(i, j + 1));
  // Columns are the outer loop here so that one column's pairs lie next to each other; Step
  // relaxes each such run as a chain.
  for (int32_t j = 0; j <= columns; ++j)
    for (int32_t i = 0; i < rows; ++i) AddConstraint(at(i, j), at(i + 1, j));
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      AddConstraint(at(i, j), at(i + 1, j + 1));
      AddConstraint(at(i, j + 1), at(i + 1, j));
    }
  }
  built_ = true;
}

// The rest length comes from the rest positions, so both points must already be stored. A default
// cell over a 900 x 440 rect is 37.5 x 24.44, which gives its diagonals a length of about 44.8.
void GoalNetCloth::AddConstraint(int32_t a, int32_t b) {
  const Vector2 d = points_[static_cast<size_t>(b)].RestPosition - points_[static_cast<size_t>(a)].RestPosition;
  constraints_.push_back({a, b, d.magnitude()});
}

void GoalNetCloth::ApplyBallImpact(Vector2 localPosition, float radius, float force) {
  if (!built_) return;
  // Both times start at the duration: the first counts down in Step, the second stays as the
  // divisor for progress. A radius or force of zero is kept as given.
  impacts_.push_back({localPosition, radius < 0 ? settings.defaultImpactRadius : radius, force < 0 ? settings.defaultImpactForce : force,
                      settings.impactDuration, settings.impactDuration});
}

void GoalNetCloth::ApplyBallImpactInstant(Vector2 localPosition, float radius, float force, float dt) {
  if (!built_) return;
  ImpactStep(localPosition, radius < 0 ? settings.defaultImpactRadius : radius, force < 0 ? settings.defaultImpactForce : force,
             dt > 0 ? dt : 0.016f);
}

void GoalNetCloth::ApplyDragForce(Vector2 localPosition, Vector2 direction, float radius, float force, float dt) {
  if (!built_ || dt <= 0) return;
  const float r = radius < 0 ? 0.6f * settings.defaultImpactRadius : radius;
  const float f = force < 0 ? 0.15f * settings.defaultImpactForce : force;
  for (NetPoint& point : points_) {
    if (point.IsFixed) continue;
    const Vector2 toCentre = localPosition - point.Position;
    const float e = toCentre.magnitude();
    // This also skips every point when the radius is 0, so the divisions below never see a zero
    // radius.
    if (e >= r) continue;
    // The weight falls with the square of the distance: halfway out, a force of 600 weighs 150,
    // which at dt = 1/60 moves a point 2.5 along a unit direction and 0.75 inward. The direction
    // is not normalised, so its length scales the drag.
    const float w = f * (1 - e / r) * (1 - e / r);
    const Vector2 inward = e > 0.001f ? toCentre * (1 / e) : Vector2{0, 0};
    point.Position = point.Position + direction * (dt * w) + inward * (dt * w * 0.3f);
  }
}

void GoalNetCloth::Reset() {
  impacts_.clear();
  // Equal current and previous positions mean zero velocity to the integration.
  for (NetPoint& point : points_) point.Position = point.PreviousPosition = point.RestPosition;
}

// The pull towards the centre adds a falloff that is 1 at the centre and 0 at the edge to a sine
// that peaks halfway out. With the default settings, strength 4000 and dt = 1/60, a point 50 away
// at radius 100 has a falloff of 0.5^2.5 = 0.177 and moves (0.177 + 0.15) * 4000 * 0.85 / 60 =
// 18.5 inward and about 1.8 down.
void GoalNetCloth::ImpactStep(Vector2 centre, float radius, float strength, float dt) {
  for (NetPoint& point : points_) {
    if (point.IsFixed) continue;
    const Vector2 toCentre = centre - point.Position;
    const float e = toCentre.magnitude();
    if (e >= radius) continue;
    const float share = std::pow(1 - e / radius, settings.impactFalloff);
    // At the centre there is no direction to normalise, so such a point gets just the downward
    // shift.
    const Vector2 inward = e > 0.001f ? toCentre * (1 / e) : Vector2{0, 0};
    const float pull = (share + std::sin(e / radius * std::numbers::pi_v<float>) * settings.outerRingPull) * strength *
                       settings.inwardPullStrength * dt;
    point.Position = point.Position + inward * pull + Vector2{0, -1} * (share * strength * settings.downwardBias * dt);
  }
}

void GoalNetCloth::Step(float dt) {
  if (!built_ || dt <= 0) return;
  // Walking backwards lets an ended impact be erased without shifting the ones still to be
  // visited.
  for (size_t n = impacts_.size(); n-- > 0;) {
    PendingImpact& impact = impacts_[n];
    // Half a sine wave over the impact's life: 0 on the first step, full force at half time, and
    // sin(pi / 3) = 0.87 of it after 0.05 s of 0.15 s.
    const float strength = impact.Force * std::sin((1 - impact.RemainingTime / impact.TotalTime) * std::numbers::pi_v<float>);
    ImpactStep(impact.LocalPosition, impact.Radius, strength, dt);
    impact.RemainingTime -= dt;
    if (impact.RemainingTime <= 0) impacts_.erase(impacts_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  const float dt2 = dt * dt;
  for (NetPoint& point : points_) {
    if (point.IsFixed) continue;
    const Vector2 old = point.Position;
    const Vector2 pull = (point.RestPosition - point.Position) * settings.returnForce + Vector2{0, -settings.gravity};
    // Velocity is the distance from the previous position, which includes this frame's impacts and
    // the last frame's constraint corrections. Without constraints, a free point would hang where
    // 8 * offset equals gravity 120, 15 below rest.
    point.Position = point.Position + (point.Position - point.PreviousPosition) * settings.damping + pull * dt2;
    point.PreviousPosition = old;
  }
  // The constraints in their order: the rows' horizontal pairs, the columns' vertical pairs, the cells'
  // diagonals. One row's pairs form a chain (each moves a point the next one reads), but two rows share no
  // point, so their chains are relaxed side by side, eight at a time: the same corrections in the same order
  // per point, while the processor overlaps the chains. The columns' chains likewise.
  const size_t columns = static_cast<size_t>(col_count_ - 1), rows = static_cast<size_t>(row_count_ - 1);
  const size_t horizontal = static_cast<size_t>(row_count_) * columns, vertical = static_cast<size_t>(col_count_) * rows;
  // If the count does not fit the grid layout, next stays 0 and the loop below relaxes everything
  // one at a time.
  const bool gridOrder = constraints_.size() == horizontal + vertical + 2 * rows * columns;
  for (int32_t pass = 0; pass < settings.solverIterations; ++pass) {
    size_t next = 0;
    if (gridOrder) {
      RelaxChainsSideBySide(0, static_cast<size_t>(row_count_), columns);
      RelaxChainsSideBySide(horizontal, static_cast<size_t>(col_count_), rows);
      next = horizontal + vertical;
    }
    // Diagonals of neighbouring cells share corners, so they are relaxed singly, from index 906 in
    // the default grid.
    for (; next < constraints_.size(); ++next) Relax(constraints_[next]);
  }
}

void GoalNetCloth::Relax(const NetConstraint& c) {
  NetPoint& a = points_[static_cast<size_t>(c.IndexA)];
  NetPoint& b = points_[static_cast<size_t>(c.IndexB)];
  const Vector2 d = b.Position - a.Position;
  const float length = d.magnitude();
  if (length < 0.0001f) return;
  // Each end takes half the correction: at length 50, rest length 37.5 and stiffness 0.85, k is
  // 0.106, both ends move 5.3 and the length becomes 39.4. A pair that is too short gets a
  // negative k and is pushed apart. Beside a fixed end the free one still moves just its half, and
  // later passes close more of the gap.
  const float k = settings.stiffness * (length - c.RestLength) / length * 0.5f;
  if (!a.IsFixed) a.Position = a.Position + d * k;
  if (!b.IsFixed) b.Position = b.Position - d * k;
}

void GoalNetCloth::RelaxChainsSideBySide(size_t first, size_t chains, size_t length) {
  constexpr size_t kSideBySide = 8;
  for (size_t chain = 0; chain < chains; chain += kSideBySide) {
    const size_t count = std::min(kSideBySide, chains - chain);
    const NetConstraint* start = constraints_.data() + first + chain * length;
    // Step is the outer loop, so each chain keeps its own order. With 19 rows of 24 pairs the
    // groups hold 8, 8 and 3 chains, and the first round relaxes constraints 0, 24, 48 and so on.
    for (size_t step = 0; step < length; ++step)
      for (size_t k = 0; k < count; ++k) Relax(start[k * length + step]);
  }
}

float GoalNetCloth::DeformationAt(Vector2 localPosition) const {
  if (!built_) return 0;
  const NetPoint* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const NetPoint& point : points_) {
    const float distance = (point.RestPosition - localPosition).magnitude();
    // On a tie the point stored first wins.
    if (distance < best) {
      best = distance;
      nearest = &point;
    }
  }
  return nearest ? (nearest->Position - nearest->RestPosition).magnitude() : 0;
}

}  // namespace tovak::game
