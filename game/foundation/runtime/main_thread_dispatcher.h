#pragma once
// EngineMainThreadDispatcher: a locked queue of actions that any thread may fill and the main thread
// drains once per frame (in its Update). The lock is re-entrant: an action that enqueues from the main
// thread while the queue drains runs in the same drain.

#include <deque>
#include <functional>
#include <mutex>

#include "game/foundation/runtime/singleton_behaviour.h"

namespace tovak::game {

class EngineMainThreadDispatcher final : public SingletonBehaviour<EngineMainThreadDispatcher> {
 public:
  // Any thread. Without a dispatcher the error line "Add EngineMainThreadDispatcher in scene or call Init
  // function" is written and the action is dropped. The dispatcher must exist before another thread
  // enqueues (only the main thread can create it).
  static void Enqueue(std::function<void()> action);

  static size_t PendingCount();

 protected:
  // Runs the queued actions oldest first. A failing action ends this frame's drain (the engine logs the
  // failure); what is still queued runs next frame.
  void Update() override;

 private:
  static std::recursive_mutex& QueueLock();
  static std::deque<std::function<void()>>& Queue();
};

}  // namespace tovak::game
