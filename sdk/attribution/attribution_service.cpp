/*
 * Turns calls on the service into JSON records written through writer_, gated by one start. Start
 * stores the configuration and sets started_; the tracking calls first pass BeginCall, where a
 * scripted failure is thrown, and then CheckStarted, so before a start they leave a warning and no
 * record. ReportAttribution skips both steps, writes its record and then calls the callback held
 * in config_. DefaultInstance and SetDefaultInstance work on one process-wide slot, so callers
 * share the service.
 */
#include "sdk/attribution/attribution_service.h"

#include <string>

#include "sdk/common/default_instance.h"

namespace tovak::sdk::attribution {

std::string_view EnvironmentName(Environment environment) {
  return environment == Environment::Production ? "production" : "sandbox";
}

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Verbose: return "verbose";
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    case LogLevel::Assert: return "assert";
    case LogLevel::Suppress: return "suppress";
  }
  // Reached only by a value outside the enumerators; it falls back to the level a default Config
  // has.
  return "info";
}

AttributionService::AttributionService(std::shared_ptr<RecordSink> sink) : writer_("attribution", std::move(sink)) {}

std::shared_ptr<AttributionService> AttributionService::DefaultInstance() {
  return sdk::DefaultInstance<AttributionService>::Get(
      [] { return std::make_shared<AttributionService>(std::make_shared<analytics::MemorySink>()); });
}

void AttributionService::SetDefaultInstance(std::shared_ptr<AttributionService> service) {
  sdk::DefaultInstance<AttributionService>::Set(std::move(service));
}

void AttributionService::Start(Config config) {
  writer_.BeginCall();
  // The first configuration stays in force, its callback included; the later one is discarded
  // without a record.
  if (started_) {
    writer_.LogWarning("already started: the second start is ignored");
    return;
  }
  // started_ stays false here, so a later start with a token can still succeed.
  if (config.appToken.empty()) {
    writer_.LogError("no app token: not started");
    return;
  }
  // The record below reads config_, since the argument has been moved from.
  config_ = std::move(config);
  started_ = true;
  writer_.Write(Record{{"start",
                        {{"app_token", config_.appToken},
                         {"environment", EnvironmentName(config_.environment)},
                         {"log_level", LogLevelName(config_.logLevel)},
                         {"send_in_background", config_.sendInBackground},
                         {"launch_deferred_deeplink", config_.launchDeferredDeeplink},
                         {"read_advertising_id", config_.readAdvertisingId},
                         {"ad_services_attribution", config_.adServicesAttribution}}}});
}

bool AttributionService::CheckStarted(std::string_view what) {
  if (started_) return true;
  writer_.LogWarning("not started: " + std::string(what) + " dropped");
  return false;
}

void AttributionService::TrackEvent(const Event& event) {
  writer_.BeginCall();
  if (!CheckStarted("event")) return;
  if (event.token.empty()) {
    writer_.LogError("an event without a token is dropped");
    return;
  }
  Record record{{"event", event.token}};
  // A revenue of 0 is still written when it is set; without a revenue the currency is left out
  // even if it has a text.
  if (event.revenue) {
    record["revenue"] = *event.revenue;
    record["currency"] = event.currency;
  }
  if (!event.transactionId.empty()) record["transaction_id"] = event.transactionId;
  writer_.Write(record);
}

void AttributionService::TrackAdRevenue(const AdRevenue& adRevenue) {
  writer_.BeginCall();
  if (!CheckStarted("ad revenue")) return;
  writer_.Write(Record{{"ad_revenue", adRevenue.source},
                       {"revenue", adRevenue.revenue},
                       {"currency", adRevenue.currency},
                       {"network", adRevenue.network},
                       {"ad_unit", adRevenue.adUnit},
                       {"placement", adRevenue.placement}});
}

void AttributionService::SetPushToken(std::string_view pushToken) {
  writer_.BeginCall();
  if (!CheckStarted("push token")) return;
  writer_.Write(Record{{"push_token", pushToken}});
}

void AttributionService::ReportAttribution(const Attribution* attribution) {
  // Returns without a warning, unlike the tracking calls.
  if (!started_) return;
  // Written before the callback runs, so the record does not depend on what the callback does.
  writer_.Write(attribution ? Record{{"attribution",
                                      {{"campaign", attribution->campaign},
                                       {"network", attribution->network},
                                       {"adgroup", attribution->adgroup}}}}
                            : Record{{"attribution", nullptr}});
  // NOTE: copied, because the callback may drop the last reference to this service.
  const auto callback = config_.attributionChanged;
  // An empty std::function would throw when called, hence the test. nullptr is passed on, so the
  // callback must check its argument.
  if (callback) callback(attribution);
}

}  // namespace tovak::sdk::attribution
