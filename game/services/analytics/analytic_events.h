#pragma once
// AnalyticEvents: the provider that turns each analytics operation into an event or a user property of the
// analytics SDK, or a line of the crash reporter. Records wait in a queue of at most 100 (the oldest go
// first) until the online services' dependency check reports them available; from then on the backlog and
// every later record are delivered at once, in the order they were logged. When the services are not
// available, nothing leaves the device for the rest of the run.
//
// The SDKs are the installed default instances (sdk::analytics::AnalyticsService, sdk::crash::CrashReporter),
// looked up at each delivery. A failing SDK call throws to the caller; that record is gone and the rest
// of the queue waits for the next delivery. Main thread only.
//
// The queue's records are slots that are written in place and keep their buffers (a slot holds one
// record of each kind): once warm, an event of short names and texts (a landing's game finish) is queued
// and delivered without a fresh allocation, the analytics stand-in's record included.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/task.h"
#include "game/services/analytics/analytic_interface.h"
#include "game/services/analytics/analytic_record_queue.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/remoteconfig/online_services_sdk.h"

namespace tovak::game {

class AnalyticEvents final : public IAnalytic {
 public:
  using Parameter = sdk::analytics::Parameter;
  using DependencyCheck = std::function<engine::Task<sdk::remoteconfig::DependencyStatus>()>;

  static constexpr int32_t QueueLimit = 100;

  struct BaseEventData {
    std::string name;
  };
  // An analytics event.
  struct EventDataWitParam : BaseEventData {
    std::vector<Parameter> parameters;
  };
  // An analytics user property.
  struct EventDataWithProperty : BaseEventData {
    std::string value;
  };
  // A crash-reporter action chosen by the name: "set_user_id" (a text), "log" (a text), "custom_key" (a
  // list of two texts); any other name, or a value of another kind, is dropped.
  struct EventDataWitValue : BaseEventData {
    nlohmann::json value;
  };
  using EventRecord = std::variant<EventDataWitParam, EventDataWithProperty, EventDataWitValue>;
  // A parameter given by view; the queued record copies it into its own reused buffers.
  struct ParameterView {
    std::string_view name;
    std::variant<std::string_view, int64_t, double> value;
  };

  // Starts Initialize() without awaiting it. The check defaults to the shared one of the online services.
  explicit AnalyticEvents(DependencyCheck dependencyCheck = {});

  // Awaits the dependency check; when the services are available, becomes ready and delivers the backlog.
  // A failing check ends it quietly. Safe to outlive the provider.
  engine::Task<void> Initialize();

  void LogEventWithParam(std::string name, std::vector<Parameter> parameters);
  void LogEventWithProperty(std::string property, std::string value);
  void LogEventWithValue(std::string name, nlohmann::json value);
  // Queues the record (dropping the oldest at the limit) and, when ready, delivers the queue.
  void LogEvent(EventRecord record);
  // As LogEventWithParam and LogEventWithProperty, written into the queue's reused slot.
  void QueueEvent(std::string_view name, std::initializer_list<ParameterView> parameters);
  void QueueProperty(std::string_view property, std::string_view value);
  // As LogEventWithValue with a text, written into the queue's reused slot.
  void QueueTextValue(std::string_view name, std::string_view text);
  // Delivers the queue, oldest first.
  void ProcessEvents();

  bool IsReadyToSend() const { return state_->isReadyToSend; }
  size_t QueuedCount() const { return state_->queue.Count(); }

  // Queues the event's records: an analytics event, user properties or a crash-log line.
  void Report(const analytics::Event& event) override;

 private:
  // A queue slot: a record of each kind, one of them held, so that a slot keeps every kind's buffers
  // whichever kind it holds next.
  struct RecordSlot {
    enum class Kind : uint8_t { Event, Property, Value };
    Kind kind = Kind::Event;
    EventDataWitParam event;
    EventDataWithProperty property;
    EventDataWitValue value;

    // The record of kind R, now the one held.
    template <class R>
    R& Hold() {
      if constexpr (std::is_same_v<R, EventDataWitParam>) {
        kind = Kind::Event;
        return event;
      } else if constexpr (std::is_same_v<R, EventDataWithProperty>) {
        kind = Kind::Property;
        return property;
      } else {
        kind = Kind::Value;
        return value;
      }
    }
  };
  // Shared with the start-up task, which may finish after the provider is gone.
  struct State {
    AnalyticRecordQueue<RecordSlot> queue{QueueLimit};
    // The record being delivered; its buffers go back to the ring with the next one taken out.
    RecordSlot delivering;
    bool isDelivering = false;
    bool isReadyToSend = false;
  };

  static engine::Task<void> Start(std::weak_ptr<State> weak, DependencyCheck check);
  static void Process(State& state);
  static void Deliver(const RecordSlot& record);
  void Queued();

  std::shared_ptr<State> state_ = std::make_shared<State>();
  DependencyCheck check_;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
