#pragma once
// The async library's error type for cancellation and the process-wide handler for exceptions that
// nobody awaits (forgotten tasks, posted actions, pool jobs, cancellation callbacks).

#include <exception>
#include <functional>
#include <stdexcept>

namespace tovak::engine {

// Thrown by a cancelled wait; a task that ends with it counts as canceled, not faulted.
struct OperationCanceled : std::runtime_error {
  OperationCanceled();
};

// Any thread. The handler runs on the thread where the exception escaped, so it must be thread-safe.
// An empty handler restores the default, which prints what() to stderr.
void SetUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler);

namespace detail {
// Hands an escaped exception to the current handler; never throws.
void ReportUnhandledException(std::exception_ptr exception) noexcept;
}  // namespace detail

}  // namespace tovak::engine
