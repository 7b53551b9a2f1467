// The goal-net cloth: its grid and constraints, the fixed frame staying put under an impact, an impact's
// smooth rise and end, the net settling back, and a net over no area ignoring everything.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/games/penaltyshoot/goal_net_cloth.h"
#include "game/games/penaltyshoot/goal_net_simulation.h"

namespace tovak::game {
namespace {

constexpr float kDt = 1.0f / 60;
const engine::Rect kNetRect{-450, -220, 900, 440};

TEST(GoalNetClothTest, TheDefaultNetHas475PointsAnd1770ConstraintsWithItsFrameFixed) {
  GoalNetCloth net;
  net.Build(kNetRect);
  ASSERT_EQ(net.Points().size(), 475u);
  EXPECT_EQ(net.Constraints().size(), 1770u);
  for (int32_t i = 0; i < net.RowCount(); ++i) {
    for (int32_t j = 0; j < net.ColumnCount(); ++j) {
      const NetPoint& point = net.Points()[static_cast<size_t>(i * net.ColumnCount() + j)];
      EXPECT_EQ(point.IsFixed, i == 0 || j == 0 || j == net.ColumnCount() - 1) << i << "," << j;
    }
  }
  EXPECT_FLOAT_EQ(net.Points().front().RestPosition.x, -450);
  EXPECT_FLOAT_EQ(net.Points().front().RestPosition.y, 220);  // row 0 is the top
}

TEST(GoalNetClothTest, AnImpactPullsAPocketThatDecaysWhileTheFrameStaysPut) {
  GoalNetCloth net;
  net.Build(kNetRect);
  // Let gravity settle the free points first.
  for (int f = 0; f < 300; ++f) net.Step(kDt);
  const float settled = net.DeformationAt({0, 0});
  std::vector<NetPoint> before = net.Points();

  net.ApplyBallImpact({0, 0});  // the defaults: radius 100, force 4000
  ASSERT_EQ(net.PendingImpacts().size(), 1u);
  EXPECT_FLOAT_EQ(net.PendingImpacts()[0].Radius, 100);
  EXPECT_FLOAT_EQ(net.PendingImpacts()[0].Force, 4000);
  float peak = 0;
  for (int f = 0; f < 10; ++f) {
    net.Step(kDt);
    peak = std::max(peak, net.DeformationAt({0, 0}));
  }
  EXPECT_TRUE(net.PendingImpacts().empty());  // 0.15 s of frames
  EXPECT_GT(peak, settled + 5);
  for (int f = 0; f < 300; ++f) net.Step(kDt);
  EXPECT_NEAR(net.DeformationAt({0, 0}), settled, 1.0f);
  for (size_t n = 0; n < before.size(); ++n)
    if (before[n].IsFixed) {
      EXPECT_EQ(net.Points()[n].Position, before[n].RestPosition) << n;
    }
}

TEST(GoalNetClothTest, AnImpactsFirstFrameMovesNothingAndAPointAtItsCentreIsPulledOnlyDown) {
  GoalNetCloth net;
  net.settings.gravity = 0;
  net.Build(kNetRect);
  const std::vector<NetPoint> rest = net.Points();
  net.ApplyBallImpact(rest[212].RestPosition, 80, 3000);
  net.Step(kDt);  // strength sin(0) = 0: the points keep their rest
  for (size_t n = 0; n < rest.size(); ++n) EXPECT_EQ(net.Points()[n].Position, rest[n].Position) << n;

  GoalNetCloth instant;
  instant.settings.gravity = 0;
  instant.Build(kNetRect);
  const engine::Vector2 centre = instant.Points()[212].RestPosition;
  instant.ApplyBallImpactInstant(centre, 80, 3000, 0);
  EXPECT_FLOAT_EQ(instant.Points()[212].Position.x, centre.x);
  EXPECT_LT(instant.Points()[212].Position.y, centre.y);
}

// The frame step as the rule states it, on copies: the integration, then every pass over the constraints in
// their order, one at a time.
void ReferenceStep(const GoalNetCloth& net, std::vector<NetPoint>& points, float dt) {
  const GoalNetSettings& s = net.settings;
  for (NetPoint& point : points) {
    if (point.IsFixed) continue;
    const engine::Vector2 old = point.Position;
    const engine::Vector2 pull = (point.RestPosition - point.Position) * s.returnForce + engine::Vector2{0, -s.gravity};
    point.Position = point.Position + (point.Position - point.PreviousPosition) * s.damping + pull * (dt * dt);
    point.PreviousPosition = old;
  }
  for (int32_t pass = 0; pass < s.solverIterations; ++pass) {
    for (const NetConstraint& c : net.Constraints()) {
      NetPoint& a = points[static_cast<size_t>(c.IndexA)];
      NetPoint& b = points[static_cast<size_t>(c.IndexB)];
      const engine::Vector2 d = b.Position - a.Position;
      const float length = d.magnitude();
      if (length < 0.0001f) continue;
      const float k = s.stiffness * (length - c.RestLength) / length * 0.5f;
      if (!a.IsFixed) a.Position = a.Position + d * k;
      if (!b.IsFixed) b.Position = b.Position - d * k;
    }
  }
}

// The net relaxes independent rows and columns side by side: every point ends each frame exactly where the
// one-at-a-time order puts it, for the default grid and for odd shapes (a row count that is no multiple of
// four, a single column).
TEST(GoalNetClothTest, EachFrameMatchesTheConstraintsRelaxedOneAtATimeInTheirOrder) {
  struct Shape {
    int32_t columns, rows;
  };
  for (const Shape shape : {Shape{24, 18}, Shape{7, 5}, Shape{1, 3}, Shape{5, 1}}) {
    SCOPED_TRACE(testing::Message() << shape.columns << " x " << shape.rows);
    GoalNetCloth net;
    net.settings.columns = shape.columns;
    net.settings.rows = shape.rows;
    net.Build(kNetRect);
    net.ApplyBallImpactInstant({30, -40}, 200, 6000, kDt);  // a pocket to relax
    std::vector<NetPoint> reference = net.Points();
    for (int frame = 0; frame < 20; ++frame) {
      net.Step(kDt);
      ReferenceStep(net, reference, kDt);
      for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(net.Points()[i].Position.x, reference[i].Position.x) << "frame " << frame << ", point " << i;
        ASSERT_EQ(net.Points()[i].Position.y, reference[i].Position.y) << "frame " << frame << ", point " << i;
      }
    }
  }
}

TEST(GoalNetClothTest, ANetOverNoAreaBuildsNothingAndIgnoresImpactsAndDrags) {
  GoalNetCloth net;
  net.Build({0, 0, 0, 300});
  EXPECT_FALSE(net.IsBuilt());
  net.ApplyBallImpact({0, 0});
  net.ApplyDragForce({0, 0}, {0, -1}, -1, -1, kDt);
  net.Step(kDt);
  EXPECT_TRUE(net.PendingImpacts().empty());
  EXPECT_TRUE(net.Points().empty());
  EXPECT_EQ(net.DeformationAt({0, 0}), 0);
}

// The drawn net: one vertex per point, two triangles per cell, the texture's v rising to the top.
TEST(GoalNetSimulationTest, DrawsTheClothAsAMeshAndStepsItEachFrame) {
  engine::testing::World world;
  engine::GameObject* object = world.Create("Net");
  object->AddComponent<engine::RectTransform>()->SetSizeDelta({900, 440});
  auto* net = object->AddComponent<GoalNetSimulation>();
  world.Step();
  const engine::UIMesh& mesh = net->mesh();
  ASSERT_EQ(mesh.vertices.size(), 475u);
  EXPECT_EQ(mesh.indices.size(), 24u * 18u * 6u);
  EXPECT_FLOAT_EQ(mesh.vertices.front().uv0.y, 1);
  EXPECT_FLOAT_EQ(mesh.vertices.back().uv0.x, 1);
  net->ApplyBallImpactAtWorld(net->NetLocalToWorld({0, 0}));
  world.Step(5);
  EXPECT_GT(net->cloth.DeformationAt({0, 0}), 1);
  EXPECT_FLOAT_EQ(net->GetNetBottomLocalY(), -220);
}

}  // namespace
}  // namespace tovak::game
