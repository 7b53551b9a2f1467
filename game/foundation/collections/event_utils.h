#pragma once
// EventUtils: guarded raising of multicast callbacks, so that a failing subscriber never reaches the code
// that raises the event. The facades raise their completion events through it.
//
// Two kinds:
//   FireEventWithoutReflection  one guard around the whole invocation: a throwing handler is logged and
//                               the handlers after it do not run.
//   FireEventInTryCatch[WithParam]  one guard per handler: a throwing handler is logged and the next one
//                               still runs; an ObjectDisposed failure is skipped without a line.
// Main thread only (engine::Event is).

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/debug.h"
#include "engine/core/event.h"

namespace tovak::game {

// Thrown by an object that is used after it was disposed; a handler failing with it is skipped silently
// by FireEventInTryCatch, as its receiver is simply gone.
struct ObjectDisposed : std::logic_error {
  ObjectDisposed() : std::logic_error("Cannot access a disposed object.") {}
  using std::logic_error::logic_error;
};

class EventUtils {
 public:
  EventUtils() = delete;

  // Invokes every handler in order inside one guard; nothing for an event without handlers.
  template <class... Args>
  static void FireEventWithoutReflection(engine::Event<Args...>& handler, std::type_identity_t<Args>... args) {
    if (handler.Empty()) return;
    try {
      handler.Invoke(args...);
    } catch (...) {
      engine::Debug::LogException(std::current_exception());
    }
  }

  // Calls each handler in its own guard, under the event's delivery rules.
  template <class... Args>
  static void FireEventInTryCatchWithParam(engine::Event<Args...>& callback, std::type_identity_t<Args>... args) {
    callback.InvokeEach([&](const typename engine::Event<Args...>::Handler& entry) { Guarded([&] { entry(args...); }); });
  }

  // The same fan-out for an event, and the guard for a single callback (nothing when it is empty).
  template <class... Args>
  static void FireEventInTryCatch(engine::Event<Args...>& handler, std::type_identity_t<Args>... args) {
    FireEventInTryCatchWithParam<Args...>(handler, args...);
  }
  template <class... Args>
  static void FireEventInTryCatch(const std::function<void(Args...)>& callback, std::type_identity_t<Args>... args) {
    if (!callback) return;
    Guarded([&] { callback(args...); });
  }

  // Whether an equal handler (same receiver and member function, or the same callable) is subscribed.
  template <class... Args>
  static bool IsEventHandlerRegistered(const engine::Event<Args...>& eventHandler,
                                       const typename engine::Event<Args...>::Handler& prospectiveHandler) {
    return eventHandler.Contains(prospectiveHandler);
  }

 private:
  template <class F>
  static void Guarded(F&& call) {
    try {
      call();
    } catch (const ObjectDisposed&) {
      // NOTE: the receiver went away while still subscribed; that is not the raiser's failure.
    } catch (...) {
      engine::Debug::LogException(std::current_exception());
    }
  }
};

}  // namespace tovak::game
