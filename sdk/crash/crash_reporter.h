#pragma once
// CrashReporter: the stand-in of the crash reporter. Log lines, the user id, custom keys and non-fatal
// exceptions become records of its sink (the analytics family's RecordSink):
//
//   {"log":"IAP: purchase failed"}
//   {"user_id":"p-1"}
//   {"custom_key":"build","value":"42"}
//   {"exception":"std::runtime_error","message":"First LoadStore"}
//
// Tests make calls fail with FailNextCalls. Every function is safe from any thread.

#include <exception>
#include <memory>
#include <string_view>

#include "sdk/analytics/record_sink.h"

namespace tovak::sdk::crash {

using analytics::Record;
using analytics::RecordSink;

class CrashReporter {
 public:
  // A null sink keeps nothing.
  explicit CrashReporter(std::shared_ptr<RecordSink> sink);

  // The instance the game uses. Without one installed, the first call makes one over a MemorySink.
  static std::shared_ptr<CrashReporter> DefaultInstance();
  // nullptr removes it.
  static void SetDefaultInstance(std::shared_ptr<CrashReporter> reporter);

  // Each throws std::runtime_error while a scripted failure remains.
  void Log(std::string_view message);
  void SetUserId(std::string_view userId);
  void SetCustomKey(std::string_view key, std::string_view value);
  // Records the exception by its type's readable name and its message.
  void RecordException(const std::exception& exception);

  // The next `count` calls fail.
  void FailNextCalls(int count) { writer_.FailNextCalls(count); }
  const std::shared_ptr<RecordSink>& Sink() const { return writer_.Sink(); }

 private:
  analytics::RecordWriter writer_;
};

}  // namespace tovak::sdk::crash
