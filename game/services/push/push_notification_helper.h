#pragma once
// PushNotificationHelper: keeps the device's push-messaging token. When it is made it waits for the
// online services' dependency check, asks the player for the notification permission when the stored
// token is missing or older than a week, then listens to the push service: every token is time-stamped
// ("pnlt", UTC ticks) and stored ("pt"), and a token that differs from the stored one goes to analytics.
// Push messages are received and ignored.
//
// One instance per process, made on the first Instance() (the application root reads it at start-up).
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/async/task.h"
#include "engine/core/subscription.h"
#include "sdk/push/push_service.h"

namespace tovak::game {

class PushNotificationHelper {
 public:
  // Seven days in 100-nanosecond ticks: the age after which the stored token counts as old.
  static constexpr int64_t OneWeekTicks = 6'048'000'000'000;
  static constexpr std::string_view kPushTokenKey = "pt";
  static constexpr std::string_view kLastPushTokenUpdateKey = "pnlt";

  // Made on first use; its constructor starts Initialize(IsUpdateRequiredForPushToken()) without waiting.
  static PushNotificationHelper& Instance();
  // Does nothing: calling it on Instance() makes the helper.
  void Touch() {}

  // The last token is older than OneWeekTicks, or no token is stored.
  bool IsUpdateRequiredForPushToken();
  // UTC ticks of the last token received; read from "pnlt" while the cached value is 0 or less.
  int64_t LastPushTokenUpdate();
  // Caches and stores "pnlt".
  void SetLastPushTokenUpdate(int64_t ticks);
  // The stored "pt"; empty when absent.
  std::string PushToken() const;
  // An empty value changes nothing. Otherwise stamps "pnlt" with now and, when the value differs from the
  // stored token, stores it and hands it to the analytics facade.
  void SetPushToken(const std::string& value);

  // The start-up steps; a failed check or a failing permission request ends it without listening.
  engine::Task<void> Initialize(bool isUpdateRequiredForPushToken);
  const engine::Task<void>& Initialization() const { return initialization_; }
  bool IsListening() const { return subscriptions_.Count() > 0; }

  void OnTokenReceived(const sdk::push::TokenReceivedEventArgs& notification);
  void OnMessageReceived(const sdk::push::MessageReceivedEventArgs& notification);

  // Drops the instance and its subscriptions; the next Instance() makes a new one.
  static void ResetForTests();

  PushNotificationHelper(const PushNotificationHelper&) = delete;
  PushNotificationHelper& operator=(const PushNotificationHelper&) = delete;

 private:
  PushNotificationHelper();

  static inline std::unique_ptr<PushNotificationHelper> instance_;
  int64_t last_push_token_update_ = 0;
  engine::SubscriptionSet subscriptions_;
  engine::Task<void> initialization_;
};

}  // namespace tovak::game
