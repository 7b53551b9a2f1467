/*
 * Runs a behaviour's enabled state, its destroy token and its routines. A routine lives in a slot
 * of async_->routines from StartRoutine until it is pruned or stopped; TakeRoutine frees the slot
 * and EndRoutine disposes of what was in it. Stopping follows a fixed order: take out of the slot,
 * cancel, let the scheduler resume what was cancelled, then drop the rest. Token callbacks and
 * routines may call back into the same behaviour, so slots are looked up again after such code has
 * run.
 */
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
    for (Routine& routine : async_->routines)
      if (routine.source) routine.source->Cancel();
}

// Made on first use, so a behaviour without tasks or routines carries only a null pointer. Code
// that does not call this must test async_ itself.
Behaviour::AsyncState& Behaviour::Async() {
  if (!async_) async_ = std::make_unique<AsyncState>();
  return *async_;
}

// False when nobody has asked for the token, so there was nothing to cancel.
bool Behaviour::CancelDestroyToken() {
  if (!async_ || !async_->destroySource) return false;
  async_->destroySource->Cancel();
  return true;
}

bool Behaviour::isActiveAndEnabled() const { return enabled_called_; }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored even without an engine or game object; only the activation below is left out then.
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
    // A token first asked for after destruction comes already cancelled, so nothing waits on it in
    // vain.
    if (destroyed_) source->Cancel();
  }
  return source->Token();
}

void Behaviour::PruneFinishedRoutines() {
  AsyncState& async = Async();
  for (uint32_t slot = 0; slot < async.routines.size(); ++slot) {
    Routine& routine = async.routines[slot];
    if (routine.handle == 0 || !routine.task.IsCompleted()) continue;
    StoppedRoutine ended = TakeRoutine(slot);
    EndRoutine(ended);
  }
}

// Empties a slot in use and hands its contents to the caller, who must pass them to EndRoutine.
// The slot can be reused at once, and handle 0 marks it as free.
Behaviour::StoppedRoutine Behaviour::TakeRoutine(uint32_t slot) {
  AsyncState& async = *async_;
  Routine& routine = async.routines[slot];
  StoppedRoutine taken{std::move(routine.source), std::move(routine.task), std::move(routine.owner)};
  // A moved-from optional still counts as holding a value, so it is cleared explicitly.
  routine.source.reset();
  routine.handle = 0;
  routine.stopping = false;
  async.freeSlots.push_back(slot);
  --async.liveRoutines;
  return taken;
}

void Behaviour::EndRoutine(StoppedRoutine& stopped) {
  // A task that ended left nothing to drop, and its owner keeps its frame list for the next routine.
  if (!stopped.task.IsCompleted()) stopped.owner.DropAll();
  stopped.task = {};
  stopped.source.reset();
  if (async_) async_->spareOwners.push_back(std::move(stopped.owner));
}

