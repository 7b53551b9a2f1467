/*
 * Filters each log line by level, then hands it to the added sinks, or to stderr when there are
 * none. Every logging call ends in Debug::Write, which checks the minimum level without locking
 * and holds one mutex while the sinks run. Level, sinks and mutex form one process-wide state.
 */
#include "engine/core/debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "engine/core/type_name.h"

namespace tovak::engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<ILogSink*> sinks;
  std::atomic<LogLevel> minimum{LogLevel::Info};
};

LogState& State() {
  // Built on first use, so logging from another file's static initializer works too.
  static LogState state;
  return state;
}


// typeid on the reference gives the thrown object's dynamic type, not std::exception.
std::string ExceptionText(const std::exception& e) { return FullTypeName(typeid(e)) + ": " + e.what(); }

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "info";
}

void StderrLogSink::Write(LogLevel level, std::string_view message) {
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
               static_cast<int>(message.size()), message.data());
}

void Debug::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  // An equal level passes: with a minimum of Warning (1), Info (0) returns here before the lock.
  if (level < state.minimum.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(state.mutex);
  if (state.sinks.empty()) {
    StderrLogSink().Write(level, message);
    return;
  }
  // The mutex is held and not recursive, so a sink must not log, add or remove sinks from its
  // Write.
  for (ILogSink* sink : state.sinks) sink->Write(level, message);
}

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }
void Debug::LogException(const std::exception& exception) { Write(LogLevel::Exception, ExceptionText(exception)); }

void Debug::LogException(std::exception_ptr exception) {
  // Rethrowing a null exception_ptr is undefined, so null logs nothing.
  if (!exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    Write(LogLevel::Exception, "unknown exception");
  }
}

void Debug::SetMinimumLevel(LogLevel level) { State().minimum.store(level); }
LogLevel Debug::MinimumLevel() { return State().minimum.load(); }

void Debug::AddSink(ILogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (std::find(state.sinks.begin(), state.sinks.end(), sink) == state.sinks.end()) state.sinks.push_back(sink);
}

void Debug::RemoveSink(ILogSink* sink) {
  LogState& state = State();
  // Waits for a Write in progress, so the sink is out of use once this returns.
  std::lock_guard lock(state.mutex);
  std::erase(state.sinks, sink);
}

}  // namespace tovak::engine
