/*
 * Plays a random but repeatable run against a live engine world and checks every step against a
 * journal the soak keeps for itself. Probes forward their hooks and routines forward their resumes
 * and endings to one Soak, which compares each event with the journal, updates it and may start
 * another random operation from inside the event. Between frames the soak operates from outside
 * and compares the journal with the state the engine reports. Journals and routine records are
 * indexed by number and outlive what they describe, so late events can still be judged. The first
 * failure stops new operations, but the world is still torn down.
 */
#include "engine/testing/lifecycle_soak.h"

// Sections: the journal kept per probe behaviour and per routine; the probe; the routine body; the soak
// (building the world, random operations, the checks) and its run.

#include <array>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "engine/async/awaitables.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine::testing {
namespace {

// The order must match kNames in HookName, which is indexed by the enumerator's value.
enum class Hook { Awake, OnEnable, Start, Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy, Broadcast };

const char* HookName(Hook hook) {
  static constexpr std::array<const char*, 9> kNames = {"Awake",      "OnEnable",  "Start",     "Update",   "FixedUpdate",
                                                        "LateUpdate", "OnDisable", "OnDestroy", "Broadcast"};
  return kNames[static_cast<size_t>(hook)];
}

// What the checker has seen of one probe; it outlives the probe.
struct ProbeJournal {
  // Built once from the id and the first object's name, such as "P3(o5)", so it stays usable after
  // both are gone.
  std::string name;
  bool awoken = false;
  bool enabled = false;  // between OnEnable and OnDisable
  bool started = false;
  bool destroyed = false;  // OnDestroy ran
  bool freed = false;
  // Tells one enabled period from the next: a routine started in epoch 1 must not resume after a
  // disable and enable have made it 2, though the probe is enabled again.
  int epoch = 0;  // counts OnEnable
  // Raised before a start and lowered when the routine's body ends or the start is refused; it
  // must be 0 when the probe is freed.
  int liveRoutines = 0;
  int64_t broadcast = 0;  // the last application broadcast it got
  // Indices into Soak::routines_. Ended routines stay in the list, so readers filter by
  // RoutineRecord::ended.
  std::vector<int> routines;
};

struct RoutineRecord {
  int probe = 0;
  int epoch = 0;  // the probe's epoch when the routine started
  // Stays 0 until StartRoutine has returned, even while the routine already runs inside that call.
  RoutineHandle handle = 0;
  // Set before the engine is asked to stop, because the stop may unwind the routine within the
  // call.
  bool stopRequested = false;
  bool ended = false;
};

// A Destroy that must have taken its target away once `deadline` destroy passes are done.
struct DestroyWatch {
  // Must read null by the deadline; it does not keep the check dependent on the target's memory.
  Ref<Object> target;
  int64_t deadline = 0;
  std::string what;
};

class Soak;

// Holds just its id and the soak. All that is known about it lives in the soak's journal, since
// the checks go on after the probe is freed.
class Probe final : public Behaviour {
 public:
  Probe(Soak* soak, int id) : soak_(soak), id_(id) {}
  ~Probe() override;
  int id() const { return id_; }

 protected:
  void Awake() override { Note(Hook::Awake); }
  void OnEnable() override { Note(Hook::OnEnable); }
  void Start() override { Note(Hook::Start); }
  void Update() override { Note(Hook::Update); }
  void FixedUpdate() override { Note(Hook::FixedUpdate); }
  void LateUpdate() override { Note(Hook::LateUpdate); }
  void OnDisable() override { Note(Hook::OnDisable); }
  void OnDestroy() override { Note(Hook::OnDestroy); }
  // Focus and pause share one hook kind: a Soak::Broadcast sends one of the two, so each probe
  // should note it once.
  void OnApplicationFocus(bool) override { Note(Hook::Broadcast); }
  void OnApplicationPause(bool) override { Note(Hook::Broadcast); }

 private:
  void Note(Hook hook);
  Soak* soak_;
  int id_;
};

class Soak {
 public:
  Soak(uint64_t seed, LifecycleSoakOptions options) : rng_(seed), options_(std::move(options)) {}

  LifecycleSoakResult Run();

