/*
 * Turns analytics calls into records and passes them to the writer. Each call announces itself to
 * the writer before anything else, even before its name is checked, then fills the shared
 * `record_` and writes it. Because that record is reused, it must be cleared first, or fields of
 * the previous call would remain.
 */
#include "sdk/analytics/analytics_service.h"

#include "sdk/common/default_instance.h"

namespace tovak::sdk::analytics {

AnalyticsService::AnalyticsService(std::shared_ptr<RecordSink> sink) : writer_("analytics", std::move(sink)) {}

std::shared_ptr<AnalyticsService> AnalyticsService::DefaultInstance() {
  return sdk::DefaultInstance<AnalyticsService>::Get(
      [] { return std::make_shared<AnalyticsService>(std::make_shared<MemorySink>()); });
}

void AnalyticsService::SetDefaultInstance(std::shared_ptr<AnalyticsService> service) {
  sdk::DefaultInstance<AnalyticsService>::Set(std::move(service));
}

void AnalyticsService::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  writer_.BeginCall();
  if (name.empty()) {
    writer_.LogError("an event without a name is dropped");
    return;
  }
  record_.Clear();
  record_.AddText("event", name);
  record_.BeginObject("params");
  for (const Parameter& parameter : parameters) {
    if (const auto* text = std::get_if<std::string>(&parameter.value)) {
      record_.AddText(parameter.name, *text);
    } else if (const auto* whole = std::get_if<int64_t>(&parameter.value)) {
      record_.AddInteger(parameter.name, *whole);
    } else {
      // Reached for doubles only, as the other two alternatives are tested above. A new
      // alternative in `ParameterValue` would make `std::get` throw here.
      record_.AddReal(parameter.name, std::get<double>(parameter.value));
    }
  }
  record_.EndObject();
  writer_.Write(record_);
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  writer_.BeginCall();
  if (name.empty()) {
    writer_.LogError("a user property without a name is dropped");
    return;
  }
  record_.Clear();
  record_.AddText("user_property", name);
  record_.AddText("value", value);
  writer_.Write(record_);
}

// Unlike a missing name, an empty id is not dropped but written as a record.
void AnalyticsService::SetUserId(std::string_view userId) {
  writer_.BeginCall();
  record_.Clear();
  record_.AddText("user_id", userId);
  writer_.Write(record_);
}

}  // namespace tovak::sdk::analytics
