#pragma once
// The engine log: levels, a minimum level and pluggable sinks (stderr in the app, a capture in tests).

#include <exception>
#include <string>
#include <string_view>

namespace tovak::engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

std::string_view LogLevelName(LogLevel level);

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  // Called under the log's lock, from whichever thread logged.
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes "[level] message" lines to stderr.
class StderrLogSink final : public ILogSink {
 public:
  void Write(LogLevel level, std::string_view message) override;
};

// Static facade; every function is thread-safe. Lines below the minimum level are dropped.
// With no sink added, lines go to stderr.
class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(const std::exception& exception);
  static void LogException(std::exception_ptr exception);
  static void Write(LogLevel level, std::string_view message);

  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();

  // The sink must stay alive until it is removed.
  static void AddSink(ILogSink* sink);
  static void RemoveSink(ILogSink* sink);
};

}  // namespace tovak::engine
