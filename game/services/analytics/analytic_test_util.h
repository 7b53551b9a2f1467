/*
 * Gives a test fixture the three SDK services installed as process-wide defaults, and puts the
 * shared state back both before and after the test. Nothing here creates the facade, so a test may
 * still swap a service before its first Instance(). Tests act through the facade or the helper and
 * then read the sinks.
 */
#pragma once
// Analytics over in-memory stand-ins: the analytics SDK, the crash reporter and the attribution SDK each
// write to their own MemorySink; the facade, the dependency check and the logger's hooks start afresh.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/events/event_bus.h"
#include "game/services/analytics/analytic_attribution.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/common/online_services_initializer.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/analytics_test_util.h"
#include "sdk/attribution/attribution_service.h"
#include "sdk/crash/crash_reporter.h"
#include "sdk/remoteconfig/online_services_sdk.h"

namespace tovak::game::testing {

using sdk::analytics::MemorySink;
using sdk::analytics::Record;

class AnalyticsStandIns {
 protected:
  // Starts with Reset(), so a facade left from an earlier test is gone before the new services are
  // installed. The sinks already exist at this point, as member initializers run before the
  // constructor body.
  AnalyticsStandIns() {
    Bootstrapper::Initialize();
    Reset();
    analytics = std::make_shared<sdk::analytics::AnalyticsService>(analyticsSink);
    crash = std::make_shared<sdk::crash::CrashReporter>(crashSink);
    attribution = std::make_shared<sdk::attribution::AttributionService>(attributionSink);
    sdk::analytics::AnalyticsService::SetDefaultInstance(analytics);
    sdk::crash::CrashReporter::SetDefaultInstance(crash);
    sdk::attribution::AttributionService::SetDefaultInstance(attribution);
    // The second value comes back as the event name of attribution purchase records, which tests
    // compare against.
    AnalyticAttribution::SetConfigs({"app-token", "purchase-token"});
  }
  ~AnalyticsStandIns() {
    // Drops the facade and its providers while the services are still installed as defaults.
    Reset();
    sdk::analytics::AnalyticsService::SetDefaultInstance(nullptr);
    sdk::crash::CrashReporter::SetDefaultInstance(nullptr);
    sdk::attribution::AttributionService::SetDefaultInstance(nullptr);
    AnalyticAttribution::SetConfigs({});
  }

  static void Reset() {
    AnalyticFactory::ResetForTests();
    OnlineServicesInitializer::ResetForTests();
    sdk::remoteconfig::OnlineServicesSdk::ResetForTests();
    Logger::ResetForTests();
    // The bus is shared by the whole process, so handlers left by one test would otherwise run in
    // the next.
    EventBus::ClearAllSubscribersForTests();
  }

  // Each record as its compact text, oldest first.
  static std::vector<std::string> Lines(const MemorySink& sink) { return sdk::analytics::testing::RecordLines(sink); }
  // The attribution records after its start record.
  std::vector<std::string> AttributionLines() const {
    std::vector<std::string> lines = Lines(*attributionSink);
    // Removes the front line only if it is the start record: start plus purchase gives one line,
    // and an empty sink stays empty.
    if (!lines.empty() && lines.front().starts_with(R"({"start")")) lines.erase(lines.begin());
    return lines;
  }

  std::shared_ptr<MemorySink> analyticsSink = std::make_shared<MemorySink>();
  std::shared_ptr<MemorySink> crashSink = std::make_shared<MemorySink>();
  std::shared_ptr<MemorySink> attributionSink = std::make_shared<MemorySink>();
  std::shared_ptr<sdk::analytics::AnalyticsService> analytics;
  std::shared_ptr<sdk::crash::CrashReporter> crash;
  std::shared_ptr<sdk::attribution::AttributionService> attribution;
};

class AnalyticsTest : public ::testing::Test, protected AnalyticsStandIns {};

}  // namespace tovak::game::testing
