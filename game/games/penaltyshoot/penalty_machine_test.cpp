// The penalty machine on a test world: the targets of a risk, the result drawn before the shot is played,
// the keeper's zone for a goal and for a save, and the shot messages.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/random.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/penaltyshoot/penalty_events.h"
#include "game/games/penaltyshoot/penalty_machine.h"

namespace tovak::game {
namespace {

struct Shot {
  ShootPoint* point = nullptr;
  bool isWin = false;
};

// Records both shot messages in order of arrival, so a test can check how many came as well as
// what they said.
class Listener : public TovakBehaviour {
 public:
  std::vector<Shot> completed;
  std::vector<ShootPoint*> requested;

 protected:
  void OnEnable() override {
    subscriptions_.Add(Subscribe(&Listener::OnComplete));
    subscriptions_.Add(Subscribe(&Listener::OnRequest));
  }
  void OnDisable() override { subscriptions_.Clear(); }

 private:
  void OnComplete(const PenaltyShootCompleteEvent& e) { completed.push_back({e.Point.get(), e.IsWin}); }
  void OnRequest(const PenaltyShootRequestEvent& e) { requested.push_back(e.Point.get()); }
  engine::SubscriptionSet subscriptions_;
};

// Builds a goal with ten targets, a ball, a keeper and the machine that joins them. The three
// figures are plain objects without an Animator, so these tests read the keeper's zone from
// LastTrigger; the dive itself has its own test below.
class PenaltyMachineTest : public ::testing::Test {
 protected:
  PenaltyMachineTest() {
    // The events are registered before the listener that subscribes to them is created.
    RegisterPenaltyEvents();
    // A fixed seed makes the random targets and zones repeat from run to run, so the hit counts
    // below don't vary.
    engine::Random::InitState(5);
    engine::GameObject* root = world_.Create("Goal");
    root->AddComponent<engine::RectTransform>();
    group_ = root->AddComponent<engine::CanvasGroup>();
    for (int i = 0; i < kPenaltyShootPointCount; ++i) {
      engine::GameObject* go = world_.Create("ShootPoint" + std::to_string(i), root);
      go->AddComponent<engine::RectTransform>();
      ShootPoint* point = go->AddComponent<ShootPoint>();
      point->multiplierText = world_.Create("Label", go)->AddComponent<engine::Text>();
      points_.push_back(point);
    }
    engine::GameObject* ballObject = world_.Create("Ball", root);
    ball_ = ballObject->AddComponent<engine::RectTransform>();
    keeper_ = world_.Create("Keeper", root)->AddComponent<PenaltyGoalkeeperAnimator>();
    keeper_->ball = ball_;
    for (int r = 0; r < 3; ++r) keeper_->goalkeeperFigures.push_back(world_.Create("Figure" + std::to_string(r), root));
    machine_ = root->AddComponent<PenaltyShootMachine>();
    // Added in creation order, because a target's place in this list is its id in the models.
    for (ShootPoint* point : points_) machine_->shootPoints.push_back(point);
    machine_->ball = ball_;
    machine_->shootPointsCanvasGroup = group_;
    machine_->goalkeeperAnimator = keeper_;
    auto* flight = root->AddComponent<PenaltyBallFlight>();
    flight->ball = ball_;
    auto* postImpact = root->AddComponent<PenaltyBallPostImpact>();
    postImpact->ball = ball_;
    machine_->ballFlight = flight;
    machine_->ballPostImpact = postImpact;
    listener_ = root->AddComponent<Listener>();
    world_.Step();
  }
  // The bus outlives a test, so subscribers left behind would reach into the next one. The
  // destructor's body runs before the members are destroyed, so `world_` still exists here.
  ~PenaltyMachineTest() override { EventBus::ClearAllSubscribersForTests(); }

  // One segment with one board and two risks. Risk 0 holds the given targets; risk 1 always holds
  // target 9 alone, at x4 with a goal chance of 0.2. The arguments of a point are id, multiplier
  // and goal chance.
  static std::shared_ptr<const PenaltyShootModel> Model(std::vector<ShootPointModel> points) {
    auto model = std::make_shared<PenaltyShootModel>();
    model->Bets = {10};
    PenaltyShootSegmentModel segment;
    segment.Boards.emplace_back(std::vector<PenaltyShootRiskModel>{PenaltyShootRiskModel(std::move(points)),
                                                                   PenaltyShootRiskModel({ShootPointModel(9, 4, 0.2f)})});
    model->Segments.push_back(segment);
    return model;
  }