  void OnHook(Probe& probe, Hook hook);
  void OnFreed(int id);
  void OnRoutineResumed(int record, Probe* owner);
  void OnRoutineUnwinding(int record, Probe* owner);
  void OnRoutineEnded(int record, int ownerId);
  int64_t Frame() const { return frame_; }
  // A token for a wait that its routine's own stop does not end: none, its behaviour's DestroyToken, or
  // another behaviour's.
  CancellationToken OtherToken(Probe* owner, int pick);

 private:
  // Compared with depth_, so an operation from outside leaves room for two nested ones and a hook
  // run by the frame itself for three.
  static constexpr int kMaxDepth = 3;  // operations run by operations' hooks, at most this deep

  // Returns 0 to n - 1. For n of 0 or less it returns 0 without a draw. Adding or reordering draws
  // changes what every seed does afterwards.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  void Fail(const std::string& what);
  void Trace(const std::string& line);

  GameObject* NewObject(GameObject* parent);
  Probe* NewProbe(GameObject* go);
  Probe* BuildTree(GameObject* parent);
  void BuildWorld();
  // Keeps the world near its first size: a few new objects per frame, never twice as many as at first.
  bool MayCreate() const {
    // With 300 objects, creation is refused once 30 were made in the frame or 600 refs are held.
    // Refs of dead objects count until Compact drops them.
    return created_in_frame_ < std::max(8, options_.objects / 10) &&
           objects_.size() < 2 * static_cast<size_t>(options_.objects);
  }
  double NextFrameMs();

  GameObject* PickObject();
  Probe* PickProbe();
  // Runs an operation from inside a hook or routine of an object on `near`, whose neighbourhood it
  // favours (menus destroy, move and re-enable their own parts). `near` lives while its hook runs.
  void MaybeOperate(int percent, GameObject* near);
  GameObject* PickNear();
  void RandomOperation(bool fromOutside);
  void DestroyOne(Object* target, std::string what);
  void StartRoutineOn(Probe* probe);
  void StopRoutinesOf(Probe* probe);
  void Broadcast(bool focus);

  void CheckAtRest();
  void CheckDestroyWatches();
  void CheckLog(LogCapture& log);
  void CheckWorldEnded();
  void Compact();

