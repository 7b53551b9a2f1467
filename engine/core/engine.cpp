#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/async/task.h"
#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace tovak::engine {
namespace {
Engine* g_current = nullptr;
uint64_t g_next_run_id = 1;
}

Engine* Engine::Current() { return g_current; }

Engine::Engine(IClock& clock)
    : clock_(clock),
      run_id_(g_next_run_id++),
      scheduler_(std::make_unique<Scheduler>()),
      active_scene_(std::make_unique<Scene>("Main")),
      persistent_scene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  if (g_current) throw std::logic_error("Only one engine can run at a time");
  g_current = this;
  Scheduler::SetCurrent(scheduler_.get());
  SetUnhandledExceptionHandler([](std::exception_ptr e) { Debug::LogException(e); });
  start_clock_ = last_clock_ = clock_.NowSeconds();
}

Engine::~Engine() {
  shutting_down_ = true;
  // Objects go first, with their hooks, while the scheduler still runs; then the coroutines still waiting.
  // Hooks may make more objects in either scene: those go too.
  for (;;) {
    Scene* scene = !active_scene_->roots_.empty()       ? active_scene_.get()
                   : !persistent_scene_->roots_.empty() ? persistent_scene_.get()
                                                        : nullptr;
    if (!scene) break;
    DestroyNow(scene->roots_.back().get());
  }
  pending_destroys_.clear();
  scheduler_.reset();
  Scheduler::SetCurrent(nullptr);
  SetUnhandledExceptionHandler(nullptr);
  g_current = nullptr;
}

template <class F>
void Engine::CallHook(Behaviour* b, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogError(std::string("Unknown exception in ") + hook + " of '" + b->name() + "'");
  }
}

template <class... Args>
void Engine::Raise(Event<Args...>& e, const char* name, Args... args) {
  if (e.Empty()) return;
  // Each handler is guarded on its own; the event's delivery rules hold and nothing is copied.
  e.InvokeEach([&](const auto& handler) {
    try {
      handler(args...);
    } catch (const std::exception& ex) {
      Debug::LogException(ex);
    } catch (...) {
      Debug::LogError(std::string("Unknown exception in a ") + name + " handler");
    }
  });
}

namespace {
constexpr std::array<uint16_t, 3> kFrameListHooks = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
}

void Engine::Register(Behaviour* b) {
  b->registry_index_ = static_cast<int32_t>(behaviours_.size());
  behaviours_.push_back(b);
  for (size_t k = 0; k < kFrameListCount; ++k) {
    if (!(b->hooks_ & kFrameListHooks[k])) continue;
    b->frame_index_[k] = static_cast<int32_t>(frame_lists_[k].entries.size());
    frame_lists_[k].entries.push_back({b, false});
  }
}

void Engine::Unregister(Behaviour* b) {
  if (b->registry_index_ >= 0 && static_cast<size_t>(b->registry_index_) < behaviours_.size() &&
      behaviours_[static_cast<size_t>(b->registry_index_)] == b) {
    behaviours_[static_cast<size_t>(b->registry_index_)] = nullptr;
    ++dead_behaviours_;
  }
  b->registry_index_ = -1;
  for (size_t k = 0; k < kFrameListCount; ++k) {
    auto& entries = frame_lists_[k].entries;
    const auto i = static_cast<size_t>(b->frame_index_[k]);
    if (b->frame_index_[k] >= 0 && i < entries.size() && entries[i].behaviour == b) {
      entries[i] = {};
      ++frame_lists_[k].dead;
    }
    b->frame_index_[k] = -1;
  }
  if (b->start_queued_) {
    std::replace(pending_start_.begin(), pending_start_.end(), b, static_cast<Behaviour*>(nullptr));
    std::replace(start_scratch_.begin(), start_scratch_.end(), b, static_cast<Behaviour*>(nullptr));
    b->start_queued_ = false;
  }
}

void Engine::CompactRegistry() {
  if (dead_behaviours_ != 0) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registry_index_ = static_cast<int32_t>(i);
    dead_behaviours_ = 0;
  }
  for (size_t k = 0; k < kFrameListCount; ++k) {
    FrameList& list = frame_lists_[k];
    if (list.dead == 0) continue;
    std::erase_if(list.entries, [](const FrameEntry& entry) { return entry.behaviour == nullptr; });
    for (size_t i = 0; i < list.entries.size(); ++i)
      list.entries[i].behaviour->frame_index_[k] = static_cast<int32_t>(i);
    list.dead = 0;
  }
}