  void Shoot(ShootPoint* point) {
    engine::Task<void> shot = machine_->ShootAsync(point);
    // Checked before the world has moved a frame: the busy flag and the locked targets must come
    // from the call itself, not from a later step.
    EXPECT_FALSE(machine_->IsReadyToUse());
    EXPECT_FALSE(group_->interactable);
    world_.Run(shot, 2000);
    EXPECT_TRUE(machine_->IsReadyToUse());
    EXPECT_TRUE(group_->interactable);
  }

  std::string ZoneOf(int index) const {
    for (const KeeperZone& zone : KeeperZones())
      for (int32_t i : zone.pointIndices)
        if (i == index) return std::string(zone.trigger);
    return {};
  }

  // Declared first and so destroyed last: the raw pointers below refer to components of objects it
  // created.
  engine::testing::World world_;
  std::vector<ShootPoint*> points_;
  engine::CanvasGroup* group_ = nullptr;
  engine::RectTransform* ball_ = nullptr;
  PenaltyGoalkeeperAnimator* keeper_ = nullptr;
  PenaltyShootMachine* machine_ = nullptr;
  Listener* listener_ = nullptr;
};

TEST_F(PenaltyMachineTest, ARiskActivatesExactlyItsTargetsAndARandomShotPicksAmongThem) {
  machine_->Setup(Model({ShootPointModel(0, 1.5f, 0.5f), ShootPointModel(2, 2.25f, 0.5f), ShootPointModel(5, 2, 0.5f)}), 0, 0, 0);
  for (int i = 0; i < kPenaltyShootPointCount; ++i)
    EXPECT_EQ(points_[static_cast<size_t>(i)]->gameObject()->activeSelf(), i == 0 || i == 2 || i == 5) << i;
  EXPECT_EQ(points_[0]->multiplierText->text, "x1.5");
  EXPECT_EQ(points_[2]->multiplierText->text, "x2.25");
  EXPECT_EQ(points_[5]->multiplierText->text, "x2");
  EXPECT_TRUE(keeper_->goalkeeperFigures[0]->activeSelf());
  EXPECT_FALSE(keeper_->goalkeeperFigures[1]->activeSelf());

  std::map<ShootPoint*, int> hits;
  // 90 shots over three equally likely targets give 30 each on average. The bounds below accept 16
  // to 44, a little over three standard deviations (about 4.5) to either side.
  constexpr int kShots = 90;
  for (int i = 0; i < kShots; ++i) {
    Shoot(nullptr);
    // One message per shot, no more and no less; it also makes sure back() below has an element.
    ASSERT_EQ(listener_->completed.size(), static_cast<size_t>(i + 1));
    ++hits[listener_->completed.back().point];
  }
  // Exactly three keys means no target outside the risk was hit. The check comes before the
  // lookups below, since operator[] would add a missing key.
  ASSERT_EQ(hits.size(), 3u);
  for (ShootPoint* point : {points_[0], points_[2], points_[5]}) {
    EXPECT_GT(hits[point], kShots / 3 - 15);
    EXPECT_LT(hits[point], kShots / 3 + 15);
  }

  // Another risk: the old targets go, the new one comes with its figure.
  machine_->Setup(Model({ShootPointModel(0, 1.5f, 0.5f)}), 0, 0, 1);
  // Target 0 is still in the model, but under risk 0; with risk 1 selected it has to go dark.
  EXPECT_FALSE(points_[0]->gameObject()->activeSelf());
  EXPECT_TRUE(points_[9]->gameObject()->activeSelf());
  EXPECT_TRUE(keeper_->goalkeeperFigures[1]->activeSelf());
}

TEST_F(PenaltyMachineTest, AGoalSendsTheKeeperElsewhereAndASaveIntoTheShotsZone) {
  // Goal chances of 1 and 0 take the luck out of the result: target 0 always scores, 5 and 8 are
  // always saved.
  machine_->Setup(Model({ShootPointModel(0, 2, 1), ShootPointModel(5, 3, 0), ShootPointModel(8, 4, 0)}), 0, 0, 0);
  // The keeper's zone for a goal is drawn at random, so a single shot could miss the wrong zone by
  // luck; twenty make that unlikely.
  for (int i = 0; i < 20; ++i) {
    Shoot(points_[0]);
    EXPECT_TRUE(listener_->completed.back().isWin);
    EXPECT_EQ(listener_->completed.back().point, points_[0]);
    // Target 0 belongs to LeftCatch, the one zone the keeper must stay out of when it scores.
    EXPECT_NE(keeper_->LastTrigger(), "LeftCatch");
    EXPECT_FALSE(keeper_->LastTrigger().empty());
  }
  Shoot(points_[5]);
  EXPECT_FALSE(listener_->completed.back().isWin);
  // A save leaves no choice of zone: target 5 is in MiddleCatch, so the keeper must go there.
  EXPECT_EQ(keeper_->LastTrigger(), "MiddleCatch");
  // A deflected ball ends at scale 0 above where it was saved; the machine then puts it back.
  Shoot(points_[8]);
  EXPECT_EQ(keeper_->LastTrigger(), "BelowCatch");
  // Exact comparison works because the machine sets the rest values directly rather than easing
  // towards them.
  EXPECT_EQ(ball_->anchoredPosition().x, 0);
  EXPECT_EQ(ball_->anchoredPosition().y, 0);
  EXPECT_EQ(ball_->localScale().x, 1);
}

TEST_F(PenaltyMachineTest, ASecondShotWhileOneIsUnderWayIsIgnored) {
  machine_->Setup(Model({ShootPointModel(0, 2, 1)}), 0, 0, 0);
  engine::Task<void> first = machine_->ShootAsync(points_[0]);
  engine::Task<void> second = machine_->ShootAsync(points_[0]);
  // The refused call is complete as soon as it returns, with no frame played, so a caller awaiting
  // it is not held up.
  EXPECT_TRUE(second.IsCompleted());
  world_.Run(first, 2000);
  // A refused shot sends no message; otherwise the round would be paid twice.
  EXPECT_EQ(listener_->completed.size(), 1u);
}

TEST_F(PenaltyMachineTest, TappingATargetRequestsAShotAtIt) {
  machine_->Setup(Model({ShootPointModel(3, 2, 1)}), 0, 0, 0);
  // The target merely asks for a shot. No menu exists in this world to answer, so the request is
  // all there is to see.
  points_[3]->OnShoot();
  ASSERT_EQ(listener_->requested.size(), 1u);
  EXPECT_EQ(listener_->requested[0], points_[3]);
}

TEST(PenaltyGoalkeeperTest, ZonesAndTheirDistantTargets) {
  engine::testing::World world;
  PenaltyGoalkeeperAnimator* keeper = world.Create("Keeper")->AddComponent<PenaltyGoalkeeperAnimator>();
  // Called directly because this keeper is never given to a machine, whose Setup would build the
  // tables through Init.
  keeper->BuildLookupTables();
  std::vector<engine::Ref<ShootPoint>> points;
  // A list of eight leaves targets 8 and 9 of the zone table without a partner, which tests the
  // skipping of indices beyond the list.
  for (int i = 0; i < 8; ++i) points.push_back(world.Create("P")->AddComponent<ShootPoint>());
  std::vector<engine::Ref<ShootPoint>> ten = points;
  for (int i = 8; i < 10; ++i) ten.push_back(world.Create("P")->AddComponent<ShootPoint>());
  EXPECT_EQ(keeper->FindTriggerIdBy(ten[8].get(), ten), "BelowCatch");
  EXPECT_EQ(keeper->FindTriggerIdBy(ten[5].get(), ten), "MiddleCatch");
  EXPECT_EQ(keeper->FindTriggerIdBy(ten[8].get(), points), "");  // not in the list
  const std::vector<ShootPoint*> distant = keeper->FindDistantPointsBy("RightCatch", points);
  // The order is that of the zone table, not of the indices, hence 7 before 5. Targets 8 and 9 are
  // missing because the list ends at 7.
  const std::vector<ShootPoint*> expected = {points[0].get(), points[2].get(), points[4].get(), points[7].get(), points[5].get()};
  EXPECT_EQ(distant, expected);
  // MiddleCatch covers target 5 alone, so nine of the ten remain.
  EXPECT_EQ(keeper->FindDistantPointsBy("MiddleCatch", ten).size(), 9u);
}

// Dives into all four zones in turn with one figure and checks the length, the trigger, the path
// and the return to rest. Each round ends with ResetPose, so the next one starts from the same
// place.
TEST(PenaltyGoalkeeperTest, ADiveFiresTheTriggerLastsItsStateAndMovesTheFigureIntoTheZone) {
  engine::testing::World world;
  PenaltyGoalkeeperAnimator* keeper = world.Create("Keeper")->AddComponent<PenaltyGoalkeeperAnimator>();
  auto controller = std::make_shared<engine::RuntimeAnimatorController>();
  controller->AddState({"Idle", nullptr, 1, true, 1});
  for (const KeeperZone& zone : KeeperZones()) {
    controller->AddState({std::string(zone.trigger), nullptr, 0.8f, false, 1});
    controller->AddTransition({"", std::string(zone.trigger), std::string(zone.trigger), 0.05f});
  }
  // Two figures, so the test can also show that the one not selected stays still.
  for (int r = 0; r < 2; ++r) {
    engine::GameObject* figure = world.Create("Figure", keeper->gameObject());
    // A rest position away from the origin tells a true return to rest from a plain reset to zero.
    figure->AddComponent<engine::RectTransform>()->SetAnchoredPosition({10, 200});
    figure->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(controller);
    keeper->goalkeeperFigures.push_back(figure);
  }
  keeper->ConfigureVisual(1);
  world.Step();
  auto* rect = keeper->goalkeeperFigures[1]->GetComponent<engine::RectTransform>();
  struct Case {
    const char* trigger;
    int dx, dy;  // the direction the figure ends in from its rest pose
  };
  for (const Case c : {Case{"LeftCatch", -1, 0}, Case{"RightCatch", 1, 0}, Case{"MiddleCatch", 0, 1}, Case{"BelowCatch", 0, -1}}) {
    engine::Task<void> dive = keeper->DiveAsync(c.trigger);
    // 120 ms of reaction, 17 ms for a frame and 400 ms of the dive: 537 ms in all, well short of
    // the 920 ms that the delay and an 0.8 s state take together.
    world.StepFor(120 + 17 + 400);  // the reaction, one frame, half the dive state's 0.8 s
    EXPECT_FALSE(dive.IsCompleted()) << c.trigger << ": the dive lasts its state's length";
    const engine::Vector2 midway = rect->anchoredPosition();
    world.Run(dive, 60);
    const auto& requests = keeper->CurrentAnimator()->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().kind, engine::AnimatorRequest::Kind::SetTrigger);
    EXPECT_EQ(requests.back().name, c.trigger);
    const engine::Vector2 end = rect->anchoredPosition();
    // Measured from the rest position {10, 200}, so it can be compared with the pose's offset.
    const engine::Vector2 moved{end.x - 10, end.y - 200};
    // The product with the direction is the distance moved the right way; a move to the wrong side
    // comes out negative. With the default poses it is 290 for the side dives, 70 for MiddleCatch
    // and 90 for BelowCatch, all above 50.
    EXPECT_GT(moved.x * static_cast<float>(c.dx) + moved.y * static_cast<float>(c.dy), 50) << c.trigger;
    // The two vertical poses have an angle of 0, so a tilt is expected of the side dives alone.
    if (c.dx != 0) {
      EXPECT_NE(rect->localEulerAngles().z, 0) << c.trigger << " tilts the figure";
    }
    // Midway the figure must have left its rest position without having arrived, which rules out a
    // jump at either end. For LeftCatch the full way is 290 + 10 = 300 by this measure.
    EXPECT_GT(std::abs(midway.x - 10) + std::abs(midway.y - 200), 10) << c.trigger << " moving midway";
    EXPECT_LT(std::abs(midway.x - 10) + std::abs(midway.y - 200), std::abs(moved.x) + std::abs(moved.y)) << c.trigger;
    keeper->ResetPose();
    EXPECT_EQ(rect->anchoredPosition().x, 10);
    EXPECT_EQ(rect->anchoredPosition().y, 200);
    EXPECT_EQ(rect->localEulerAngles().z, 0);
  }
  // The figure of the other risk stayed where it was.
  EXPECT_EQ(keeper->goalkeeperFigures[0]->GetComponent<engine::RectTransform>()->anchoredPosition().x, 10);
}

TEST(PenaltyLabelTest, TheMultiplierShowsWithAtMostTwoDecimals) {
  EXPECT_EQ(ShootPointLabel(2.25f), "x2.25");
  EXPECT_EQ(ShootPointLabel(1.5f), "x1.5");
  EXPECT_EQ(ShootPointLabel(2), "x2");
  // 1.1 has no exact float value (it is about 1.10000002), so this case shows that the label
  // rounds and drops trailing zeros.
  EXPECT_EQ(ShootPointLabel(1.1f), "x1.1");
}

}  // namespace
}  // namespace tovak::game
