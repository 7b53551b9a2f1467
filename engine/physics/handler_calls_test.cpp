#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

// Handlers that override only some calls; each logs "<name>:<call>" into a shared list.
struct Named : Behaviour {
  std::vector<std::string>* log = nullptr;
  std::string label;
  void Note(const char* call) { log->push_back(label + ":" + call); }
};
class EnterOnly : public Named, public ContactHandler2D {
 public:
  void OnTriggerEnter2D(Collider2D&) override { Note("enter"); }
};
class StayAndExitOnly : public Named, public ContactHandler2D {
 public:
  void OnTriggerStay2D(Collider2D&) override { Note("stay"); }
  void OnTriggerExit2D(Collider2D&) override { Note("exit"); }
};
// Takes the enter from its parent and adds the exit.
class EnterAndExit : public EnterOnly {
 public:
  void OnTriggerExit2D(Collider2D&) override { Note("exit"); }
};

template <class T>
void Add(GameObject* object, std::vector<std::string>& log, const char* label) {
  auto* handler = object->AddComponent<T>();
  handler->log = &log;
  handler->label = label;
}

// A handler's calls that its type leaves alone are skipped once seen, and never the ones it (or a type
// derived from it) overrides: every crossing, the first as well as the later ones, hears exactly the
// overridden calls, in component order.
TEST(HandlerCallsTest, EachHandlerHearsExactlyTheCallsItsTypeOverridesOnEveryCrossing) {
  World world(kStepMs);
  GameObject* zone = MakeRect("Zone", {0, 0}, {100, 100});
  AddBox(zone, {100, 100}, true);
  std::vector<std::string> log;
  Add<EnterOnly>(zone, log, "A");
  Add<StayAndExitOnly>(zone, log, "B");
  Add<EnterAndExit>(zone, log, "C");
  GameObject* ball = MakeRect("Ball", {-200, 0}, {20, 20});
  AddCircle(ball, 10);
  Rigidbody2D* body = AddBody(ball);
  body->SetGravityScale(0);

  for (int crossing = 0; crossing < 3; ++crossing) {
    SCOPED_TRACE(crossing);
    log.clear();
    RectOf(ball)->SetAnchoredPosition({-200, 0});
    body->SetVelocity({500, 0});
    world.Step(60);
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "A:enter");
    EXPECT_EQ(log[1], "C:enter");
    for (size_t i = 2; i + 2 < log.size(); ++i) EXPECT_EQ(log[i], "B:stay") << i;
    EXPECT_EQ(log[log.size() - 2], "B:exit");
    EXPECT_EQ(log.back(), "C:exit");
  }
}

}  // namespace
}  // namespace tovak::engine
