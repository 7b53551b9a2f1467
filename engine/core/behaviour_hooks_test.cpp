// The engine calls only the hooks a behaviour's type overrides. These pin down that it never misses
// one, whatever the override's access, the class it sits in, or the way it reaches the type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;

std::vector<std::string> g_calls;

struct PublicUpdate : Behaviour {
  void Update() override { g_calls.push_back("PublicUpdate"); }
};
class ProtectedUpdate : public Behaviour {
 protected:
  void Update() override { g_calls.push_back("ProtectedUpdate"); }
};
class PrivateUpdate : public Behaviour {
  void Update() override { g_calls.push_back("PrivateUpdate"); }
};
class FinalPrivateUpdate final : public Behaviour {
  void Update() override { g_calls.push_back("FinalPrivateUpdate"); }
};
struct FromPrivateUpdate : PrivateUpdate {};  // inherits an override it cannot name
template <class Self>
class TemplateBase : public Behaviour {
 protected:
  void LateUpdate() override { g_calls.push_back("TemplateBase"); }
};
struct FromTemplate : TemplateBase<FromTemplate> {};
struct CallsBase : Behaviour {
  void Start() override {
    Behaviour::Start();
    g_calls.push_back("CallsBase.Start");
  }
};
class HiddenBase : Behaviour {};  // a private base: nothing can be read through it, so every hook counts
struct Silent : Behaviour {};

TEST(BehaviourHooksTest, EveryOverriddenHookIsCalled) {
  World world(5.0);
  for (bool active : {true, false}) {
    auto* go = world.Create(active ? "active" : "inactive");
    go->SetActive(active);
    go->AddComponent<PublicUpdate>();
    go->AddComponent<ProtectedUpdate>();
    go->AddComponent<PrivateUpdate>();
    go->AddComponent<FinalPrivateUpdate>();
    go->AddComponent<FromPrivateUpdate>();
    go->AddComponent<FromTemplate>();
    go->AddComponent<CallsBase>();
    go->AddComponent<Silent>();
  }
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"CallsBase.Start", "PublicUpdate", "ProtectedUpdate", "PrivateUpdate",
                                               "FinalPrivateUpdate", "PrivateUpdate", "TemplateBase"}));
}

TEST(BehaviourHooksTest, ReadsWhatTheMostDerivedTypeOverrides) {
  EXPECT_EQ(detail::BehaviourHooks::Of<Silent>(), 0);
  EXPECT_EQ(detail::BehaviourHooks::Of<PublicUpdate>(), kHookUpdate);
  EXPECT_EQ(detail::BehaviourHooks::Of<PrivateUpdate>(), kHookUpdate);
  EXPECT_EQ(detail::BehaviourHooks::Of<FromPrivateUpdate>(), kHookUpdate);
  EXPECT_EQ(detail::BehaviourHooks::Of<FromTemplate>(), kHookLateUpdate);
  EXPECT_EQ(detail::BehaviourHooks::Of<CallsBase>(), kHookStart);
  EXPECT_EQ(detail::BehaviourHooks::Of<HiddenBase>(), kAllHooks);
}

}  // namespace
}  // namespace tovak::engine
