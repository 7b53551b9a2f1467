// The lifecycle faults found with random worlds, each as the small program that showed it. Every test
// records what happened in one journal (hooks, routine ends, frees) and states the order the contracts in
// behaviour.h, object.h and scheduler.h promise.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/async/awaitables.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;
using Journal = std::vector<std::string>;

// A behaviour that notes its hooks and its free in a journal, runs a hook-specific action, and starts
// routines that note how they end. Its routine's cleanup reads the behaviour, so unwinding into a freed
// one is a heap-use-after-free under the sanitizers as well as a wrong order in the journal.
class Noter : public Behaviour {
 public:
  Noter(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  ~Noter() override { Note("freed"); }

  std::function<void(Noter&)> onEnable, onUpdate, onDisable, onDestroy;

  // Awaits `wait` (given the routine's token) once or over and over; notes "<label>.ended" when it ends.
  RoutineHandle Begin(std::function<Task<void>(CancellationToken)> wait, bool repeat = true) {
    return StartRoutine([this, wait, repeat](CancellationToken token) { return Loop(token, wait, repeat); });
  }
  RoutineHandle BeginFrames() {
    return Begin([](CancellationToken token) -> Task<void> {
      auto frame = NextFrame(token);
      co_await frame;
    });
  }

  void Note(const std::string& what) { journal_->push_back(label_ + "." + what); }
  const std::string& label() const { return label_; }

 protected:
  void OnEnable() override { Run("OnEnable", onEnable); }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Run("OnDisable", onDisable); }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }

 private:
  void Run(const char* hook, const std::function<void(Noter&)>& action) {
    Note(hook);
    if (action) action(*this);
  }

  Task<void> Loop(CancellationToken token, std::function<Task<void>(CancellationToken)> wait, bool repeat) {
    struct Ended {
      Noter* self;
      ~Ended() { self->Note("ended"); }
    } ended{this};
    do {
      auto step = wait(token);
      co_await step;
    } while (repeat);
  }

  Journal* journal_;
  std::string label_;
};

Task<void> LongDelay(CancellationToken token) { return Delay(100000, DelayType::DeltaTime, token); }

// 1. StopAllRoutines resumes the cancelled waits, so the routine unwinds before its owner is freed.
TEST(LifecycleFaultTest, StopAllRoutinesUnwindsAtOnce) {
  Journal journal;
  {
    World world;
    auto* a = world.Create("a")->AddComponent<Noter>(&journal, "A");
    a->BeginFrames();
    world.Step();
    a->onUpdate = [](Noter& self) {
      self.StopAllRoutines();
      self.Note("stopped");
      self.onUpdate = nullptr;
      Object::Destroy(self.gameObject());
    };
    world.Step(2);
  }
  EXPECT_EQ(journal, (Journal{"A.OnEnable", "A.ended", "A.stopped", "A.OnDisable", "A.OnDestroy", "A.freed"}));
}

// 2. A wait the update phase has already walked past is still resumed when its routine is stopped.
TEST(LifecycleFaultTest, StoppingAWaitAlreadyWalkedPastInTheUpdatePhaseUnwindsIt) {
  Journal journal;
  {
    World world;
    auto* b = world.Create("b")->AddComponent<Noter>(&journal, "B");
    auto* c = world.Create("c")->AddComponent<Noter>(&journal, "C");
    b->Begin(LongDelay);  // queued first, not due
    c->Begin([b](CancellationToken token) -> Task<void> {
      auto frame = NextFrame(token);
      co_await frame;
      b->SetEnabled(false);
      b->Note("disabled");
      Object::Destroy(b->gameObject());
      auto rest = NextFrame(token);
      co_await rest;
    }, false);
    world.Step(3);
    Object::Destroy(c->gameObject());
    world.Step();
  }
  EXPECT_EQ(journal, (Journal{"B.OnEnable", "C.OnEnable", "B.OnDisable", "B.ended", "B.disabled", "B.OnDestroy",
                              "B.freed", "C.ended", "C.OnDisable", "C.OnDestroy", "C.freed"}));
}

// 3. What a hook creates under, or moves under, a dying object is destroyed with it: hooks, token, routine.
TEST(LifecycleFaultTest, WhatAHookPutsUnderADyingObjectIsDestroyedWithIt) {
  struct Case {
    const char* name;
    bool tearDownTheWorld;
  };
  for (const Case& c : {Case{"deferred destroy", false}, Case{"world torn down", true}}) {
    SCOPED_TRACE(c.name);
    Journal journal;
    bool tokenCanceled = false;
    {
      World world;
      auto* moved = world.Create("moved")->AddComponent<Noter>(&journal, "M");
      auto* parent = world.Create("parent");  // the last root: the world's teardown starts with it
      auto* p = parent->AddComponent<Noter>(&journal, "P");
      moved->BeginFrames();
      auto wait = [](CancellationToken token, bool* canceled) -> Task<void> {
        try {
          auto delay = Delay(100000, DelayType::DeltaTime, token);
          co_await delay;
        } catch (const OperationCanceled&) {
          *canceled = true;
        }
      };
      wait(moved->DestroyToken(), &tokenCanceled).Forget();
      p->onDisable = [moved, &journal](Noter& self) {
        moved->gameObject()->SetParent(self.gameObject());
        auto* made = GameObject::Create("made", self.gameObject());
        made->AddComponent<Noter>(&journal, "N");  // on a dying object: no hooks at all
      };
      world.Step();
      if (!c.tearDownTheWorld) {
        Object::Destroy(parent);
        world.Step();
        EXPECT_EQ(world.GetEngine().ActiveScene().rootCount(), 0);
      }
    }
    EXPECT_TRUE(tokenCanceled);
    EXPECT_EQ(journal, (Journal{"M.OnEnable", "P.OnEnable", "P.OnDisable", "M.OnDisable", "M.ended", "P.OnDestroy",
                                "M.OnDestroy", "M.freed", "N.freed", "P.freed"}));
  }
}

