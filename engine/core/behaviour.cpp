#include "engine/core/behaviour.h"

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace tovak::engine {
namespace {
RoutineHandle g_next_routine = 1;
}

Behaviour::~Behaviour() {
  if (Engine* engine = Engine::Current()) engine->Unregister(this);
  if (async_)
    for (auto& [handle, routine] : async_->routines) routine.source.Cancel();
}

Behaviour::AsyncState& Behaviour::Async() {
  if (!async_) async_ = std::make_unique<AsyncState>();
  return *async_;
}

bool Behaviour::CancelDestroyToken() {
  if (!async_ || !async_->destroySource) return false;
  async_->destroySource->Cancel();
  return true;
}

bool Behaviour::isActiveAndEnabled() const { return enabled_called_; }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine* engine = Engine::Current();
  if (!engine || !gameObject()) return;
  if (enabled)
    engine->ActivateBehaviour(this);
  else
    engine->DeactivateBehaviour(this);
}

void Behaviour::DropOwnedTasks() {
  if (async_) async_->tasks.DropAll();
}

TaskOwner& Behaviour::OwnedTasks() { return Async().tasks; }

CancellationToken Behaviour::DestroyToken() {
  auto& source = Async().destroySource;
  if (!source) {
    source.emplace();
    if (destroyed_) source->Cancel();
  }
  return source->Token();
}

void Behaviour::PruneFinishedRoutines() {
  std::erase_if(Async().routines, [](const auto& entry) { return entry.second.task.IsCompleted(); });
}

RoutineHandle Behaviour::StartRoutine(std::function<Task<void>(CancellationToken)> routine) {
  if (!enabled_called_) {
    Debug::LogError("Routine couldn't be started because '" + name() + "' is not active and enabled");
    return 0;
  }
  PruneFinishedRoutines();
  const RoutineHandle handle = g_next_routine++;
  Routine& entry = Async().routines[handle];
  Task<void> task = routine(entry.source.Token());
  Task<void> detached = task;
  TaskOwner owner;
  detached.ForgetOwnedBy(owner);
  // The routine may have stopped this behaviour (and cleared the table) before it first suspended; the
  // owner then drops it here, if it waits on what its cancelled token does not end.
  auto& routines = async_->routines;
  auto it = routines.find(handle);
  if (it != routines.end()) {
    it->second.task = std::move(task);
    it->second.owner = std::move(owner);
  }
  return handle;
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (!async_) return;
  auto& routines = async_->routines;
  auto it = routines.find(handle);
  if (it == routines.end()) return;
  CancellationTokenSource source = it->second.source;
  TaskOwner owner = std::move(it->second.owner);
  routines.erase(it);
  source.Cancel();
  if (Engine* engine = Engine::Current()) engine->GetScheduler().ResumeCanceled();
  owner.DropAll();
}

void Behaviour::StopAllRoutines() { CancelRoutines(false); }

bool Behaviour::MarkRoutinesStopping() {
  if (!HasRoutines()) return false;
  for (auto& [handle, routine] : async_->routines) routine.stopping = true;
  return true;
}

void Behaviour::CancelRoutines(bool onlyStopping) {
  if (!HasRoutines()) return;
  // Off the table first: cancelling runs foreign code (token callbacks), which may start or stop more.
  auto& routines = async_->routines;
  std::vector<CancellationTokenSource> sources;
  std::vector<TaskOwner> owners;
  for (auto it = routines.begin(); it != routines.end();) {
    if (onlyStopping && !it->second.stopping) {
      ++it;
      continue;
    }
    sources.push_back(it->second.source);
    owners.push_back(std::move(it->second.owner));
    it = routines.erase(it);
  }
  for (auto& source : sources) source.Cancel();
  if (Engine* engine = Engine::Current(); engine && !sources.empty()) engine->GetScheduler().ResumeCanceled();
  // What could unwind has; what waits on something else is destroyed where it waits.
  for (auto& owner : owners) owner.DropAll();
}

size_t Behaviour::RunningRoutineCount() const {
  size_t count = 0;
  if (!async_) return count;
  for (const auto& [handle, routine] : async_->routines)
    if (!routine.stopping && (!routine.task.Valid() || !routine.task.IsCompleted())) ++count;
  return count;
}

}  // namespace tovak::engine
