/*
 * Start-up runs as a coroutine begun by the first Instance(); after that the helper acts on
 * service callbacks. A received token passes through OnTokenReceived to SetPushToken, which renews
 * the stored time that decides, at the next start, whether to ask for permission.
 */
#include "game/services/push/push_notification_helper.h"

#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/text/date_utils.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/common/online_services_initializer.h"

namespace tovak::game {

using sdk::push::PushService;

PushNotificationHelper& PushNotificationHelper::Instance() {
  if (!instance_) {
    // NOTE: made in two steps so that a re-entrant Instance() from Initialize sees the instance.
    instance_.reset(new PushNotificationHelper());
    // The need to ask is decided here, before Initialize subscribes to the tokens that would renew
    // the stored time.
    instance_->initialization_ = instance_->Initialize(instance_->IsUpdateRequiredForPushToken());
  }
  return *instance_;
}

PushNotificationHelper::PushNotificationHelper() = default;

void PushNotificationHelper::ResetForTests() { instance_.reset(); }

bool PushNotificationHelper::IsUpdateRequiredForPushToken() {
  // The comparison is strict: a token exactly seven days old still passes, and one tick more makes
  // it old. With no time stored the sum is just OneWeekTicks, far in the past, so the answer is
  // true.
  return LastPushTokenUpdate() + OneWeekTicks < DateUtils::CurrentUTCTimeToTicks() || PushToken().empty();
}

int64_t PushNotificationHelper::LastPushTokenUpdate() {
  if (last_push_token_update_ <= 0) last_push_token_update_ = PrefsUtils::GetValue<int64_t>(kLastPushTokenUpdateKey, 0);
  return last_push_token_update_;
}

void PushNotificationHelper::SetLastPushTokenUpdate(int64_t ticks) {
  last_push_token_update_ = ticks;
  PrefsUtils::SetValue(kLastPushTokenUpdateKey, ticks);
}

std::string PushNotificationHelper::PushToken() const { return PrefsUtils::GetValue<std::string>(kPushTokenKey, ""); }

void PushNotificationHelper::SetPushToken(const std::string& value) {
  if (value.empty()) return;
  // Stamped before the comparison, so receiving an unchanged token also counts as a renewal and
  // puts off the next permission request.
  SetLastPushTokenUpdate(DateUtils::CurrentUTCTimeToTicks());
  if (value == PushToken()) return;
  PrefsUtils::SetValue(kPushTokenKey, value);
  AnalyticFactory::Instance().Report(analytics::SetPushToken{value});
}

engine::Task<void> PushNotificationHelper::Initialize(bool isUpdateRequiredForPushToken) {
  auto check = OnlineServicesInitializer::CheckAndFixDependenciesAsync();
  const sdk::remoteconfig::DependencyStatus status = co_await check;
  // This ends the task normally, whereas a permission request that fails throws out of its
  // co_await and leaves the task faulted. Either way the subscriptions below are not reached.
  if (status != sdk::remoteconfig::DependencyStatus::Available) co_return;
  const std::shared_ptr<PushService> service = PushService::DefaultInstance();
  if (isUpdateRequiredForPushToken) {
    auto permission = service->RequestPermissionAsync();
    co_await permission;
  }
  subscriptions_.Add(service->SubscribeTokenReceived({this, &PushNotificationHelper::OnTokenReceived}));
  subscriptions_.Add(service->SubscribeMessageReceived({this, &PushNotificationHelper::OnMessageReceived}));
}

void PushNotificationHelper::OnTokenReceived(const sdk::push::TokenReceivedEventArgs& notification) {
  SetPushToken(notification.Token);
}

void PushNotificationHelper::OnMessageReceived(const sdk::push::MessageReceivedEventArgs& /*notification*/) {}

}  // namespace tovak::game
