#pragma once
// AnalyticEvents: the provider that turns each analytics call into an event or a user property of the
// analytics SDK, or a line of the crash reporter. Records wait in a queue of at most 100 (the oldest go
// first) until the online services' dependency check reports them available; from then on the backlog and
// every later record are delivered at once, in the order they were logged. When the services are not
// available, nothing leaves the device for the rest of the run.
//
// The SDKs are the installed default instances (sdk::analytics::AnalyticsService, sdk::crash::CrashReporter),
// looked up at each delivery. A failing SDK call throws to the caller; that record is gone and the rest
// of the queue waits for the next delivery. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/task.h"
#include "game/foundation/collections/fixed_sized_queue.h"
#include "game/services/analytic_interface.h"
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
  // Delivers the queue, oldest first.
  void ProcessEvents();

  bool IsReadyToSend() const { return state_->isReadyToSend; }
  size_t QueuedCount() const { return state_->queue.Count(); }

  void StoreOpen(StorePaths path) override;
  void LogStartCheckout(double price, std::string_view currencyCode, std::string_view productId,
                        StorePaths path) override;
  void LogPurchase(std::string_view productId, double price, std::string_view currencyCode, std::string_view orderId,
                   std::string_view receipt, bool isProduction, StorePaths path) override;
  void SetPushToken(std::string_view pushToken) override;
  void WatchRewardedVideoClicked(std::string_view place) override;
  void RewardedVideoShowComplete(std::string_view place, std::string_view status) override;
  void ShowInterstitial(std::string_view place) override;
  void InterstitialShowComplete(std::string_view status) override;
  void BannerLoadComplete(std::string_view place, std::string_view status) override;
  void AdMedianInitialize(std::string_view state) override;
  void OnBannerClicked(std::string_view adUnitId) override;
  void OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) override;
  void LevelUp(int32_t level) override;
  void SetAttributes(std::string_view campaignName, std::string_view campaignNetwork,
                     std::string_view adGroup) override;
  void Rate(bool isRated) override;
  void RateUsShowed() override;
  void BalanceUpdate(int64_t value) override;
  void InsufficientBalance() override;
  void FortuneWheelRewardClaimed(std::string_view wheelType, bool rewarded) override;
  void LuckyChestRewardClaimed(bool rewarded) override;
  void Log(std::string_view message) override;
  void BalanceChange(int64_t changeAmount, std::string_view currencyType, std::string_view place) override;
  void GameFinish(int64_t betAmount, bool isRewarded, int64_t rewardAmount, int32_t riskIndex, int32_t boardIndex,
                  float multiplier, int32_t segment) override;
  void RegisterButtonEvent(std::string_view buttonPlace, std::string_view buttonType) override;
  void LoginCompleted(std::string_view authType, std::string_view path, std::string_view state) override;
  void CharacterChanged(int32_t characterIndex) override;
  void MenuOpened(std::string_view menuName, bool byUserClick) override;

 private:
  // Shared with the start-up task, which may finish after the provider is gone.
  struct State {
    FixedSizedQueue<EventRecord> queue{QueueLimit};
    bool isReadyToSend = false;
  };

  static engine::Task<void> Start(std::weak_ptr<State> weak, DependencyCheck check);
  static void Process(State& state);
  static void Deliver(const EventRecord& record);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  DependencyCheck check_;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