RoutineHandle Behaviour::StartRoutine(std::function<Task<void>(CancellationToken)> routine) {
  if (!enabled_called_) {
    Debug::LogError("Routine couldn't be started because '" + name() + "' is not active and enabled");
    return 0;
  }
  // Frees finished slots for reuse, and also creates async_, which the next line dereferences.
  PruneFinishedRoutines();
  AsyncState& async = *async_;
  uint32_t slot;
  if (!async.freeSlots.empty()) {
    slot = async.freeSlots.back();
    async.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(async.routines.size());
    async.routines.emplace_back();
  }
  uint32_t serial = static_cast<uint32_t>(g_next_routine++);
  if (serial == 0) serial = static_cast<uint32_t>(g_next_routine++);  // a handle is never 0
  // The serial is in the upper half and the slot in the lower: serial 7 in slot 2 gives
  // 0x0000000700000002. A reused slot gets a new serial, so an old handle no longer matches and
  // cannot stop the newcomer.
  const RoutineHandle handle = (static_cast<RoutineHandle>(serial) << 32) | slot;
  Routine& entry = async.routines[slot];
  // Filled in before the routine is called, since it runs up to its first suspension inside that
  // call and may already stop this behaviour's routines.
  entry.handle = handle;
  entry.source.emplace();
  ++async.liveRoutines;
  const CancellationToken token = entry.source->Token();
  TaskOwner owner;
  if (!async.spareOwners.empty()) {
    owner = std::move(async.spareOwners.back());
    async.spareOwners.pop_back();
  }
  Task<void> task = routine(token);
  Task<void> detached = task;
  detached.ForgetOwnedBy(owner);
  // The routine may have stopped this behaviour (and freed its slot) before it first suspended; the
  // owner then drops it here, if it waits on what its cancelled token does not end.
  std::vector<Routine>& routines = async_->routines;
  // Looked up afresh: routines started meanwhile may have grown the vector, which would leave
  // `entry` dangling. A different handle means that this routine was stopped during its first run.
  if (slot < routines.size() && routines[slot].handle == handle) {
    routines[slot].task = std::move(task);
    routines[slot].owner = std::move(owner);
  } else {
    StoppedRoutine stopped{std::nullopt, std::move(task), std::move(owner)};
    EndRoutine(stopped);
  }
  return handle;
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (!async_ || handle == 0) return;
  const uint64_t slot = handle & 0xffffffffu;
  // Rejects handles of routines that have ended or were stopped, so stopping twice does nothing.
  if (slot >= async_->routines.size() || async_->routines[slot].handle != handle) return;
  StoppedRoutine stopped = TakeRoutine(static_cast<uint32_t>(slot));
  stopped.source->Cancel();
  // Gives the cancelled routine the chance to unwind by itself before EndRoutine drops it.
  if (Engine* engine = Engine::Current()) engine->GetScheduler().ResumeCanceled();
  EndRoutine(stopped);
}

void Behaviour::StopAllRoutines() { CancelRoutines(false); }

// Marks the routines present now, for a later CancelRoutines(true). Those started in between are
// unmarked and survive it.
bool Behaviour::MarkRoutinesStopping() {
  if (!HasRoutines()) return false;
  for (Routine& routine : async_->routines)
    if (routine.handle != 0) routine.stopping = true;
  return true;
}

void Behaviour::CancelRoutines(bool onlyStopping) {
  if (!HasRoutines()) return;
  // Out of the slots first: cancelling runs foreign code (token callbacks), which may start or stop more.
  std::vector<StoppedRoutine> stopped = std::move(async_->stopList);
  stopped.clear();
  for (uint32_t slot = 0; slot < async_->routines.size(); ++slot) {
    const Routine& routine = async_->routines[slot];
    if (routine.handle == 0 || (onlyStopping && !routine.stopping)) continue;
    stopped.push_back(TakeRoutine(slot));
  }
  // All are cancelled before any is resumed, so no routine unwinds while another one of the batch
  // is still uncancelled.
  for (StoppedRoutine& routine : stopped) routine.source->Cancel();
  if (Engine* engine = Engine::Current(); engine && !stopped.empty()) engine->GetScheduler().ResumeCanceled();
  // What could unwind has; what waits on something else is destroyed where it waits.
  for (StoppedRoutine& routine : stopped) EndRoutine(routine);
  stopped.clear();
  // Keeps the larger buffer for the next call. A nested call found stopList moved away and worked
  // on a list of its own, so either may be the larger.
  if (async_ && stopped.capacity() > async_->stopList.capacity()) async_->stopList = std::move(stopped);
}

size_t Behaviour::RunningRoutineCount() const {
  size_t count = 0;
  if (!async_) return count;
  for (const Routine& routine : async_->routines)
    if (routine.handle != 0 && !routine.stopping && (!routine.task.Valid() || !routine.task.IsCompleted())) ++count;
  return count;
}

}  // namespace tovak::engine
