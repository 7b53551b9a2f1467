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
  for (auto& [handle, routine] : routines_) routine.source.Cancel();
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

CancellationToken Behaviour::DestroyToken() {
  if (!destroy_source_) {
    destroy_source_.emplace();
    if (destroyed_) destroy_source_->Cancel();
  }
  return destroy_source_->Token();
}

void Behaviour::PruneFinishedRoutines() {
  std::erase_if(routines_, [](const auto& entry) { return entry.second.task.IsCompleted(); });
}

RoutineHandle Behaviour::StartRoutine(std::function<Task<void>(CancellationToken)> routine) {
  if (!enabled_called_) {
    Debug::LogError("Routine couldn't be started because '" + name() + "' is not active and enabled");
    return 0;
  }
  PruneFinishedRoutines();
  const RoutineHandle handle = g_next_routine++;
  Routine& entry = routines_[handle];
  Task<void> task = routine(entry.source.Token());
  Task<void> detached = task;
  detached.Forget();
  // The routine may have stopped this behaviour (and cleared the table) before it first suspended.
  auto it = routines_.find(handle);
  if (it != routines_.end()) it->second.task = std::move(task);
  return handle;
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  auto it = routines_.find(handle);
  if (it == routines_.end()) return;
  CancellationTokenSource source = it->second.source;
  routines_.erase(it);
  source.Cancel();
  if (Engine* engine = Engine::Current()) engine->scheduler().ResumeCanceled();
}

void Behaviour::StopAllRoutines() { CancelRoutines(false); }

bool Behaviour::MarkRoutinesStopping() {
  for (auto& [handle, routine] : routines_) routine.stopping = true;
  return !routines_.empty();
}

void Behaviour::CancelRoutines(bool onlyStopping) {
  if (routines_.empty()) return;
  // Off the table first: cancelling runs foreign code (token callbacks), which may start or stop more.
  std::vector<CancellationTokenSource> sources;
  for (auto it = routines_.begin(); it != routines_.end();) {
    if (onlyStopping && !it->second.stopping) {
      ++it;
      continue;
    }
    sources.push_back(it->second.source);
    it = routines_.erase(it);
  }
  for (auto& source : sources) source.Cancel();
  if (Engine* engine = Engine::Current(); engine && !sources.empty()) engine->scheduler().ResumeCanceled();
}

size_t Behaviour::RunningRoutineCount() const {
  size_t count = 0;
  for (const auto& [handle, routine] : routines_)
    if (!routine.stopping && (!routine.task.Valid() || !routine.task.IsCompleted())) ++count;
  return count;
}

}  // namespace tovak::engine
