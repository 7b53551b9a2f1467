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
  Record params = Record::object();
  for (const Parameter& parameter : parameters) {
    std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
  }
  writer_.Write(Record{{"event", name}, {"params", std::move(params)}});
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  writer_.BeginCall();
  if (name.empty()) {
    writer_.LogError("a user property without a name is dropped");
    return;
  }
  writer_.Write(Record{{"user_property", name}, {"value", value}});
}

void AnalyticsService::SetUserId(std::string_view userId) {
  writer_.BeginCall();
  writer_.Write(Record{{"user_id", userId}});
}

}  // namespace tovak::sdk::analytics
