/*
 * Drives small worlds through the engine's lifecycle and compares the hooks that ran with exact
 * expected lists. Recorder behaviours append "label.Hook" strings to the shared g_calls, which
 * makes the order across several objects visible in one list, and their std::function members let
 * a test act from inside a hook. World::Step advances frames, and tests clear g_calls once the
 * setup calls are of no interest. The later tests mostly read state directly: references,
 * hierarchy queries, prefabs, scene loads and transform values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/prefab.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;

// Global, so it outlives each World. It has to be cleared before a test or table case records, or
// calls from an earlier one would show up in the comparison.
std::vector<std::string> g_calls;

// Writes its hooks to g_calls under its label. The per-frame hooks are left out unless frames is
// true, which keeps lists short when only Awake, Start and the like matter.
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string l = "R", bool frames = false) : label(std::move(l)), recordFrames(frames) {}
  std::string label;
  bool recordFrames;
  // On an active object AddComponent has already run Awake and OnEnable when it returns, so
  // onAwake or onEnable set afterwards comes too late. Tests that need onAwake deactivate the
  // object first, then add the recorder, set the callback and activate.
  std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onDisable;

 protected:
  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", onEnable); }
  void Start() override { Note("Start", onStart); }
  void Update() override {
    // The callback runs in either mode; recordFrames decides only whether "Update" is written
    // down.
    if (recordFrames) Note("Update", onUpdate);
    else if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override {
    if (recordFrames) g_calls.push_back(label + ".FixedUpdate");
  }
  void LateUpdate() override {
    if (recordFrames) g_calls.push_back(label + ".LateUpdate");
  }
  void OnDisable() override { Note("OnDisable", onDisable); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
  void OnApplicationFocus(bool f) override { g_calls.push_back(label + ".Focus(" + (f ? "1" : "0") + ")"); }
  void OnApplicationPause(bool p) override { g_calls.push_back(label + ".Pause(" + (p ? "1" : "0") + ")"); }
  void OnApplicationQuit() override { g_calls.push_back(label + ".Quit"); }

 private:
  // Writes the entry before running the callback, so hooks set off by the callback land after it
  // in the list. An empty std::function has to be skipped, as calling it throws
  // std::bad_function_call.
  void Note(const char* hook, const std::function<void(Recorder&)>& extra) {
    g_calls.push_back(label + "." + hook);
    if (extra) extra(*this);
  }
};

// GoogleTest builds a new fixture, and so a new world, for each TEST_F. SetUp runs after the world
// member is constructed, so anything recorded during construction is dropped as well.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  World world;
};

Recorder* AddRecorder(GameObject* go, std::string label, bool frames = false) {
  return go->AddComponent<Recorder>(std::move(label), frames);
}

using Calls = std::vector<std::string>;

// Runs each case in its own World and compares the whole list, so an extra call fails the case
// just as a missing or misplaced one does.
TEST(LifecycleOrderTest, HookOrderFollowsTheEngine) {
  struct Case {
    const char* name;
    std::function<void(World&)> act;
    Calls expected;
  };
  const std::vector<Case> cases = {
      {"add to active object: Awake, OnEnable now; Start before first Update",
       [](World& w) {
         auto* go = w.Create("a");
         g_calls.clear();
         go->AddComponent<Recorder>();
         // A marker splits the calls made inside AddComponent from those made by the frame: Awake
         // and OnEnable come before it, Start after.
         g_calls.push_back("--frame--");
         w.Step();
       },
       {"R.Awake", "R.OnEnable", "--frame--", "R.Start"}},
      {"add to inactive object: nothing until activated",
       [](World& w) {
         auto* go = w.Create("a");
         // Deactivating first is what holds Awake back; even the full frame below wakes nothing.
         go->SetActive(false);
         go->AddComponent<Recorder>();
         w.Step();
         g_calls.push_back("--activate--");
         go->SetActive(true);
       },
       {"--activate--", "R.Awake", "R.OnEnable"}},
      {"disabled behaviour: Awake only, no Start",
       [](World& w) {
         auto* go = w.Create("a");
         go->SetActive(false);
         auto* r = go->AddComponent<Recorder>();
         // The flag is cleared while the object is inactive, so the activation finds it off. Awake
         // depends on the object alone and still runs, while OnEnable and Start need the flag and
         // stay away for both frames.
         r->SetEnabled(false);
         go->SetActive(true);
         w.Step(2);
       },
       {"R.Awake"}},
      {"enable toggling: OnDisable / OnEnable, Start once",
       [](World& w) {
         auto* r = w.Create("a")->AddComponent<Recorder>();
         w.Step();
         r->SetEnabled(false);
         // Setting the flag to the value it already has does nothing, so one OnDisable is expected
         // from two calls. Enabling again brings OnEnable but no second Start.
         r->SetEnabled(false);
         r->SetEnabled(true);
         w.Step();
       },
       {"R.Awake", "R.OnEnable", "R.Start", "R.OnDisable", "R.OnEnable"}},
      {"destroy: hooks at the end of the frame",
       [](World& w) {
         auto* go = w.Create("a");
         go->AddComponent<Recorder>();
         w.Step();
         Object::Destroy(go);
         // Nothing is recorded before this marker in answer to Destroy, which shows that the hooks
         // wait for the following Step.
         g_calls.push_back("--requested--");
         w.Step();
       },
       {"R.Awake", "R.OnEnable", "R.Start", "--requested--", "R.OnDisable", "R.OnDestroy"}},
      {"destroy of a never-active object: no OnDestroy",
       [](World& w) {
         auto* go = w.Create("a");
         go->SetActive(false);
         go->AddComponent<Recorder>();
         // OnDestroy is paired with Awake. This recorder never woke, so its removal leaves the
         // list empty.
         Object::Destroy(go);
         w.Step();
       },
       {}},
      {"parent deactivation cascades, children first disabled after parent",
       [](World& w) {
         auto* parent = w.Create("p");
         auto* child = w.Create("c", parent);
         AddRecorder(parent, "P");
         AddRecorder(child, "C");
         g_calls.clear();
         // Both passes visit the parent before the child. There is no Step here, so no Start calls
         // appear.
         parent->SetActive(false);
         parent->SetActive(true);
       },
       {"P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable"}},
      {"inactive child stays inactive when the parent comes back",
       [](World& w) {
         auto* parent = w.Create("p");
         auto* child = w.Create("c", parent);
         // The child's own flag is off and stays off while the parent toggles, so C does not even
         // get Awake.
         child->SetActive(false);
         AddRecorder(child, "C");
         parent->SetActive(false);
         parent->SetActive(true);
       },
       {}},
      {"Start in creation order, whatever the order of enabling",
       [](World& w) {
         auto* a = AddRecorder(w.Create("a"), "A");
         a->SetEnabled(false);
         AddRecorder(w.Create("b"), "B");
         // A is now enabled later than B, yet A was created first and must start first.
         a->SetEnabled(true);
         g_calls.clear();
         w.Step();
       },
       {"A.Start", "B.Start"}},
      {"frame order: FixedUpdate, Update, LateUpdate",
       [](World& w) {
         // At 20 ms the measured frame contains exactly one fixed step. The first Step takes care
         // of Start and is cleared away.
         w.SetFrameMs(20);
         AddRecorder(w.Create("a"), "R", true);
         w.Step();
         g_calls.clear();
         w.Step();
       },
       {"R.FixedUpdate", "R.Update", "R.LateUpdate"}},
      {"focus, pause and quit reach every live behaviour",
       [](World& w) {
         auto* go = w.Create("a");
         // A never wakes, as its object is inactive, yet it gets all three application calls. Live
         // here means not destroyed, whether active or not.
         go->SetActive(false);
         AddRecorder(go, "A");
         AddRecorder(w.Create("b"), "B");
         g_calls.clear();
         w.GetEngine().SetFocus(false);
         w.GetEngine().SetPaused(true);
         w.GetEngine().Quit();
       },
       {"A.Focus(0)", "B.Focus(0)", "A.Pause(1)", "B.Pause(1)", "A.Quit", "B.Quit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    g_calls.clear();
    c.act(w);
    // Compared while w still exists, so hooks from tearing the world down cannot get into the
    // list.
    EXPECT_EQ(g_calls, c.expected);
  }
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefReadsNullAfterwards) {
  auto* go = world.Create("a");
  auto* r = go->AddComponent<Recorder>();
  Ref<GameObject> goRef(go);
  Ref<Recorder> rRef(r);
  world.Step();
  Object::Destroy(go);
  // A pending destroy does not empty the Ref; until the frame ends only IsDestroyRequested tells
  // the difference.
  EXPECT_TRUE(goRef);
  EXPECT_TRUE(go->IsDestroyRequested());
  world.Step();
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(rRef);
  EXPECT_EQ(rRef.get(), nullptr);
  // The object has left the scene's root list too, beyond merely reading as null.
  EXPECT_EQ(world.GetEngine().ActiveScene().rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyOneComponentKeepsTheObject) {
  auto* go = world.Create("a");
  auto* r = go->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  world.Step();
  Object::Destroy(r);
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(go->componentCount(), 1u);  // the transform
  testing::LogCapture log;
  // The transform belongs to its object for life, so a request to destroy it alone logs an error.
  // The capture starts just before, so the count covers this call only.
  Object::Destroy(go->transform());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(LifecycleTest, DestroyFromAHookIsHandledInTheSamePass) {
  auto* a = world.Create("a");
  auto* b = world.Create("b");
  Ref<GameObject> bRef(b);
  // B is requested while the end-of-frame pass is already taking A down. The same Step must still
  // remove B, but only after A has had both of its hooks.
  AddRecorder(a, "A")->onDisable = [b](Recorder&) { Object::Destroy(b); };
  AddRecorder(b, "B");
  world.Step();
  g_calls.clear();
  Object::Destroy(a);
  world.Step();
  EXPECT_FALSE(bRef);
  EXPECT_EQ(g_calls, (Calls{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsAncestors) {
  auto* root = world.Create("root");
  auto* mid = world.Create("mid", root);
  auto* leaf = world.Create("leaf", mid);
  mid->SetActive(false);
  EXPECT_TRUE(root->activeInHierarchy());
  EXPECT_FALSE(mid->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());
  // activeSelf reports the object's own flag, which the ancestor's change leaves alone.
  EXPECT_TRUE(leaf->activeSelf());
  auto* other = world.Create("other");
  other->SetActive(false);
  mid->SetParent(other);  // still inactive under an inactive parent
  // Now mid's own flag is on, but other above it is still off, so leaf stays inactive.
  mid->SetActive(true);
  EXPECT_FALSE(leaf->activeInHierarchy());
  // Moving under an active parent is enough to activate the branch; no further SetActive is
  // needed.
  mid->SetParent(root);
  EXPECT_TRUE(leaf->activeInHierarchy());
  testing::LogCapture log;
  // leaf sits below root, so this would make root its own ancestor. The parent stays null and one
  // error is logged.
  root->SetParent(leaf);  // a cycle is refused
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(LifecycleTest, HookThatDeactivatesItsOwnObjectStopsTheCascade) {
  auto* go = world.Create("a");
  go->SetActive(false);
  AddRecorder(go, "A")->onAwake = [go](Recorder&) { go->SetActive(false); };
  AddRecorder(go, "B");
  go->SetActive(true);
  // Deactivation inside A's Awake cancels A's OnEnable and keeps B from waking at all.
  EXPECT_EQ(g_calls, (Calls{"A.Awake"}));
  // The second activation picks up where the first stopped. A's Awake does not run again, so its
  // callback cannot deactivate the object a second time; A is enabled and B then wakes normally.
  go->SetActive(true);
  EXPECT_EQ(g_calls, (Calls{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
}

// What an Awake changes is looked at before the OnEnable that would follow it; a behaviour woken before
// is enabled again with its object only while its own flag is set.
TEST_F(LifecycleTest, AnAwakeCanStopTheEnableAndAReactivatedObjectEnablesItsEnabledBehavioursOnly) {
  struct Case {
    const char* name;
    // Runs inside A's Awake, before B has woken. Disabling B at that point takes away B's OnEnable
    // but not its Awake.
    std::function<void(Recorder& a, Recorder& b, GameObject& go)> awakeOfA;
    Calls first;  // the first activation
    Calls again;  // deactivated and activated again
  };
  const std::vector<Case> cases = {
      {"nothing", [](Recorder&, Recorder&, GameObject&) {},
       {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
       {"A.OnDisable", "B.OnDisable", "A.OnEnable", "B.OnEnable"}},
      {"disables itself", [](Recorder& a, Recorder&, GameObject&) { a.SetEnabled(false); },
       {"A.Awake", "B.Awake", "B.OnEnable"},
       {"B.OnDisable", "B.OnEnable"}},
      {"disables the other", [](Recorder&, Recorder& b, GameObject&) { b.SetEnabled(false); },
       {"A.Awake", "A.OnEnable", "B.Awake"},
       {"A.OnDisable", "A.OnEnable"}},
      {"deactivates the object", [](Recorder&, Recorder&, GameObject& go) { go.SetActive(false); },
       {"A.Awake"},
       {"A.OnEnable", "B.Awake", "B.OnEnable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    GameObject* go = world.Create(c.name);
    // Inactive until the callback is in place, since AddRecorder would otherwise wake A without
    // it.
    go->SetActive(false);
    Recorder* a = AddRecorder(go, "A");
    Recorder* b = AddRecorder(go, "B");
    a->onAwake = [&c, b, go](Recorder& self) { c.awakeOfA(self, *b, *go); };
    go->SetActive(true);
    EXPECT_EQ(g_calls, c.first);
    g_calls.clear();
    // In the last case the object is already inactive, so this call records nothing and the next
    // activation finishes the interrupted one: A.OnEnable, B.Awake, B.OnEnable.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(g_calls, c.again);
  }
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndOthersRun) {
  testing::LogCapture log;
  // A throws in each frame it updates. B comes after it, so two updates of B over two frames show
  // that the exception ends only the hook it came from.
  AddRecorder(world.Create("a"), "A")->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  int updates = 0;
  AddRecorder(world.Create("b"), "B")->onUpdate = [&](Recorder&) { ++updates; };
  world.Step(2);
  EXPECT_EQ(updates, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "std::runtime_error: boom"));
}

TEST_F(LifecycleTest, BehavioursAddedDuringUpdateStartNextFrame) {
  world.SetFrameMs(5);  // no fixed step in these two frames
  auto* go = world.Create("a");
  bool added = false;
  // The flag limits this to one addition; without it the second frame would add another N.
  AddRecorder(go, "A")->onUpdate = [&](Recorder& self) {
    if (added) return;
    added = true;
    AddRecorder(self.gameObject(), "N", true);
  };
  world.Step();  // A starts; first update adds N
  world.Step();
  // N's Awake and OnEnable run inside AddComponent in the first frame, but its first Start, Update
  // and LateUpdate all wait for the second. N records frame hooks, so one LateUpdate entry proves
  // it was skipped in the frame that added it.
  EXPECT_EQ(g_calls, (Calls{"A.Awake", "A.OnEnable", "A.Start", "N.Awake", "N.OnEnable", "N.Start", "N.Update",
                            "N.LateUpdate"}));
}

// seenInAwake starts at -1 to tell an Awake that never ran from one that ran while configured was
// still 0.
struct Panel : Behaviour {
  int configured = 0;
  int seenInAwake = -1;
  void Awake() override { seenInAwake = configured; }
};
struct FancyPanel : Panel {};

TEST_F(LifecycleTest, PrefabMembersAreSetBeforeAwake) {
  // The hooks of everything built in this function are held back until it has returned. On an
  // ordinary active object, Awake would run inside AddComponent and see configured as 0.
  auto prefab = Prefab<Panel>::Make("Fancy", [](GameObject* parent) {
    auto* go = GameObject::Create("Fancy", parent);
    auto* child = GameObject::Create("Child", go);
    auto* p = go->AddComponent<FancyPanel>();
    p->configured = 7;
    child->AddComponent<Recorder>("Child");
    return p;
  });
  EXPECT_TRUE(prefab.Builds<Panel>());
  // The answer follows the component really built, a FancyPanel, though the prefab is typed as
  // Panel. The Recorder on the child does not count: only the returned component decides.
  EXPECT_TRUE(prefab.Builds<FancyPanel>());
  EXPECT_FALSE(prefab.Builds<Recorder>());
  EXPECT_FALSE(prefab.As<Recorder>());

  auto* parent = world.Create("parent");
  parent->transform()->SetLocalPosition({5, 5, 0});
  Panel* panel = Instantiate(prefab, parent);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->seenInAwake, 7);
  EXPECT_EQ(g_calls, (Calls{"Child.Awake", "Child.OnEnable"}));
  EXPECT_EQ(panel->gameObject()->parent(), parent);
  // The new object keeps its local zero under the parent, which puts it at the parent's world
  // position (5, 5, 0).
  EXPECT_EQ(panel->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(panel->transform()->position(), Vector3(5, 5, 0));
}

TEST_F(LifecycleTest, FindFirstObjectByTypeSkipsInactiveAndMatchesDerived) {
  auto* hidden = world.Create("hidden");
  hidden->AddComponent<FancyPanel>();
  hidden->SetActive(false);
  // The only candidate so far sits on an inactive object, so the search comes back empty.
  EXPECT_EQ(FindFirstObjectByType<Panel>(), nullptr);
  auto* shown = world.Create("shown");
  auto* fancy = shown->AddComponent<FancyPanel>();
  EXPECT_EQ(FindFirstObjectByType<Panel>(), fancy);
  EXPECT_TRUE(fancy->Is<Panel>());
  // Is accepts a base class; IsExactly accepts only the object's own class.
  EXPECT_FALSE(fancy->IsExactly<Panel>());
  EXPECT_TRUE(fancy->IsExactly<FancyPanel>());
}

TEST_F(LifecycleTest, ComponentQueriesWalkTheHierarchy) {
  auto* root = world.Create("root");
  auto* a = world.Create("a", root);
  auto* b = world.Create("b", root);
  auto* deep = world.Create("deep", a);
  auto* p1 = deep->AddComponent<Panel>();
  auto* p2 = b->AddComponent<FancyPanel>();
  // The search goes depth first in sibling order: p1 lies two levels down under a, yet comes
  // before p2 on root's direct child b.
  EXPECT_EQ(root->GetComponentInChildren<Panel>(), p1);
  EXPECT_EQ(root->GetComponentsInChildren<Panel>(), (std::vector<Panel*>{p1, p2}));
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Panel>(), p2);
  EXPECT_EQ(root->GetComponentInChildren<Panel>(true), p1);
  // The upward search includes the object itself, where p1 sits. It is null here because a is
  // inactive and takes deep with it; passing true lets inactive objects count.
  EXPECT_EQ(deep->GetComponentInParent<Panel>(), nullptr);
  EXPECT_EQ(deep->GetComponentInParent<Panel>(true), p1);
  // Moving b to the front pushes a from index 0 to 1.
  b->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoad) {
  auto* kept = world.Create("kept");
  auto* keptChild = world.Create("child", kept);
  AddRecorder(keptChild, "K");
  auto* gone = world.Create("gone");
  AddRecorder(gone, "G");
  Ref<GameObject> keptRef(kept), goneRef(gone);
  world.GetEngine().DontDestroyOnLoad(keptChild);  // the root is what is kept
  g_calls.clear();
  // The old scene is torn down within this call, with no Step needed. K records nothing, so kept
  // objects are moved without being disabled and enabled again.
  world.GetEngine().LoadScene("Next");
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(g_calls, (Calls{"G.OnDisable", "G.OnDestroy"}));
  EXPECT_EQ(world.GetEngine().ActiveScene().name(), "Next");
  EXPECT_EQ(keptChild->scene(), &world.GetEngine().PersistentScene());
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
  auto* parent = world.Create("p");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 1});
  auto* child = world.Create("c", parent);
  child->transform()->SetLocalPosition({1, 0, 0});
  const Vector3 p = child->transform()->position();
  // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns 90 degrees about
  // z to (0, 2, 0) and moves to (10, 2, 0). Rounding in the sine and cosine calls for a tolerance.
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // Without a parent, local and world values coincide, so the local position becomes (10, 2, 0)
  // and the inherited scale of 2 moves into the child.
  child->SetParent(nullptr, true);  // world position stays
  EXPECT_NEAR(child->transform()->localPosition().x, 10, 1e-5);
  EXPECT_NEAR(child->transform()->localPosition().y, 2, 1e-5);
  EXPECT_NEAR(child->transform()->lossyScale().x, 2, 1e-5);
  // Here the local (10, 2, 0) is kept and the world position changes, to about (6, 20, 0) under
  // the same parent.
  child->SetParent(parent, false);  // local values stay
  EXPECT_NEAR(child->transform()->localPosition().x, 10, 1e-5);
}

}  // namespace
}  // namespace tovak::engine