  std::mt19937_64 rng_;
  LifecycleSoakOptions options_;
  World* world_ = nullptr;
  Prefab<Probe> prefab_;
  std::deque<ProbeJournal> journals_;  // by probe id; a deque so references survive growth in hooks
  // An entry is null while its probe is still inside AddComponent and again once the probe is
  // gone. Entries are not removed, because the index is the id.
  std::vector<Ref<Probe>> probes_;     // by probe id
  std::vector<Ref<GameObject>> objects_;
  // Never shrinks, so a record number stays valid for the whole run; the deque keeps references
  // valid when hooks start more routines.
  std::deque<RoutineRecord> routines_;
  std::vector<DestroyWatch> watches_;
  // Once set, MaybeOperate starts nothing more and the frame loop ends.
  std::string failure_;
  int64_t frame_ = 0;
  int64_t passes_ = 0;  // frames ended, so destroy passes done
  // Number of the current broadcast, from 1; a journal's 0 means none was received yet.
  int64_t broadcast_ = 0;
  int64_t object_names_ = 0;
  int depth_ = 0;
  // Null outside MaybeOperate; the pick functions test it before they favour the neighbourhood.
  GameObject* near_ = nullptr;
  int created_in_frame_ = 0;
  bool tearing_down_ = false;
  LifecycleSoakResult result_;
};

Probe::~Probe() { soak_->OnFreed(id_); }
void Probe::Note(Hook hook) { soak_->OnHook(*this, hook); }

// ---- the routine body ----

Task<void> Frames(int frames, CancellationToken token) {
  // With 0 frames the loop awaits nothing and the task ends at once, which gives WhenAll and
  // WhenAny an already finished part.
  for (int i = 0; i < frames; ++i) {
    auto frame = NextFrame(token);
    co_await frame;
  }
}

Task<void> AtEndOfFrame(CancellationToken token) {
  auto end = EndOfFrame(token);
  co_await end;
}

// A few steps, each awaiting one awaitable built from the routine's token; the soak checks every
// normal resume and may act from it and from the unwinding after a stop. It reads its behaviour when it
// ends, as routines do, so one that outlives its behaviour is a use-after-free under the sanitizers.
Task<void> SoakRoutine(Soak* soak, Probe* owner, int record, CancellationToken token, uint64_t seed) {
  // Reports the end from a destructor, so a normal return, a cancel and the destruction of a
  // suspended coroutine are all counted. It is declared first and so runs after the other locals
  // are gone.
  struct Ended {
    Soak* soak;
    Probe* owner;
    int record;
    ~Ended() { soak->OnRoutineEnded(record, owner->id()); }
  } ended{soak, owner, record};
  // A generator of its own, seeded by one draw at the start, so the routine's own choices do not
  // depend on what other routines draw meanwhile. OtherToken still draws from the soak's
  // generator.
  std::mt19937_64 rng(seed);
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  // Between 1 and 6 steps.
  const int steps = 1 + below(6);
  for (int step = 0; step < steps; ++step) {
    bool canceled = false;
    try {
      switch (below(13)) {
        case 0: {
          auto wait = NextFrame(token);
          co_await wait;
          break;
        }
        case 1:
        case 2:
        case 3: {
          static constexpr std::array<DelayType, 3> kTypes = {DelayType::DeltaTime, DelayType::UnscaledDeltaTime,
                                                              DelayType::Realtime};
          auto wait = Delay(below(400), kTypes[static_cast<size_t>(below(3))], token);
          co_await wait;
          break;
        }
        case 4: {
          // The target is 0 to 3 frames ahead; with 0 the condition already holds when it is first
          // tested.
          const int64_t until = soak->Frame() + below(4);
          auto wait = WaitUntil([soak, until] { return soak->Frame() >= until; }, token);
          co_await wait;
          break;
        }
        case 5: {
          auto wait = EndOfFrame(token);
          co_await wait;
          break;
        }
        case 6: {
          auto wait = WhenAll(Delay(below(300), DelayType::DeltaTime, token), Frames(1 + below(3), token));
          co_await wait;
          break;
        }
        case 7: {
          auto wait = WhenAny(Delay(below(300), DelayType::UnscaledDeltaTime, token), AtEndOfFrame(token));
          co_await wait;
          // NOTE: WhenAny ends with the first task to end, also a cancelled one, and does not throw.
          token.ThrowIfCancellationRequested();
          break;
        }
        case 8: {
          // A wait of 0 to 599 ms against a limit of 0 to 299 ms, so either side can finish first.
          auto wait = Timeout(Delay(below(600), DelayType::DeltaTime, token), below(300));
          co_await wait;
          break;
        }
        case 9: {
          std::vector<Task<void>> tasks;
          // Uses the vector form of WhenAll, and Frames(0) may be done before the delay has begun
          // to count.
          tasks.push_back(Frames(below(3), token));
          tasks.push_back(Delay(below(200), DelayType::UnscaledDeltaTime, token));
          auto wait = WhenAll(std::move(tasks));
          co_await wait;
          break;
        }
        case 10: {
          // Mixed tokens: only one of the waits ends with the routine's stop.
          CancellationToken other = soak->OtherToken(owner, below(3));
          auto wait = below(2) == 0 ? WhenAll(Delay(below(300), DelayType::DeltaTime, token), Frames(1 + below(3), other))
                                    : WhenAll(Frames(1 + below(3), other), AtEndOfFrame(token));
          co_await wait;
          break;
        }
        case 11: {
          CancellationToken other = soak->OtherToken(owner, below(3));
          // Neither wait carries the routine's token, so cancelling that token does not end them
          // by itself. A normal resume after a stop is still a failure. If the other token is
          // cancelled, the routine ends through the catch below without any stop.
          auto wait = WhenAll(Delay(below(300), DelayType::UnscaledDeltaTime, other), Frames(below(3), other));
          co_await wait;
          break;
        }
        default: {
          CancellationToken other = soak->OtherToken(owner, below(3));
          auto wait = WhenAny(Delay(below(300), DelayType::DeltaTime, other), Frames(1 + below(3), token),
                              WaitUntil([soak, until = soak->Frame() + below(3)] { return soak->Frame() >= until; }, other));
          co_await wait;
          token.ThrowIfCancellationRequested();
          break;
        }
      }
    } catch (const OperationCanceled&) {
      // Just noted here, so the operations OnRoutineUnwinding may run happen after the handler has
      // been left.
      canceled = true;
    }
    if (canceled) {
      soak->OnRoutineUnwinding(record, owner);
      co_return;
    }
    // Reached after every step that was not cancelled, also when its wait was complete without
    // suspending.
    soak->OnRoutineResumed(record, owner);
  }
}

// ---- the soak ----

void Soak::Fail(const std::string& what) {
  // Each failure is traced, but the result keeps the first one, as later ones may just follow from
  // it.
  Trace("FAIL " + what);
  if (failure_.empty()) failure_ = (tearing_down_ ? "teardown" : "frame " + std::to_string(frame_)) + ": " + what;
}

void Soak::Trace(const std::string& line) {
  if (options_.trace) options_.trace((tearing_down_ ? "teardown" : "frame " + std::to_string(frame_)) + ": " + line);
}

// May be called while NewProbe is still inside AddComponent, so it relies on the journal entry and
// not on probes_.
void Soak::OnHook(Probe& probe, Hook hook) {
  ++result_.hooks;
  ProbeJournal& j = journals_[static_cast<size_t>(probe.id())];
  // Per-frame hooks are left out of the trace and start an operation 1 time in 100 instead of 12,
  // as they come far more often.
  const bool perFrame = hook == Hook::Update || hook == Hook::FixedUpdate || hook == Hook::LateUpdate;
  if (options_.trace && !perFrame) Trace(j.name + "." + HookName(hook));
  auto fail = [&](const char* what) { Fail(j.name + "." + HookName(hook) + ": " + what); };
  // Returns without starting an operation, so a dead probe drives no further work.
  if (j.destroyed) return fail("called after OnDestroy");
  GameObject* go = probe.gameObject();
  switch (hook) {
    case Hook::Awake:
      if (j.awoken) fail("Awake twice");
      // A probe added to an inactive object must get its Awake later, when the object becomes
      // active.
      if (!go->activeInHierarchy()) fail("Awake while the object is inactive");
      j.awoken = true;
      break;
    case Hook::OnEnable:
      if (!j.awoken) fail("before Awake");
      if (j.enabled) fail("twice without OnDisable");
      // The probe's own flag, its object's state and the combined answer must already agree when
      // the hook runs.
      if (!probe.enabled() || !go->activeInHierarchy() || !probe.isActiveAndEnabled())
        fail("while not enabled and active");
      j.enabled = true;
      ++j.epoch;
      break;
    case Hook::Start:
      if (!j.enabled || !probe.isActiveAndEnabled()) fail("while not enabled and active");
      if (j.started) fail("Start twice");
      j.started = true;
      break;
    case Hook::Update:
    case Hook::FixedUpdate:
    case Hook::LateUpdate:
      if (!j.started) fail("before Start");
      if (!j.enabled || !probe.isActiveAndEnabled()) fail("while not enabled and active");
      break;
    case Hook::OnDisable: {
      // Dying counts from above too: a hook may move a live object into a tree whose destroy runs.
      bool dying = probe.IsDestroyRequested();
      for (const GameObject* o = go; o && !dying; o = o->parent()) dying = o->IsDestroyRequested();
      if (!j.enabled) fail("without OnEnable");
      // The engine's answer must have changed before the hook is called, not after it.
      if (probe.isActiveAndEnabled()) fail("while isActiveAndEnabled()");
      // OnDisable needs a cause: the probe is off, the object is inactive, or the probe, its
      // object or an ancestor is being destroyed.
      if (probe.enabled() && go->activeInHierarchy() && !dying) fail("while enabled, active and not dying");
      j.enabled = false;
      break;
    }
    case Hook::OnDestroy:
      if (!j.awoken) fail("without Awake");
      if (j.enabled) fail("while enabled (no OnDisable)");
      j.destroyed = true;
      break;
    case Hook::Broadcast:
      if (j.broadcast == broadcast_) fail("the same broadcast twice");
      j.broadcast = broadcast_;
      // Starts no operation. A probe created during the delivery could miss this broadcast, and
      // the check in Soak::Broadcast would then report it.
      return;
  }
  MaybeOperate(perFrame ? 1 : 12, go);
}

// Runs from the probe's destructor and takes the id alone. A probe that never awoke may be freed
// without OnDestroy, and no operation starts from here.
void Soak::OnFreed(int id) {
  ProbeJournal& j = journals_[static_cast<size_t>(id)];
  Trace(j.name + " freed");
  if (j.awoken && !j.destroyed) Fail(j.name + ": freed without OnDestroy");
  if (j.liveRoutines > 0) Fail(j.name + ": freed while " + std::to_string(j.liveRoutines) + " of its routines run");
  j.freed = true;
}

void Soak::OnRoutineResumed(int record, Probe* owner) {
  RoutineRecord& r = routines_[static_cast<size_t>(record)];
  ProbeJournal& j = journals_[static_cast<size_t>(r.probe)];
  const std::string at = j.name + " routine " + std::to_string(record) + ": ";
  // The flag is set before the stop is requested, so even a resume during the stop call is caught.
  if (r.stopRequested) Fail(at + "resumed after it was stopped");
  if (j.freed || j.destroyed) {
    Fail(at + "resumed after its behaviour was destroyed");
  } else if (!j.enabled || j.epoch != r.epoch) {
    Fail(at + "resumed after its behaviour was disabled");
  }
  MaybeOperate(8, owner->gameObject());
}

// Lets a routine act while it is being stopped, for example destroy its own object or start
// another routine on the same probe.
void Soak::OnRoutineUnwinding(int record, Probe* owner) {
  Trace("routine " + std::to_string(record) + " unwinds");
  MaybeOperate(10, owner->gameObject());
}

CancellationToken Soak::OtherToken(Probe* owner, int pick) {
  // An empty token, so no cancel can end the wait.
  if (pick == 0) return {};
  if (pick == 1) return owner->DestroyToken();
  Probe* other = PickProbe();
  return other ? other->DestroyToken() : CancellationToken();
}

void Soak::OnRoutineEnded(int record, int ownerId) {
  RoutineRecord& r = routines_[static_cast<size_t>(record)];
  if (r.ended) return Fail("routine " + std::to_string(record) + " ended twice");
  // The id was read from the probe's own memory; one that differs from the record means that
  // memory no longer holds this probe.
  if (r.probe != ownerId || journals_[static_cast<size_t>(r.probe)].freed)
    Fail("routine " + std::to_string(record) + " ended after its behaviour was freed");
  r.ended = true;
  --journals_[static_cast<size_t>(r.probe)].liveRoutines;
}

GameObject* Soak::NewObject(GameObject* parent) {
  ++created_in_frame_;
  GameObject* go = GameObject::Create("o" + std::to_string(object_names_++), parent);
  objects_.emplace_back(go);
  // Done before any probe is added, so probes on these objects begin inactive and must wait for
  // their Awake.
  if (Chance(15)) go->SetActive(false);
  return go;
}

Probe* Soak::NewProbe(GameObject* go) {
  const int id = static_cast<int>(journals_.size());
  // The journal entry and the empty probes_ slot must exist before AddComponent, which may run
  // Awake and OnEnable inside the call. Those hooks may create more probes: if probe 7's hook
  // makes probe 8, both vectors still line up and slot 7 is filled afterwards.
  journals_.emplace_back().name = "P" + std::to_string(id) + "(" + go->name() + ")";
  probes_.emplace_back(nullptr);
  auto* probe = go->AddComponent<Probe>(this, id);
  probes_[static_cast<size_t>(id)] = Ref<Probe>(probe);
  if (Chance(15)) probe->SetEnabled(false);
  return probe;
}

// Makes a root with a probe and 0 to 3 more objects, and returns the root's probe, as the prefab
// is typed by it.
Probe* Soak::BuildTree(GameObject* parent) {
  GameObject* root = NewObject(parent);
  Probe* probe = NewProbe(root);
  for (int i = Below(4); i > 0; --i) {
    // The other 30 percent go under the newest registered object, which gives deeper chains; a
    // hook run by NewProbe may have created that object.
    GameObject* child = NewObject(Chance(70) ? root : objects_.back().get());
    if (Chance(60)) NewProbe(child);
  }
  return probe;
}

void Soak::BuildWorld() {
  prefab_ = Prefab<Probe>::Make("SoakTree", [this](GameObject* parent) { return BuildTree(parent); });
  // Objects made by hooks count too, so the world may reach its size in fewer rounds.
  while (static_cast<int>(objects_.size()) < options_.objects && failure_.empty()) {
    GameObject* parent = !objects_.empty() && Chance(70) ? PickObject() : nullptr;
    GameObject* go = NewObject(parent);
    for (int i = Below(3); i > 0; --i) NewProbe(go);
  }
}

// Of 20 draws, 3 give no time at all, 3 give 1 to 50 ms, 3 give 50 to 499, 2 give 500 to 2,499, 1
// gives 2,500 and 8 a normal 60 Hz frame.
double Soak::NextFrameMs() {
  switch (Below(20)) {
    case 0:
    case 1:
    case 2:
      return 0;
    case 3:
    case 4:
    case 5:
      return 1 + Below(50);
    case 6:
    case 7:
    case 8:
      return 50 + Below(450);
    case 9:
    case 10:
      return 500 + Below(2000);
    case 11:
      return 2500;
    default:
      return 1000.0 / 60.0;
  }
}

// Needs near_ to be set. Picks the object itself, its parent, a child or a child of its parent,
// which can be the object again; where there is no such relative it falls back to the object.
GameObject* Soak::PickNear() {
  GameObject* go = near_;
  switch (Below(4)) {
    case 0:
      return go;
    case 1:
      return go->parent() ? go->parent() : go;
    case 2:
      return go->childCount() > 0 ? go->GetChild(Below(go->childCount())) : go;
    default: {
      GameObject* parent = go->parent();
      return parent ? parent->GetChild(Below(parent->childCount())) : go;
    }
  }
}

GameObject* Soak::PickObject() {
  if (near_ && Chance(50)) return PickNear();
  // Tries 8 times because the list may hold refs of dead objects; after that it gives null, which
  // callers must accept.
  for (int attempt = 0; attempt < 8 && !objects_.empty(); ++attempt)
    if (GameObject* go = objects_[static_cast<size_t>(Below(static_cast<int>(objects_.size())))].get()) return go;
  return nullptr;
}

Probe* Soak::PickProbe() {
  if (near_ && Chance(50)) {
    // A neighbour without probes is no failure: the search goes on over all probes.
    const std::vector<Probe*> near = PickNear()->GetComponents<Probe>();
    if (!near.empty()) return near[static_cast<size_t>(Below(static_cast<int>(near.size())))];
  }
  for (int attempt = 0; attempt < 8 && !probes_.empty(); ++attempt)
    if (Probe* p = probes_[static_cast<size_t>(Below(static_cast<int>(probes_.size())))].get()) return p;
  return nullptr;
}

void Soak::MaybeOperate(int percent, GameObject* near) {
  // Chance comes last, so a refused call costs no draw.
  if (depth_ >= kMaxDepth || !failure_.empty() || !Chance(percent)) return;
  // The operation may run hooks of other objects that set near_ themselves, so each level puts
  // back the value it found.
  GameObject* outer = near_;
  near_ = near;
  RandomOperation(false);
  near_ = outer;
}

void Soak::DestroyOne(Object* target, std::string what) {
  Trace("Destroy " + what);
  // A Destroy inside the fifth tick sees passes_ at 4 and is due at 5, right after that tick. One
  // made between frames sees 5 and is due at 6. Teardown adds no watch, as none is checked after
  // it.
  if (!tearing_down_) watches_.push_back({Ref<Object>(target), passes_ + 1, std::move(what)});
  Object::Destroy(target);
}

void Soak::RandomOperation(bool fromOutside) {
  ++result_.operations;
  ++depth_;
  const int kind = Below(100);
  // Both picks are made for every kind, used or not, and either can be null.
  GameObject* go = PickObject();
  Probe* probe = PickProbe();
  if (kind < 8) {
    if (go) DestroyOne(go, go->name());
  } else if (kind < 13) {
    if (probe) DestroyOne(probe, journals_[static_cast<size_t>(probe->id())].name);
  } else if (kind < 28) {
    // The pick is not filtered, so SetParent is also asked to put an object under itself or its
    // own descendant.
    GameObject* parent = Chance(25) ? nullptr : PickObject();
    if (go) {
      Trace("SetParent " + go->name() + " -> " + (parent ? parent->name() : std::string("root")));
      go->SetParent(parent, Chance(50));
    }
  } else if (kind < 43) {
    if (probe) {
      const bool enabled = Chance(50);
      Trace(journals_[static_cast<size_t>(probe->id())].name + ".SetEnabled(" + (enabled ? "true" : "false") + ")");
      probe->SetEnabled(enabled);
    }
  } else if (kind < 58) {
    if (go) {
      const bool active = Chance(55);
      Trace(go->name() + ".SetActive(" + (active ? "true" : "false") + ")");
      go->SetActive(active);
    }
  } else if (kind < 66) {
    if (MayCreate()) {
      GameObject* parent = Chance(30) ? nullptr : go;
      Trace("Instantiate under " + (parent ? parent->name() : std::string("root")));
      Instantiate(prefab_, parent);
    }
  } else if (kind < 71) {
    if (MayCreate()) {
      // With no object picked, or half the time otherwise, the probe goes on a new object.
      GameObject* target = go && Chance(50) ? go : NewObject(Chance(50) ? go : nullptr);
      Trace("AddComponent on " + target->name());
      NewProbe(target);
    }
  } else if (kind < 86) {
    if (probe) StartRoutineOn(probe);
  } else if (kind < 94) {
    if (probe) StopRoutinesOf(probe);
  } else if (fromOutside && kind < 97) {
    Broadcast(Chance(50));
  } else if (fromOutside) {
    static constexpr std::array<float, 4> kScales = {0.0f, 0.5f, 1.0f, 2.0f};
    Time::SetTimeScale(kScales[static_cast<size_t>(Below(4))]);
  }
  --depth_;
}

void Soak::StartRoutineOn(Probe* probe) {
  ProbeJournal& j = journals_[static_cast<size_t>(probe->id())];
  // Read before the start, because the routine may run at once and disable or destroy its own
  // probe.
  const bool expectStarted = probe->isActiveAndEnabled();
  const int record = static_cast<int>(routines_.size());
  routines_.push_back({probe->id(), j.epoch});
  j.routines.push_back(record);
  ++j.liveRoutines;  // before the start: the routine may run to its end inside it
  ++result_.routines;
  Trace(j.name + ".StartRoutine " + std::to_string(record));
  const uint64_t seed = rng_();
  const RoutineHandle handle =
      probe->StartRoutine([this, probe, record, seed](CancellationToken token) {
        return SoakRoutine(this, probe, record, token, seed);
      });
  // A refused start never ran the body, so nothing reported its end and the record is closed by
  // hand.
  if (handle == 0) {
    if (expectStarted) Fail(j.name + ": StartRoutine refused while active and enabled");
    routines_[static_cast<size_t>(record)].ended = true;
    --j.liveRoutines;
    return;
  }
  if (!expectStarted) Fail(j.name + ": StartRoutine accepted while not active and enabled");
  routines_[static_cast<size_t>(record)].handle = handle;
}

void Soak::StopRoutinesOf(Probe* probe) {
  ProbeJournal& j = journals_[static_cast<size_t>(probe->id())];
  // A copy is taken because the stop may run operations that add to j.routines.
  std::vector<int> running;
  for (int record : j.routines)
    if (!routines_[static_cast<size_t>(record)].ended) running.push_back(record);
  if (running.empty()) return;
  if (Chance(30)) {
    Trace(j.name + ".StopAllRoutines");
    // All are marked before the call. A routine that an unwinding one starts meanwhile is not
    // marked, since its start came after the request.
    for (int record : running) routines_[static_cast<size_t>(record)].stopRequested = true;
    probe->StopAllRoutines();
    return;
  }
  RoutineRecord& r = routines_[static_cast<size_t>(running[static_cast<size_t>(Below(static_cast<int>(running.size())))])];
  if (r.handle == 0) return;  // still inside its StartRoutine: nobody has its handle yet
  Trace(j.name + ".StopRoutine");
  r.stopRequested = true;
  probe->StopRoutine(r.handle);
}

void Soak::Broadcast(bool focus) {
  // Raised first, so the hooks called below compare with the new number.
  ++broadcast_;
  Trace(focus ? "SetFocus" : "SetPaused");
  if (focus)
    world_->GetEngine().SetFocus(Chance(50));
  else
    world_->GetEngine().SetPaused(Chance(50));
  // Asks every live probe, also disabled or never awoken ones, and also when the drawn value
  // repeats the last one.
  for (size_t id = 0; id < probes_.size(); ++id)
    if (probes_[id] && journals_[id].broadcast != broadcast_) Fail(journals_[id].name + ": missed a broadcast");
}

// Valid just between operations, when no hook is running; inside one, the journal and the engine
// may differ for a moment.
void Soak::CheckAtRest() {
  for (size_t id = 0; id < probes_.size(); ++id) {
    const ProbeJournal& j = journals_[id];
    Probe* probe = probes_[id].get();
    if (!probe) continue;  // a Ref reads null only once ~Object ran, after the journal's freed flag
    if (j.destroyed) Fail(j.name + ": still there after its OnDestroy's frame ended");
    GameObject* go = probe->gameObject();
    if (j.enabled != probe->isActiveAndEnabled()) Fail(j.name + ": isActiveAndEnabled() disagrees with its hooks");
    if (j.enabled != (probe->enabled() && go->activeInHierarchy()))
      Fail(j.name + ": OnEnable/OnDisable disagree with enabled and active");
    // Asks for Awake even when the probe itself is disabled, as it depends on the object being
    // active.
    if (go->activeInHierarchy() && !j.awoken) Fail(j.name + ": active but never awoken");
  }
}

// A watch is judged once, at its deadline, and dropped whether it held or not.
void Soak::CheckDestroyWatches() {
  std::erase_if(watches_, [this](const DestroyWatch& watch) {
    if (watch.deadline > passes_) return false;
    if (watch.target) Fail(watch.what + ": its Ref reads it after the frame of its Destroy ended");
    return true;
  });
}

void Soak::CheckLog(LogCapture& log) {
  // An exception the engine logged instead of passing on counts as a failure too. Clearing
  // afterwards keeps it from being reported again next frame.
  for (const std::string& text : log.Texts(LogLevel::Exception)) Fail("exception logged: " + text);
  log.Clear();
}

// Must run after the world is gone. It catches what no hook could report: a probe or routine that
// was simply left behind.
void Soak::CheckWorldEnded() {
  for (const ProbeJournal& j : journals_) {
    if (j.awoken && !j.destroyed) Fail(j.name + ": never got OnDestroy");
    if (!j.freed) Fail(j.name + ": outlived the world");
  }
  for (size_t record = 0; record < routines_.size(); ++record)
    if (!routines_[record].ended) Fail("routine " + std::to_string(record) + " outlived the world");
}

// Runs between frames; until then dead entries cost picks and count against MayCreate.
void Soak::Compact() {
  std::erase_if(objects_, [](const Ref<GameObject>& ref) { return !ref; });
}

LifecycleSoakResult Soak::Run() {
  // Declared before the world, so it is still there to capture what teardown logs.
  LogCapture log;
  auto world = std::make_unique<World>();
  world_ = world.get();
  BuildWorld();
  CheckAtRest();
  for (frame_ = 1; frame_ <= options_.frames && failure_.empty(); ++frame_) {
    created_in_frame_ = 0;
    const double ms = NextFrameMs();
    Trace("step " + std::to_string(ms) + " ms");
    world->Clock().AdvanceMs(ms);
    world->TickWithoutAdvance();
    // Must follow the tick and come before CheckDestroyWatches, or watches due this frame would be
    // judged one frame late.
    ++passes_;
    CheckDestroyWatches();
    CheckAtRest();
    CheckLog(log);
    // Up to 5 operations from outside, each followed by a full check, so a mismatch is found right
    // after the operation that caused it.
    for (int i = Below(6); i > 0 && failure_.empty(); --i) {
      RandomOperation(true);
      CheckAtRest();
    }
    Compact();
  }
  // Set before the reset, because teardown runs hooks that may still operate; their failures are
  // then labelled as teardown.
  tearing_down_ = true;
  // Gives the hooks run by teardown a fresh allowance, so they may try to create objects in a
  // dying world.
  created_in_frame_ = 0;
  world.reset();
  world_ = nullptr;
  CheckWorldEnded();
  // Also covers what the operations after the last frame logged.
  CheckLog(log);
  result_.failure = failure_;
  return result_;
}

}  // namespace

LifecycleSoakResult RunLifecycleSoak(uint64_t seed, const LifecycleSoakOptions& options) {
  Soak soak(seed, options);
  return soak.Run();
}

}  // namespace tovak::engine::testing