// 4. A child a hook moves out of a dying parent is not destroyed: it is enabled again where it went.
TEST(LifecycleFaultTest, AChildMovedOutOfADyingParentLivesOn) {
  Journal journal;
  World world;
  auto* parent = world.Create("parent");
  auto* child = world.Create("child", parent);
  auto* c = child->AddComponent<Noter>(&journal, "C");
  c->onDisable = [](Noter& self) { self.gameObject()->SetParent(nullptr); };
  Ref<Noter> ref(c);
  world.Step();
  Object::Destroy(parent);
  world.Step();
  ASSERT_TRUE(ref);
  EXPECT_FALSE(child->IsDestroyRequested());
  EXPECT_TRUE(c->isActiveAndEnabled());
  EXPECT_EQ(journal, (Journal{"C.OnEnable", "C.OnDisable", "C.OnEnable"}));
  Object::Destroy(child);
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(journal, (Journal{"C.OnEnable", "C.OnDisable", "C.OnEnable", "C.OnDisable", "C.OnDestroy", "C.freed"}));
}

// What a hook made under a dying object waits there without hooks; moved out, it comes alive.
TEST(LifecycleFaultTest, AnObjectMadeUnderADyingParentAndMovedOutComesAlive) {
  Journal journal;
  World world;
  auto* parent = world.Create("parent");
  GameObject* made = nullptr;
  parent->AddComponent<Noter>(&journal, "P")->onDisable = [&](Noter& self) {
    made = GameObject::Create("made", self.gameObject());
    made->AddComponent<Noter>(&journal, "M");
    journal.push_back("--made--");
    made->SetParent(nullptr);
  };
  Object::Destroy(parent);
  world.Step();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetComponent<Noter>()->isActiveAndEnabled());
  EXPECT_EQ(journal, (Journal{"P.OnEnable", "P.OnDisable", "--made--", "M.OnEnable", "P.OnDestroy", "P.freed"}));
}

// 5. A dying behaviour cannot be enabled again, not even by a sibling between its disable and its destroy.
TEST(LifecycleFaultTest, ADyingBehaviourCannotBeEnabledAgain) {
  for (bool destroyObject : {true, false}) {
    SCOPED_TRACE(destroyObject ? "object destroyed" : "behaviour destroyed");
    Journal journal;
    {
      World world;
      auto* go = world.Create("go");
      go->SetActive(false);
      auto* b = go->AddComponent<Noter>(&journal, "B");
      auto* a = go->AddComponent<Noter>(&journal, "A");
      b->onEnable = [](Noter& self) { self.BeginFrames(); };  // each OnEnable starts one
      go->SetActive(true);
      b->onDisable = [a](Noter&) {
        a->SetEnabled(false);  // a component destroy disables only B: A re-enables it from its own OnDisable
      };
      a->onDisable = [b](Noter&) {
        b->SetEnabled(false);
        b->SetEnabled(true);
      };
      world.Step();
      journal.clear();
      if (destroyObject) {
        b->onDisable = nullptr;
        Object::Destroy(go);
      } else {
        Object::Destroy(b);
      }
      world.Step(2);
    }
    if (destroyObject) {
      EXPECT_EQ(journal, (Journal{"B.OnDisable", "B.ended", "A.OnDisable", "B.OnDestroy", "A.OnDestroy", "B.freed",
                                  "A.freed"}));
    } else {
      EXPECT_EQ(journal,
                (Journal{"B.OnDisable", "A.OnDisable", "B.ended", "B.OnDestroy", "B.freed", "A.OnDestroy", "A.freed"}));
    }
  }
}

// 6. The deactivation cascade leaves alone what a hook has made active again.
TEST(LifecycleFaultTest, AnObjectMovedOutOfADeactivatedParentStaysEnabled) {
  Journal journal;
  World world;
  auto* panel = world.Create("panel");
  auto* tooltip = world.Create("tooltip", panel);
  panel->AddComponent<Noter>(&journal, "P")->onDisable = [tooltip](Noter&) { tooltip->SetParent(nullptr); };
  auto* t = tooltip->AddComponent<Noter>(&journal, "T");
  int updates = 0;
  t->onUpdate = [&updates](Noter&) { ++updates; };
  world.Step();
  panel->SetActive(false);
  EXPECT_TRUE(tooltip->activeInHierarchy());
  EXPECT_TRUE(t->isActiveAndEnabled());
  world.Step();
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(journal, (Journal{"P.OnEnable", "T.OnEnable", "P.OnDisable"}));
}

// 7. No foreign code runs between clearing the enabled flag and OnDisable: a stopped routine's unwinding
// may enable its behaviour again, but only after OnDisable.
TEST(LifecycleFaultTest, OnDisableComesBeforeWhatTheStoppedRoutinesDo) {
  Journal journal;
  World world;
  auto* b = world.Create("b")->AddComponent<Noter>(&journal, "B");
  b->Begin([b](CancellationToken token) -> Task<void> {
    try {
      auto delay = Delay(100000, DelayType::DeltaTime, token);
      co_await delay;
    } catch (const OperationCanceled&) {
      b->SetEnabled(true);
      throw;
    }
  });
  world.Step();
  b->SetEnabled(false);
  EXPECT_TRUE(b->isActiveAndEnabled());
  EXPECT_EQ(journal, (Journal{"B.OnEnable", "B.OnDisable", "B.OnEnable", "B.ended"}));
}

}  // namespace
}  // namespace tovak::engine