void Engine::SyncFrameEntries(Behaviour* b) {
  const bool ready = b->started_ && b->enabled_called_;
  for (size_t k = 0; k < kFrameListCount; ++k)
    if (const int32_t i = b->frame_index_[k]; i >= 0) frame_lists_[k].entries[static_cast<size_t>(i)].ready = ready;
}

template <class Call>
void Engine::RunFrameHook(FrameList& list, const char* hook, Call call) {
  // Index loop over the size at the start: hooks may add behaviours (they wait for the next frame) and
  // remove them (their entry goes null and not ready).
  for (size_t i = 0, n = list.entries.size(); i < n; ++i) {
    const FrameEntry entry = list.entries[i];
    if (entry.ready) CallHook(entry.behaviour, hook, [&call, &entry] { call(entry.behaviour); });
  }
}

bool Engine::CanBeEnabled(const Behaviour* b) {
  const GameObject* go = b->gameObject();
  return b->enabled_ && b->awoken_ && !b->dying_ && !b->destroyed_ && go->active_in_hierarchy_ && !go->InDyingTree();
}

void Engine::ActivateBehaviour(Behaviour* b) {
  GameObject* go = b->gameObject();
  if (b->dying_ || b->destroyed_ || !go->active_in_hierarchy_ || go->InDyingTree()) return;
  if (construction_depth_ > 0) {
    if (pending_activations_.empty() || pending_activations_.back().get() != go) pending_activations_.emplace_back(go);
    return;
  }
  bool canBeEnabled = b->enabled_;
  if (!b->awoken_) {
    Ref<Behaviour> alive(b);
    b->awoken_ = true;
    if (b->hooks_ & kHookAwake) CallHook(b, "Awake", [b] { b->Awake(); });
    if (!alive) return;
    // Looked at again: Awake may have changed anything.
    canBeEnabled = CanBeEnabled(b);
  }
  // NOTE: without an Awake nothing foreign ran since the checks above, so only the enabled flag is left
  // to read; an awoken behaviour needs no guard, as nothing runs before its OnEnable.
  if (!b->enabled_called_ && canBeEnabled) {
    b->enabled_called_ = true;
    if (!b->started_ && !b->start_queued_) {
      b->start_queued_ = true;
      pending_start_.push_back(b);
    }
    SyncFrameEntries(b);
    if (b->hooks_ & kHookOnEnable) CallHook(b, "OnEnable", [b] { b->OnEnable(); });
  }
}

void Engine::ActivateBehaviours(GameObject* object) {
  if (construction_depth_ > 0) {
    pending_activations_.emplace_back(object);
    return;
  }
  Ref<GameObject> alive(object);
  // Index loop: hooks may add components to this object.
  for (size_t i = 0; alive && i < object->components_.size(); ++i) {
    if (!object->active_in_hierarchy_) return;
    if (auto* b = AsBehaviour(object->components_[i].get())) ActivateBehaviour(b);
  }
}

void Engine::DeactivateBehaviour(Behaviour* b) {
  // Looked at now, not when the cascade began: a hook may have made this step moot.
  if (!b->enabled_called_ || CanBeEnabled(b)) return;
  // NOTE: nothing foreign runs between clearing the flag and OnDisable; the routines this disable stops
  // are only marked here and unwind after OnDisable (a nested OnEnable's new routines are kept).
  const bool stopping = b->MarkRoutinesStopping();
  b->enabled_called_ = false;
  SyncFrameEntries(b);
  Ref<Behaviour> alive(b);
  if (b->hooks_ & kHookOnDisable) CallHook(b, "OnDisable", [b] { b->OnDisable(); });
  if (stopping && alive) b->CancelRoutines(true);
}

void Engine::DeactivateBehaviours(GameObject* object) {
  Ref<GameObject> alive(object);
  for (size_t i = 0; alive && i < object->components_.size(); ++i)
    if (auto* b = AsBehaviour(object->components_[i].get())) DeactivateBehaviour(b);
}

void Engine::RunPendingActivations() {
  while (!pending_activations_.empty()) {
    std::vector<Ref<GameObject>> pending = std::move(pending_activations_);
    pending_activations_.clear();
    for (auto& ref : pending) {
      GameObject* go = ref.get();
      if (go && go->active_in_hierarchy_) ActivateBehaviours(go);
    }
  }
}

