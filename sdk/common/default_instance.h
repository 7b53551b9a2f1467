#pragma once
// DefaultInstance<T>: the process-wide instance of a stand-in, for the callers that were given none.
// Every stand-in keeps its default this way, under one locking rule: the slot's own mutex guards each
// read and write, and the first read makes the instance, so threads that ask at once share one.

#include <memory>
#include <mutex>
#include <utility>

namespace tovak::sdk {

template <class T>
class DefaultInstance {
 public:
  DefaultInstance() = delete;

  // The held instance; when none is held, `make()`'s, which is then held. Any thread.
  // NOTE: `make` runs under the slot's lock: it must not ask for the default of the same T.
  template <class Make>
  static std::shared_ptr<T> Get(Make&& make) {
    Slot& slot = TheSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.instance) slot.instance = std::forward<Make>(make)();
    return slot.instance;
  }

  // Holds `instance` in place of the current one (nullptr: the next Get makes a new one). Any thread.
  static void Set(std::shared_ptr<T> instance) {
    Slot& slot = TheSlot();
    std::shared_ptr<T> replaced;
    {
      std::lock_guard lock(slot.mutex);
      replaced = std::exchange(slot.instance, std::move(instance));
    }
    // The replaced instance may go here, outside the lock, so that its destructor may use the slot.
  }

 private:
  struct Slot {
    std::mutex mutex;
    std::shared_ptr<T> instance;
  };
  static Slot& TheSlot() {
    static Slot slot;
    return slot;
  }
};

}  // namespace tovak::sdk
