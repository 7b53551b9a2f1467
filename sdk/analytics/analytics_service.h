#pragma once
// AnalyticsService: the stand-in of the analytics SDK. Events with their parameters, user properties and
// the user id become records of its sink:
//
//   {"event":"store_open","params":{"path":"game_table"}}
//   {"user_property":"balance","value":"150"}
//   {"user_id":"p-1"}
//
// An event or property without a name is dropped with an error line, as the SDK refuses it. Tests make
// calls fail with FailNextCalls. Main thread only: each call builds its record in the service's reused
// FlatRecord, so a call allocates nothing once warm beyond what its sink keeps.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sdk/analytics/flat_record.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::sdk::analytics {

// The SDK's own names of the events and parameters it knows.
namespace StandardEvents {
inline constexpr std::string_view Purchase = "purchase";
inline constexpr std::string_view AdImpression = "ad_impression";
inline constexpr std::string_view LevelUp = "level_up";
inline constexpr std::string_view EarnVirtualCurrency = "earn_virtual_currency";
inline constexpr std::string_view SpendVirtualCurrency = "spend_virtual_currency";
}  // namespace StandardEvents
namespace StandardParameters {
inline constexpr std::string_view Level = "level";
}  // namespace StandardParameters

// A parameter's value: a text, a 64-bit integer or a double.
using ParameterValue = std::variant<std::string, int64_t, double>;

struct Parameter {
  std::string name;
  ParameterValue value;
  friend bool operator==(const Parameter&, const Parameter&) = default;
};

class AnalyticsService {
 public:
  // A null sink keeps nothing.
  explicit AnalyticsService(std::shared_ptr<RecordSink> sink);

  // The instance the game uses. Without one installed, the first call makes one over a MemorySink.
  static std::shared_ptr<AnalyticsService> DefaultInstance();
  // nullptr removes it.
  static void SetDefaultInstance(std::shared_ptr<AnalyticsService> service);

  // Each throws std::runtime_error while a scripted failure remains.
  void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {});
  void SetUserProperty(std::string_view name, std::string_view value);
  void SetUserId(std::string_view userId);

  // The next `count` calls fail.
  void FailNextCalls(int count) { writer_.FailNextCalls(count); }
  const std::shared_ptr<RecordSink>& Sink() const { return writer_.Sink(); }

 private:
  RecordWriter writer_;
  FlatRecord record_;
};

}  // namespace tovak::sdk::analytics
