#include "engine/async/errors.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace tovak::engine {
namespace {

std::mutex g_handlerMutex;
std::function<void(std::exception_ptr)> g_handler;

void PrintToStderr(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    std::cerr << "Unhandled exception: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "Unhandled exception: unknown exception\n";
  }
}

// NOTE: every one copies one message made once: a standard exception's copy shares its text and never
// throws, so a cancelled wait does not make its message again each time it ends.
const std::runtime_error& CanceledMessage() {
  static const std::runtime_error message("The operation was canceled.");
  return message;
}

}  // namespace

OperationCanceled::OperationCanceled() : std::runtime_error(CanceledMessage()) {}

void SetUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  std::lock_guard lock(g_handlerMutex);
  g_handler = std::move(handler);
}

namespace detail {

void ReportUnhandledException(std::exception_ptr exception) noexcept {
  if (!exception) return;
  std::function<void(std::exception_ptr)> handler;
  {
    std::lock_guard lock(g_handlerMutex);
    handler = g_handler;
  }
  // NOTE: the handler runs outside the lock so it may replace itself or report again.
  try {
    if (handler) {
      handler(exception);
    } else {
      PrintToStderr(exception);
    }
  } catch (...) {
    // A failing handler must not take the frame loop or a worker thread down with it.
  }
}

}  // namespace detail
}  // namespace tovak::engine