void Engine::RunStarts() {
  if (pending_start_.empty()) return;
  // What is enabled during these Starts queues into the emptied pending_start_ for the next call.
  start_scratch_.swap(pending_start_);
  std::erase(start_scratch_, nullptr);
  // In creation order, whatever order they were enabled in.
  auto byCreation = [](const Behaviour* a, const Behaviour* b) { return a->registry_index_ < b->registry_index_; };
  if (!std::is_sorted(start_scratch_.begin(), start_scratch_.end(), byCreation))
    std::sort(start_scratch_.begin(), start_scratch_.end(), byCreation);
  for (size_t i = 0; i < start_scratch_.size(); ++i) {
    Behaviour* b = start_scratch_[i];  // nulled by Unregister if it went meanwhile
    if (!b) continue;
    b->start_queued_ = false;
    if (b->started_ || !b->enabled_called_) continue;  // disabled meanwhile: queued again at its OnEnable
    b->started_ = true;
    SyncFrameEntries(b);
    if (b->hooks_ & kHookStart) CallHook(b, "Start", [b] { b->Start(); });
  }
  start_scratch_.clear();
}

void Engine::Tick() {
  // 1. time
  const double now = clock_.NowSeconds();
  const double raw = std::max(0.0, now - last_clock_);
  last_clock_ = now;
  time_.unscaledDeltaTime = static_cast<float>(raw);
  time_.deltaTime = static_cast<float>(std::min<double>(raw, time_.maximumDeltaTime)) * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += raw;
  time_.realtime = now - start_clock_;
  ++time_.frameCount;
  scheduler_->BeginFrame(time_.frameCount, time_.time, time_.unscaledTime, time_.realtime);

  // 2. queued main-thread work
  scheduler_->RunPosted();

  // 3. fixed steps
  RunStarts();
  fixed_accumulator_ += time_.deltaTime;
  if (time_.fixedDeltaTime > 0) {
    while (fixed_accumulator_ + 1e-9 >= time_.fixedDeltaTime) {
      fixed_accumulator_ -= time_.fixedDeltaTime;
      time_.fixedTime += time_.fixedDeltaTime;
      time_.inFixedStep = true;
      RunFrameHook(frame_lists_[kFixedUpdateList], "FixedUpdate", [](Behaviour* b) { b->FixedUpdate(); });
      time_.inFixedStep = false;
      Raise(fixed_step_ended_, "FixedStepEnded");
    }
  }

  // 4. awaiting coroutines, Start, Update
  scheduler_->RunUpdate();
  RunStarts();
  RunFrameHook(frame_lists_[kUpdateList], "Update", [](Behaviour* b) { b->Update(); });

  // 5. late update
  RunFrameHook(frame_lists_[kLateUpdateList], "LateUpdate", [](Behaviour* b) { b->LateUpdate(); });

  // 6. end of frame
  scheduler_->RunEndOfFrame();

  // 7. deferred destroys
  RunDeferredDestroys();
  CompactRegistry();
  Raise(frame_ended_, "FrameEnded");
}

float Engine::FixedStepFraction() const {
  if (!(time_.fixedDeltaTime > 0)) return 0;
  return static_cast<float>(std::clamp(fixed_accumulator_ / time_.fixedDeltaTime, 0.0, 1.0 - 1e-6));
}

void Engine::RequestDestroy(Object* object) { pending_destroys_.emplace_back(object); }

void Engine::RunDeferredDestroys() {
  // Hooks may destroy more; those go in the same pass.
  for (int round = 0; round < 64 && !pending_destroys_.empty(); ++round) {
    std::vector<Ref<Object>> batch = std::move(pending_destroys_);
    pending_destroys_.clear();
    for (auto& ref : batch) {
      Object* object = ref.get();
      if (!object) continue;
      if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyNow(go);
      else if (auto* component = dynamic_cast<Component*>(object))
        DestroyComponentNow(component);
    }
  }
}

namespace {
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
  out.push_back(root);
  for (int i = 0; i < root->childCount(); ++i) CollectSubtree(root->GetChild(i), out);
}
}  // namespace

