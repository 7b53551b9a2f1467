// The ball's flight along its bent path and what a scored ball does in the net afterwards, on a test world
// (no canvas: local and world units are the same).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/games/penaltyshoot/penalty_ball_flight.h"
#include "game/games/penaltyshoot/penalty_ball_post_impact.h"
#include "game/games/penaltyshoot/shoot_point.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {
namespace {

using engine::Vector3;

constexpr float kNetTop = 220, kNetBottom = -220;  // the net's rect (900 x 440) centred on the origin

// One field for each test: the flight and the post-impact component share the same ball and net,
// so what one leaves behind is what the other starts from.
class BallMotionTest : public ::testing::Test {
 protected:
  BallMotionTest() {
    // The fixed seed repeats the same draws on each run, so the statistical tolerances below
    // either hold or fail consistently.
    engine::Random::InitState(11);
    engine::GameObject* root = world_.Create("Field");
    root->AddComponent<engine::RectTransform>();
    engine::GameObject* netObject = world_.Create("Net", root);
    netObject->AddComponent<engine::RectTransform>()->SetSizeDelta({900, 440});
    net_ = netObject->AddComponent<GoalNetSimulation>();
    floor_ = world_.Create("Floor", root)->AddComponent<engine::RectTransform>();
    floor_->SetSizeDelta({1080, 8});
    // The floor's centre sits on the net's bottom edge, y = -220, so a full slide reaches the
    // bottom of the net and the floor height together.
    floor_->SetAnchoredPosition({0, kNetBottom});
    engine::GameObject* targetObject = world_.Create("Target", root);
    target_ = targetObject->AddComponent<engine::RectTransform>();
    target_->SetSizeDelta({130, 90});
    point_ = targetObject->AddComponent<ShootPoint>();
    ball_ = world_.Create("Ball", root)->AddComponent<engine::RectTransform>();
    ball_->SetSizeDelta({120, 120});
    ball_->SetAnchoredPosition({0, -630});
    flight_ = root->AddComponent<PenaltyBallFlight>();
    flight_->ball = ball_;
    flight_->goalkeeperNet = net_;
    post_ = root->AddComponent<PenaltyBallPostImpact>();
    post_->ball = ball_;
    post_->goalkeeperNet = net_;
    post_->floor = floor_;
    // Without Init the ball would come to rest at the default scale of 1, and the checks against
    // 0.35 would fail.
    post_->Init(flight_->BallEndScale());
    world_.Step();
  }

  Vector3 BallCentre() const { return RectTransformUtils::GetWorldCenter(ball_); }
  // The ball placed in the net at the flight's end scale, as a flight leaves it.
  void BallInNetAt(engine::Vector2 at) {
    ball_->SetAnchoredPosition(at);
    ball_->SetLocalScale({0.35f, 0.35f, 0.35f});
  }
  // Only the ratio of the weights matters, as the draw runs over their sum. A single non-zero
  // weight forces that behaviour.
  void Weights(float slide, float bounce, float partial) {
    post_->netSlideWeight = slide;
    post_->netBounceWeight = bounce;
    post_->partialSlideWeight = partial;
  }
  // Steps the task to its end, recording the ball's centre after every frame.
  std::vector<Vector3> Track(const engine::Task<void>& task) {
    std::vector<Vector3> path;
    EXPECT_TRUE(world_.StepUntil(
        [&] {
          // Recorded before the completion check, so the last entry is the ball's final position.
          path.push_back(BallCentre());
          return task.IsCompleted();
        },
        600));
    return path;
  }

