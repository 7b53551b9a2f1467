#pragma once
// AttributionService: the stand-in of the attribution SDK. It is started once with a configuration, then
// tracks events (with revenue and a transaction id), ad-revenue records and the push token; each becomes a
// record of its sink (the analytics family's RecordSink):
//
//   {"start":{"app_token":"abc","environment":"production",...}}
//   {"event":"tok123","revenue":1.99,"currency":"USD","transaction_id":"Xk2..."}
//   {"ad_revenue":"tovak_ads","revenue":0.002,"currency":"USD","network":"...","ad_unit":"...","placement":"..."}
//   {"push_token":"..."}
//   {"attribution":{"campaign":"...","network":"...","adgroup":"..."}}   (or null)
//
// A start without an app token is refused with an error line; until a start succeeds every tracking call is
// dropped with a warning. The attribution arrives only when ReportAttribution is called (by tests, or by
// the app), never inside Start. Tests make calls fail with FailNextCalls. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/record_sink.h"

namespace tovak::sdk::attribution {

using analytics::Record;
using analytics::RecordSink;

// The SDK's identifier of our ad-mediation SDK as an ad-revenue source.
inline constexpr std::string_view kAdRevenueSourceTovakAds = "tovak_ads";

enum class Environment { Sandbox, Production };
enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

std::string_view EnvironmentName(Environment environment);  // "sandbox", "production"
std::string_view LogLevelName(LogLevel level);              // "verbose", ... "suppress"

// Where the install came from, as the SDK reports it.
struct Attribution {
  std::string campaign;
  std::string network;
  std::string adgroup;
};

struct Config {
  std::string appToken;
  Environment environment = Environment::Sandbox;
  LogLevel logLevel = LogLevel::Info;
  bool sendInBackground = false;
  bool launchDeferredDeeplink = true;
  bool readAdvertisingId = false;
  bool adServicesAttribution = false;
  // Called with the attribution, or nullptr when the SDK has none to give.
  std::function<void(const Attribution*)> attributionChanged;
};

struct Event {
  std::string token;
  std::optional<double> revenue;
  std::string currency;
  std::string transactionId;
};

struct AdRevenue {
  std::string source;
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string adUnit;
  std::string placement;
};

class AttributionService {
 public:
  // A null sink keeps nothing.
  explicit AttributionService(std::shared_ptr<RecordSink> sink);

  // The instance the game uses. Without one installed, the first call makes one over a MemorySink.
  static std::shared_ptr<AttributionService> DefaultInstance();
  // nullptr removes it.
  static void SetDefaultInstance(std::shared_ptr<AttributionService> service);

  // Each throws std::runtime_error while a scripted failure remains. A second start is ignored with a
  // warning.
  void Start(Config config);
  // An event without a token is dropped with an error line.
  void TrackEvent(const Event& event);
  void TrackAdRevenue(const AdRevenue& adRevenue);
  void SetPushToken(std::string_view pushToken);

  bool IsStarted() const { return started_; }
  // The configuration of the start; nullptr before it.
  const Config* StartedConfig() const { return started_ ? &config_ : nullptr; }

  // Hands the attribution (nullptr: none) to the started configuration's callback; nothing before a start.
  void ReportAttribution(const Attribution* attribution);

  // The next `count` calls fail.
  void FailNextCalls(int count) { writer_.FailNextCalls(count); }
  const std::shared_ptr<RecordSink>& Sink() const { return writer_.Sink(); }

 private:
  bool CheckStarted(std::string_view what);

  analytics::RecordWriter writer_;
  Config config_;
  bool started_ = false;
};

}  // namespace tovak::sdk::attribution
