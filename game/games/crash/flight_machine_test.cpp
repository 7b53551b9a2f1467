// The flight machine on the manual clock: its eased paths, its crash time from the curve, and the order of
// its bus messages.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/games/crash/flight_machine.h"

namespace tovak::game {
namespace {

// The expected values follow from the formulas: the circle gives 1 - sqrt(1 - 0.36) = 0.2 at 0.6,
// and 0.5 to the fifth power is 0.03125. The last two cases pin the edges: a t of 1.5 is clamped
// to 1, and a value outside the enum eases linearly.
TEST(EaseGeneratorTest, EasingsFollowTheirCurves) {
  struct Case {
    EasingType type;
    float t;
    float expected;
  };
  const Case cases[] = {
      {EasingType::Linear, 0.3f, 0.3f},      {EasingType::EaseInSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
      {EasingType::EaseInCircle, 0.6f, 0.2f}, {EasingType::EaseInCirc, 0.6f, 0.2f},
      {EasingType::EaseInQuint, 0.5f, 0.03125f}, {EasingType::EaseInQuad, 0.5f, 0.25f},
      {EasingType::EaseInExpo, 0, 0},         {EasingType::EaseInExpo, 1, 1},
      {EasingType::Linear, 1.5f, 1},          {static_cast<EasingType>(42), 0.4f, 0.4f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EaseGenerator::ApplyEasing(c.t, c.type), c.expected, 1e-5) << static_cast<int>(c.type) << " at " << c.t;

  std::vector<engine::Vector2> points;
  // Four segments give five points, both ends included. The last two factors scale t per axis
  // before the easing: at the midpoint y uses 0.5 x 0.5 = 0.25, whose square is 0.0625, so y is
  // 12.5 while x is 50.
  EaseGenerator::Generate({0, 0}, {100, 200}, 4, EasingType::Linear, EasingType::EaseInQuad, 1, 0.5f, points);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_NEAR(points[2].x, 50, 1e-4);
  EXPECT_NEAR(points[2].y, 200 * 0.0625f, 1e-4);
  EXPECT_NEAR(points[4].y, 50, 1e-4);  // a factor of 0.5 stops the axis at a quarter of the quadratic
}

class FlightMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bootstrapper::Initialize();
    engine::GameObject* object = world.Create("Machine");
    object->AddComponent<engine::RectTransform>();
    engine::GameObject* rocket = world.Create("Rocket", object);
    machine = object->AddComponent<FlightMachine>();
    machine->flyingObjectRect = rocket->AddComponent<engine::RectTransform>();
    machine->multiplierController = object->AddComponent<MultiplierController>();
    started = EventBus::Instance().Get<FlightStartedEvent>().Subscribe([this](const FlightStartedEvent&) { seen.push_back("started"); });
    // The target is logged in whole hundredths, so a crash at 4 reads "fly away at 400" and one
    // comparison checks both order and value.
    flew = EventBus::Instance().Get<FlyAwayEvent>().Subscribe(
        [this](const FlyAwayEvent& e) { seen.push_back("fly away at " + std::to_string(static_cast<int>(e.TargetMultiplier * 100))); });
    done = EventBus::Instance().Get<FlightCompletedEvent>().Subscribe([this](const FlightCompletedEvent&) { seen.push_back("completed"); });
    world.Step();
  }

  // The multiplier climbs in a straight line from 1 to 11 over ten seconds, one unit a second, so
  // a target of 4 is reached after 3 seconds and a target of 2 after 1.
  static FlightConfig Straight(float target) {
    FlightConfig config(target, 11, 10, 1);
    config.EaseCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    return config;
  }

  engine::testing::World world{100};
  FlightMachine* machine = nullptr;
  std::vector<std::string> seen;
  // Declared after seen, so these handles are destroyed before the vector that their callbacks
  // write to.
  engine::Subscription started, flew, done;
};

TEST_F(FlightMachineTest, AFlightCrashesWhenItsCurveReachesTheTargetAndLandsAfterTheDelay) {
  machine->Fly(Straight(4));
  EXPECT_NEAR(machine->FlightDuration(), 3, 0.001);
  EXPECT_TRUE(machine->IsFlying());
  machine->Fly(Straight(9));  // ignored while flying
  EXPECT_EQ(machine->Config()->TargetMultiplier, 4);
  // Just short of the crash at 3 seconds. The single entry also shows that the refused second Fly
  // announced nothing.
  world.StepFor(2900);
  EXPECT_EQ(seen, std::vector<std::string>{"started"});
  EXPECT_TRUE(machine->IsBeforeCrash());
  world.StepFor(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"started", "fly away at 400"}));
  EXPECT_EQ(machine->State(), FlightMachine::FlightState::FlyingAway);
  world.StepFor(3000);
  EXPECT_EQ(seen, (std::vector<std::string>{"started", "fly away at 400", "completed"}));
  EXPECT_TRUE(machine->IsReadyToUse());
  machine->Fly(Straight(50));  // above the end: the whole duration
  EXPECT_NEAR(machine->FlightDuration(), 10, 0.001);
}

TEST_F(FlightMachineTest, AnAbandonedFlightRaisesNothingMore) {
  machine->Fly(Straight(2));
  world.StepFor(300);
  // Stops 0.3 seconds into a flight that would crash at 1 second. The 5 seconds that follow run
  // well past that point, so a crash left pending would show up in seen.
  machine->RestartFlight(true);
  EXPECT_TRUE(machine->IsReadyToUse());
  world.StepFor(5000);
  EXPECT_EQ(seen, std::vector<std::string>{"started"});
  EXPECT_FALSE(machine->GetMultiplierController()->IsCounting());
}

}  // namespace
}  // namespace tovak::game