void Engine::DestroyNow(GameObject* root) {
  // Rounds over the tree as it is now, until the hooks stop changing it: first every object newly under
  // the root is marked dying and its behaviours get OnDisable; once nothing new came in, everything
  // under the root is doomed and its behaviours get OnDestroy. Then the tree goes as it is.
  ++GameObject::destroys_running_;
  Ref<GameObject> rootRef(root);
  std::vector<Ref<GameObject>> marked;  // what this destroy marked dying
  std::vector<GameObject*> subtree;
  std::vector<Ref<Behaviour>> batch;
  auto collectBehaviours = [&batch](GameObject* go, bool onlyLive) {
    for (auto& c : go->components_)
      if (auto* b = AsBehaviour(c.get()); b && !(onlyLive && b->destroyed_)) batch.emplace_back(b);
  };
  while (rootRef) {
    subtree.clear();
    CollectSubtree(root, subtree);
    batch.clear();
    bool disabling = false;
    for (GameObject* go : subtree) {
      if (go->dying_) continue;
      go->dying_ = true;
      marked.emplace_back(go);
      disabling = true;
      collectBehaviours(go, false);
    }
    if (!disabling) {
      for (GameObject* go : subtree) {
        go->doomed_ = true;
        collectBehaviours(go, true);
      }
      if (batch.empty()) break;
    }
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      if (!b) continue;
      DeactivateBehaviour(b);  // when destroying: only one a nested destroy has not disabled yet
      if (!disabling && ref && !b->destroyed_) DestroyBehaviour(b);
    }
  }
  if (rootRef) {
    std::unique_ptr<GameObject> owned = root->DetachFromOwner();
    owned.reset();
  }
  // What the hooks moved out of the tree: gone as well once doomed (OnDestroy may have run), else it
  // lives on where it went and is enabled again there.
  for (auto& ref : marked)
    if (GameObject* go = ref.get(); go && go->doomed_) DestroyNow(go);
  for (auto& ref : marked)
    if (GameObject* go = ref.get()) go->dying_ = false;
  --GameObject::destroys_running_;
  for (auto& ref : marked)
    if (GameObject* go = ref.get()) ActivateTree(go);
}

void Engine::ActivateTree(GameObject* root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (auto& ref : refs)
    if (GameObject* go = ref.get(); go && go->active_in_hierarchy_ && !go->InDyingTree()) ActivateBehaviours(go);
}

void Engine::DestroyBehaviour(Behaviour* b) {
  Ref<Behaviour> alive(b);
  b->destroyed_ = true;
  if (b->awoken_ && (b->hooks_ & kHookOnDestroy)) CallHook(b, "OnDestroy", [b] { b->OnDestroy(); });
  if (!alive) return;
  b->CancelRoutines(false);  // a disabled behaviour runs none; kept for one a nested destroy left on
  if (b->CancelDestroyToken()) scheduler_->ResumeCanceled();
  b->DropOwnedTasks();
}

void Engine::DestroyComponentNow(Component* component) {
  GameObject* go = component->gameObject();
  Ref<Component> alive(component);
  if (auto* b = AsBehaviour(component)) {
    if (b->destroyed_) return;  // its object's destroy has it
    b->dying_ = true;
    DeactivateBehaviour(b);
    if (!alive) return;
    if (!b->destroyed_) DestroyBehaviour(b);
    if (!alive) return;
  }
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; });
  if (it == list.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  list.erase(it);
  ++GameObject::components_serial_;
  owned.reset();
}

void Engine::LoadScene(std::string name) {
  Scene& scene = *active_scene_;
  while (!scene.roots_.empty()) DestroyNow(scene.roots_.back().get());
  active_scene_ = std::make_unique<Scene>(std::move(name));
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent()) root = root->parent();
  if (root->scene_ == persistent_scene_.get()) return;
  std::unique_ptr<GameObject> owned = root->DetachFromOwner();
  if (!owned) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* go : subtree) go->scene_ = persistent_scene_.get();
  persistent_scene_->roots_.push_back(std::move(owned));
}

void Engine::SetFocus(bool hasFocus) {
  has_focus_ = hasFocus;
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && (b->hooks_ & kHookOnApplicationFocus))
      CallHook(b, "OnApplicationFocus", [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
  Raise(focus_changed_, "FocusChanged", hasFocus);
}

void Engine::SetPaused(bool paused) {
  paused_ = paused;
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && (b->hooks_ & kHookOnApplicationPause))
      CallHook(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
  Raise(pause_changed_, "PauseChanged", paused);
}

void Engine::Quit() {
  if (quitting_) return;
  quitting_ = true;
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && (b->hooks_ & kHookOnApplicationQuit))
      CallHook(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
  Raise(quitting_event_, "Quitting");
}

}  // namespace tovak::engine
