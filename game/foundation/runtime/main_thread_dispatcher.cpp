/*
 * Keeps one process-wide queue behind a recursive lock: Enqueue appends to it, and Update empties
 * it in order. Update holds the lock while actions run, so other threads' Enqueue calls wait until
 * the drain ends.
 */
#include "game/foundation/runtime/main_thread_dispatcher.h"

namespace tovak::game {

std::recursive_mutex& EngineMainThreadDispatcher::QueueLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::deque<std::function<void()>>& EngineMainThreadDispatcher::Queue() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

void EngineMainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!Instance()) {
    engine::Debug::LogError("Add EngineMainThreadDispatcher in scene or call Init function");
    return;
  }
  std::lock_guard lock(QueueLock());
  Queue().push_back(std::move(action));
}

size_t EngineMainThreadDispatcher::PendingCount() {
  std::lock_guard lock(QueueLock());
  return Queue().size();
}

void EngineMainThreadDispatcher::Update() {
  std::lock_guard lock(QueueLock());
  auto& queue = Queue();
  while (!queue.empty()) {
    // Taken off the queue before it runs, so an action that throws is not run again next frame.
    std::function<void()> action = std::move(queue.front());
    queue.pop_front();
    if (!action) throw std::bad_function_call();
    action();
  }
}

}  // namespace tovak::game