  // It creates the objects that the raw pointers below refer to, so they are good only as long as
  // it lives.
  engine::testing::World world_;
  GoalNetSimulation* net_ = nullptr;
  engine::RectTransform* floor_ = nullptr;
  engine::RectTransform* target_ = nullptr;
  ShootPoint* point_ = nullptr;
  engine::RectTransform* ball_ = nullptr;
  PenaltyBallFlight* flight_ = nullptr;
  PenaltyBallPostImpact* post_ = nullptr;
};

TEST_F(BallMotionTest, TheControlPointBendsThePathToOneSideForEachHalfOfTheGoal) {
  struct Case {
    Vector3 end;
    Vector3 control;
  };
  // From the origin: d = the unit direction, s = -120 for a target right of (or straight above) the spot,
  // +120 left of it; control = midpoint + (-d.y s, d.x s).
  const Case cases[] = {
      {{300, 400, 0}, {150 + 96, 200 - 72, 0}},
      {{-300, 400, 0}, {-150 - 96, 200 - 72, 0}},
      {{0, 400, 0}, {120, 200, 0}},
      {{0, 0, 0}, {0, 0, 0}},  // no length: no sideways offset
  };
  // For the end (300, 400) the length is 500, d = (0.6, 0.8) and s = -120, giving the offset (96,
  // -72) and the control point (246, 128). The mirrored end flips the sign of x only.
  for (const Case& c : cases) {
    const Vector3 control = flight_->CalculateBezierControlPoint({0, 0, 0}, c.end);
    EXPECT_NEAR(control.x, c.control.x, 1e-3) << c.end.x << "," << c.end.y;
    EXPECT_NEAR(control.y, c.control.y, 1e-3) << c.end.x << "," << c.end.y;
  }
  // At t = 0.5 the control point has weight 2 * 0.5 * 0.5 = 0.5, so a control height of 300 lifts
  // the curve to 150. At t = 1 only p2 counts.
  const Vector3 p0{0, 0, 0}, p1{100, 300, 0}, p2{200, 0, 0};
  EXPECT_NEAR(PenaltyBallFlight::EvaluateQuadraticBezier(p0, p1, p2, 0.5f).y, 150, 1e-4);
  EXPECT_EQ(PenaltyBallFlight::EvaluateQuadraticBezier(p0, p1, p2, 1).x, 200);
}

TEST_F(BallMotionTest, AFlightEndsOnTheTargetAtItsEndScaleAndAGoalStrikesTheNetThere) {
  // The miss runs first, then the goal, over the same path; the ball, its scale and the cloth are
  // put back for each pass.
  for (const bool isGoal : {false, true}) {
    ball_->SetAnchoredPosition({0, -630});
    ball_->SetLocalScale({1, 1, 1});
    target_->SetAnchoredPosition({300, 100});
    net_->cloth.Reset();
    // Both ends are read before the flight starts, since the ball's centre moves with it.
    const Vector3 start = BallCentre(), end = RectTransformUtils::GetWorldCenter(target_);
    const Vector3 control = flight_->CalculateBezierControlPoint(start, end);
    engine::Task<void> flight = flight_->AnimateAsync(point_, isGoal);
    const std::vector<Vector3> path = Track(flight);
    // At 60 frames a second 0.55 s is about 33 frames, so 20 leaves room while still catching a
    // flight that jumps to its end.
    ASSERT_GT(path.size(), 20u) << "0.55 s of frames";
    // Midway the ball is off the straight line, on the control point's side.
    const Vector3 mid = path[path.size() / 2];
    // The cross product of the straight line with the vector to the ball: its sign tells the side,
    // and divided by the line's length it is the distance from the line.
    const float side = (end.x - start.x) * (mid.y - start.y) - (end.y - start.y) * (mid.x - start.x);
    const float controlSide = (end.x - start.x) * (control.y - start.y) - (end.y - start.y) * (control.x - start.x);
    EXPECT_GT(side * controlSide, 0) << "bent towards the control point";
    // A control point 120 off the line pulls the curve at most 60 away from it, so 20 still holds
    // if the middle frame is not the middle of the curve.
    EXPECT_GT(std::abs(side) / std::hypot(end.x - start.x, end.y - start.y), 20) << "visibly bent";
    EXPECT_NEAR(BallCentre().x, end.x, 1e-3);
    EXPECT_NEAR(BallCentre().y, end.y, 1e-3);
    EXPECT_EQ(ball_->localScale().x, flight_->ballEndScale);
    // An assertion rather than an expectation, because the next lines index the first impact. A
    // miss must leave the net untouched.
    ASSERT_EQ(net_->cloth.PendingImpacts().size(), isGoal ? 1u : 0u) << "isGoal " << isGoal;
    if (isGoal) {
      EXPECT_NEAR(net_->cloth.PendingImpacts()[0].LocalPosition.x, 300, 1e-3);
      EXPECT_NEAR(net_->cloth.PendingImpacts()[0].LocalPosition.y, 100, 1e-3);
    }
  }
}

TEST_F(BallMotionTest, TheWayAfterAGoalIsDrawnByWeight) {
  struct Case {
    float slide, bounce, partial;
    PostImpactBehavior only;
  };
  const Case cases[] = {
      {1, 0, 0, PostImpactBehavior::NetSlide},
      {0, 1, 0, PostImpactBehavior::NetBounce},
      {0, 0, 1, PostImpactBehavior::PartialSlide},
      {0, 0, 0, PostImpactBehavior::PartialSlide},  // the draw is 0, below neither of the first two weights
  };
  // Repeated draws show that a behaviour with zero weight does not turn up now and then.
  for (const Case& c : cases) {
    Weights(c.slide, c.bounce, c.partial);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(post_->PickPostImpactBehavior(), c.only);
  }
  Weights(0.4f, 0.3f, 0.3f);
  int counts[3] = {};
  // The enum's values 0, 1 and 2 serve as indices, so the counts stand in the order slide, bounce,
  // partial.
  for (int i = 0; i < 3000; ++i) ++counts[static_cast<int>(post_->PickPostImpactBehavior())];
  // 3000 * 0.4 = 1200 with a standard deviation of about 27, so the tolerance is more than four
  // deviations wide; for 900 it is about 25 against 110.
  EXPECT_NEAR(counts[0], 1200, 120);
  EXPECT_NEAR(counts[1], 900, 110);
  EXPECT_NEAR(counts[2], 900, 110);
}

TEST_F(BallMotionTest, ASlideRunsDownTheNetDraggingItAndTheBallComesToRestOnTheFloor) {
  Weights(1, 0, 0);
  BallInNetAt({100, 150});
  world_.Step();
  engine::Task<void> motion = post_->AnimateAsync();
  float deepest = 0;
  float lastY = BallCentre().y;
  bool monotone = true;
  // From y = 150 there are 370 units to go. At the mean speed the first 0.35 s covers about 140
  // and the rest takes 1.15 s at 200 a second, so some 90 frames plus the hops fit well within the
  // limit.
  ASSERT_TRUE(world_.StepUntil(
      [&] {
        const float y = BallCentre().y;
        if (y > lastY + 1e-3f && y > kNetBottom + 11) monotone = false;  // down the net; only the floor hops rise (10)
        lastY = y;
        // Probed only above y = -190, which leaves out the floor hops, where the ball no longer
        // drags the net.
        if (y > kNetBottom + 30) deepest = std::max(deepest, net_->cloth.DeformationAt({BallCentre().x, y}));
        return motion.IsCompleted();
      },
      600));
  EXPECT_TRUE(monotone);
  EXPECT_GT(deepest, 1) << "the sliding ball drags the net";
  EXPECT_NEAR(BallCentre().y, kNetBottom, 1e-3) << "rests on the floor";
  // The sideways speed is 5% of the slide speed times a sine, so at 200 a second it swings the
  // ball by only a unit or two.
  EXPECT_NEAR(BallCentre().x, 100, 10) << "a slight wobble only";
  EXPECT_EQ(ball_->localScale().x, 0.35f);
}

TEST_F(BallMotionTest, ABounceArcsOutOfTheNetToTheFloorWithinItsReach) {
  Weights(0, 1, 0);
  BallInNetAt({-200, 100});
  world_.Step();
  engine::Task<void> motion = post_->AnimateAsync();
  const std::vector<Vector3> path = Track(motion);
  const float highest = std::max_element(path.begin(), path.end(), [](const Vector3& a, const Vector3& b) { return a.y < b.y; })->y;
  // The sink takes the ball from 100 to 85 and the control height lies at most 60 above that, at
  // 145. A curve stays below its control height, so 160 is a loose upper bound.
  EXPECT_LT(highest, 100 + 50 * 1.2f) << "under the bounce's control height";
  // The arc starts where the sink ends, at 85, so the path cannot stay lower than that.
  EXPECT_GT(highest, 100 - 15 - 1e-3f);
  EXPECT_NEAR(BallCentre().y, kNetBottom, 1e-3);
  // The largest sideways draw, 0.3, times the largest spread, 1.2, times the distance 80 gives
  // 28.8 units to either side.
  EXPECT_LE(std::abs(BallCentre().x + 200), 0.3f * 1.2f * 80 + 1e-3f);
  EXPECT_EQ(ball_->localScale().x, 0.35f);
}

TEST_F(BallMotionTest, StagesThatHaveNothingToDoEndAtOnce) {
  BallInNetAt({0, 50});
  // A slide whose target is where the ball already is.
  engine::Task<void> slide = post_->AnimateNetSlide(kNetBottom, 0);
  EXPECT_TRUE(slide.IsCompleted());
  EXPECT_EQ(BallCentre().y, 50);
  // No floor bounces: the ball is simply put on the floor.
  post_->floorBounceCount = 0;
  engine::Task<void> rest = post_->AnimateFloorBounce(kNetBottom);
  EXPECT_TRUE(rest.IsCompleted());
  EXPECT_NEAR(BallCentre().y, kNetBottom, 1e-3);
  EXPECT_EQ(BallCentre().x, 0);
}

TEST_F(BallMotionTest, FloorBouncesHopHalfTheirControlHeightAndShrink) {
  BallInNetAt({0, kNetBottom});
  engine::Task<void> hops = post_->AnimateFloorBounce(kNetBottom);
  const std::vector<Vector3> path = Track(hops);
  // The first hop (0.25 s, control height 20) rises to 10; the second (0.125 s, 10) to 5.
  float firstPeak = 0, secondPeak = 0;
  const size_t firstFrames = 15;  // 0.25 s at 60 frames a second
  for (size_t i = 0; i < path.size(); ++i) {
    // Frames are split by index, so the smaller second peak is measured apart from the first.
    float& peak = i < firstFrames ? firstPeak : secondPeak;
    peak = std::max(peak, path[i].y - kNetBottom);
  }
  EXPECT_NEAR(firstPeak, 10, 0.2);
  // The second hop lasts only 7.5 frames, so its top can fall between two samples; hence the wider
  // tolerance.
  EXPECT_NEAR(secondPeak, 5, 0.6);
  // 0.25 + 0.125 = 0.375 s, with three frames of slack for starting and finishing.
  EXPECT_NEAR(static_cast<float>(path.size()) / 60, 0.375f, 0.05f);
  EXPECT_NEAR(BallCentre().y, kNetBottom, 1e-3);
}

TEST_F(BallMotionTest, KillingAMotionStopsItWhereItIs) {
  Weights(1, 0, 0);
  BallInNetAt({0, 150});
  world_.Step();
  engine::Task<void> motion = post_->AnimateAsync();
  // Five frames at no more than about 690 units a second cover under 60 units, so the ball is
  // still high in the net when it is stopped.
  world_.Step(5);
  post_->Kill();
  // The slide notices the kill only when it wakes on the next frame; this step lets it do so.
  world_.Step();
  const Vector3 stoppedAt = BallCentre();
  world_.Step(30);
  // A stopped motion still completes, so whoever awaits it is released, but the floor hops are
  // skipped: they would have put the ball at -220.
  EXPECT_TRUE(motion.IsCompleted());
  EXPECT_EQ(BallCentre().y, stoppedAt.y);
  EXPECT_GT(stoppedAt.y, kNetBottom);
}

}  // namespace
}  // namespace tovak::game
