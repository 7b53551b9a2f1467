/*
 * Tests how StateBy shows the groups of one state and hides the others. The fixture makes three
 * active objects in a test world; the tests build a switch over them, change its state by enum
 * value or by group position, and compare the string from Shown() with the expected pattern. The
 * steps inside a test build on each other, because the objects keep their active flags from one
 * call to the next.
 */
#include "game/foundation/collections/state_by.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/testing/world.h"

namespace tovak::game {
namespace {

using engine::testing::World;

// Seven values, more than the groups of any test here, so that a number can be a declared value
// and still lie past the last group.
enum class Look { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6 };

class StateByTest : public ::testing::Test {
 protected:
  World world;
  engine::Transform* x = world.Create("x")->transform();
  engine::Transform* y = world.Create("y")->transform();
  engine::Transform* z = world.Create("z")->transform();

  // "x" for an active x, "-" for an inactive one, in the order x y z.
  std::string Shown() const {
    std::string shown;
    for (const engine::Transform* t : {x, y, z}) shown += t->gameObject()->activeSelf() ? t->gameObject()->name() : "-";
    return shown;
  }
};

TEST_F(StateByTest, StatePicksEveryGroupThatNamesIt) {
  StateBy<Look, engine::Transform> states({{Look::A, {x}}, {Look::B, {y}}, {Look::A, {z}}});
  states.SetState(Look::A);
  EXPECT_EQ(Shown(), "x-z");
  EXPECT_EQ(states.State(), Look::A);
  EXPECT_EQ(states.IntState(), 0);

  z->gameObject()->SetActive(false);
  states.SetState(Look::A);  // the current state again switches again
  EXPECT_EQ(Shown(), "x-z");

  states.SetState(Look::B);
  EXPECT_EQ(Shown(), "-y-");
  states.SetState(Look::C);  // no group: all off, the state still reads C
  EXPECT_EQ(Shown(), "---");
  EXPECT_EQ(states.State(), Look::C);
  EXPECT_EQ(states.IntState(), 2);
}

TEST_F(StateByTest, IntStatePicksAGroupByItsPosition) {
  // The groups are listed out of enum order, so position and value differ: position 0 holds the B
  // group, while the value numbered 0 is A.
  StateBy<Look, engine::Transform> states({{Look::B, {x}}, {Look::A, {y}}, {Look::C, {z}}}, Look::C);
  EXPECT_EQ(states.State(), Look::C);
  states.SetIntState(0);  // the B group sits first
  EXPECT_EQ(Shown(), "x--");
  EXPECT_EQ(states.State(), Look::A);
  EXPECT_EQ(states.IntState(), 0);

  // Position -1 hides every group, yet State() keeps the last value it had.
  states.SetIntState(-1);
  EXPECT_EQ(Shown(), "---");
  EXPECT_EQ(states.IntState(), -1);
  EXPECT_EQ(states.State(), Look::A);

  states.SetIntState(1);
  EXPECT_EQ(Shown(), "-y-");
  states.SetIntState(5);  // seven declared values, three groups: nothing changes
  EXPECT_EQ(Shown(), "-y-");
  EXPECT_EQ(states.IntState(), 1);
  EXPECT_EQ(states.State(), Look::B);
}

TEST_F(StateByTest, DeactivateAllExceptLeavesTheExceptedGroupsAlone) {
  StateBy<Look, engine::Transform> states({{Look::A, {x}}, {Look::B, {y, z}}});
  states.SetState(Look::B);
  states.DeactivateAllStatesExcept(Look::A);
  EXPECT_EQ(Shown(), "---");  // A was hidden and is not shown by this
  states.SetState(Look::A);
  states.DeactivateAllStatesExcept(Look::A);
  EXPECT_EQ(Shown(), "x--");
  using Switch = StateBy<Look, engine::Transform>;
  EXPECT_TRUE(Switch::Compare(Look::D, Look::D));
  EXPECT_FALSE(Switch::Compare(Look::D, Look::E));
}

TEST_F(StateByTest, EmptyAndDestroyedEntriesAreSkipped) {
  engine::GameObject* gone = world.Create("gone");
  StateBy<Look, engine::GameObject> states({{Look::A, {nullptr, x->gameObject(), gone}}, {Look::B, {y->gameObject()}}});
  engine::Object::Destroy(gone);
  // The step runs between Destroy and the switch, so that SetState meets an entry that is already
  // destroyed.
  world.Step();
  states.SetState(Look::B);
  // z belongs to no group, so no switch touches it until x's group test below hides y only.
  EXPECT_EQ(Shown(), "-yz");
  states.SetState(Look::A);
  EXPECT_EQ(Shown(), "x-z");
  // Skipping an entry does not remove it: the null and the destroyed one still count.
  EXPECT_EQ(states.States()[0].Items().size(), 3u);
}

}  // namespace
}  // namespace tovak::game
