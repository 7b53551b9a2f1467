#include "sdk/crash/crash_reporter.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>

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

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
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
  writer_.Write(Record{{"exception", TypeName(typeid(exception))}, {"message", exception.what()}});
}

}  // namespace tovak::sdk::crash
