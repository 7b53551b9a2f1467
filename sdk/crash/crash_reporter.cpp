/*
 * Writes each report as one JSON record through writer_. BeginCall comes first in every reporting
 * call, so a scripted failure throws before the record is written. The class holds nothing but the
 * writer, so a user id or custom key is a record of its own and is not added to later ones.
 */
#include "sdk/crash/crash_reporter.h"

#include <string>
#include <typeinfo>

#include "engine/core/type_name.h"
#include "sdk/common/default_instance.h"

namespace tovak::sdk::crash {

CrashReporter::CrashReporter(std::shared_ptr<RecordSink> sink) : writer_("crash", std::move(sink)) {}

std::shared_ptr<CrashReporter> CrashReporter::DefaultInstance() {
  return sdk::DefaultInstance<CrashReporter>::Get(
      [] { return std::make_shared<CrashReporter>(std::make_shared<analytics::MemorySink>()); });
}

void CrashReporter::SetDefaultInstance(std::shared_ptr<CrashReporter> reporter) {
  sdk::DefaultInstance<CrashReporter>::Set(std::move(reporter));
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
  // typeid on a reference to a polymorphic type gives the dynamic type: a std::out_of_range passed
  // as std::exception is recorded under its own name.
  writer_.Write(Record{{"exception", engine::FullTypeName(typeid(exception))}, {"message", exception.what()}});
}

}  // namespace tovak::sdk::crash
