/*
 * Tests the car's signal and the animated vehicle's start and stop in a simulated world with fixed
 * random seeds. MakeVehicle builds a small lane that both tests share, and each test adds the
 * lights or animators its vehicle needs. Time is advanced by hand, so alpha and animator speed can
 * be read in the middle of a tween as well as after it.
 */
#include "game/games/chickenroad/vehicle_kinds.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {
namespace {

// Builds a vehicle with the given number of looks on a lane running from y 700 to -700, its
// barrier at 170. The points are siblings of the vehicle, so their anchored positions share its
// parent.
template <class TVehicle>
TVehicle* MakeVehicle(engine::testing::World& world, int looks) {
  engine::GameObject* lane = world.Create("Lane");
  lane->AddComponent<engine::RectTransform>();
  engine::GameObject* object = engine::GameObject::Create("Vehicle", lane);
  object->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 180});
  auto* vehicle = object->AddComponent<TVehicle>();
  for (int i = 0; i < looks; ++i) {
    engine::GameObject* look = engine::GameObject::Create("Look", object);
    vehicle->vehicles.emplace_back(look->AddComponent<engine::RectTransform>());
  }
  auto point = [&](engine::Vector2 at) {
    auto* rect = engine::GameObject::Create("Point", lane)->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(at);
    return rect;
  };
  vehicle->carStart = point({0, 700});
  vehicle->carEnd = point({0, -700});
  vehicle->barrier = point({0, 170});
  return vehicle;
}

TEST(CarTest, TheSignalBlinksEveryLightFourTimesAndComesOnlyForANegativeSpeed) {
  engine::testing::World world;
  engine::Random::InitState(5);
  Car* car = MakeVehicle<Car>(world, 1);
  engine::Image* light = engine::GameObject::Create("Light", car->gameObject())->AddComponent<engine::Image>();
  car->carLights.emplace_back(light);
  world.Step();
  // Speeds 0 and 400 both fail the below-zero test, so no call is ever scheduled.
  for (int run = 0; run < 200; ++run) car->Move({0, -700}, 0), car->Move({0, 700}, 400);
  world.StepFor(2000);
  EXPECT_FALSE(car->IsSignalling()) << "the lane's own runs never signal";

  car->StartSignalAnimation();
  EXPECT_FLOAT_EQ(light->color.a, 1.0f);
  int dips = 0;
  bool dimmed = false;
  for (int frame = 0; frame < 120; ++frame) {
    world.StepFor(10);
    // Counts only the step into the dim range, so a dip that spans several 10 ms samples counts
    // once. The 1.2 s watched covers the 0.9 s sequence.
    if (light->color.a < 0.3f && !dimmed) ++dips;
    dimmed = light->color.a < 0.3f;
  }
  EXPECT_EQ(dips, Car::kBlinks);
  EXPECT_FLOAT_EQ(light->color.a, 1.0f) << "lit at the end";
  EXPECT_FALSE(car->IsSignalling());

  int signalled = 0;
  for (int move = 0; move < 400; ++move) {
    car->Move({0, 0}, -1);
    signalled += car->IsSignalling() ? 1 : 0;
    // Drops the pending call, so the next move is counted on its own and not for a signal left by
    // this one.
    car->Clear();
  }
  // 400 moves at a chance of 0.1 give 40 on average; the bounds leave wide room for the draw.
  EXPECT_GT(signalled, 15) << "about one in ten moves below speed 0 signals";
  EXPECT_LT(signalled, 70);
}

TEST(AnimatedVehicleTest, ItsLookPlaysWhileRunningAndSlowsToAStopAtTheBarrier) {
  engine::testing::World world;
  engine::Random::InitState(8);
  AnimatedVehicle* vehicle = MakeVehicle<AnimatedVehicle>(world, 2);
  for (const auto& look : vehicle->vehicles) vehicle->animators.emplace_back(look->gameObject()->AddComponent<engine::Animator>());
  world.Step();
  vehicle->SetRandomVehicleType();
  ASSERT_GE(vehicle->ActiveVehicleIndex, 0);
  engine::Animator* animator = vehicle->animators[static_cast<size_t>(vehicle->ActiveVehicleIndex)].get();
  // Starts from 0 so that the 1 expected below must come from MoveTo.
  animator->speed = 0;
  vehicle->MoveTo(Vehicle::VehicleDestination::Start, false);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);

  const engine::Tween run = vehicle->MoveTo(Vehicle::VehicleDestination::Barrier, false);
  ASSERT_TRUE(run.IsValid());
  world.StepFor(static_cast<int>(run.Duration() * 1000) / 2);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f) << "plays during the run";
  // Ends about 0.1 s after the run, inside the 0.25 s slowdown. The 400 ms that follow finish it.
  world.StepFor(static_cast<int>(run.Duration() * 1000) / 2 + 100);
  EXPECT_LT(animator->speed, 1.0f) << "slowing once it stands";
  world.StepFor(400);
  EXPECT_FLOAT_EQ(animator->speed, 0.0f);

  vehicle->ActiveVehicleIndex = 5;  // beyond the animators: nothing to play or stop
  vehicle->MoveTo(Vehicle::VehicleDestination::End, false);
  EXPECT_FLOAT_EQ(animator->speed, 0.0f);
}

}  // namespace
}  // namespace tovak::game
