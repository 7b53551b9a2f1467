#include "sdk/crash/crash_reporter.h"

#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/type_name.h"

namespace tovak::sdk::crash {
namespace {

struct DefaultSlot {
  std::mutex mutex;
  std::shared_ptr<CrashReporter> reporter;
};

DefaultSlot& Default() {
  static DefaultSlot slot;
  return slot;
}


}  // namespace

CrashReporter::CrashReporter(std::shared_ptr<RecordSink> sink) : writer_("crash", std::move(sink)) {}

std::shared_ptr<CrashReporter> CrashReporter::DefaultInstance() {
  DefaultSlot& slot = Default();
  std::lock_guard lock(slot.mutex);
  if (!slot.reporter) slot.reporter = std::make_shared<CrashReporter>(std::make_shared<analytics::MemorySink>());
  return slot.reporter;
}

void CrashReporter::SetDefaultInstance(std::shared_ptr<CrashReporter> reporter) {
  DefaultSlot& slot = Default();
  std::lock_guard lock(slot.mutex);
  slot.reporter = std::move(reporter);
}

void CrashReporter::Log(std::string_view message) {
  writer_.BeginCall();
  writer_.Write(Record{{"log", message}});
}

void CrashReporter::SetUserId(std::string_view userId) {
  writer_.BeginCall();
  writer_.Write(Record{{"user_id", userId}});
}

void CrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  writer_.BeginCall();
  writer_.Write(Record{{"custom_key", key}, {"value", value}});
}

void CrashReporter::RecordException(const std::exception& exception) {
  writer_.BeginCall();
  writer_.Write(Record{{"exception", engine::FullTypeName(typeid(exception))}, {"message", exception.what()}});
}

}  // namespace tovak::sdk::crash
