/*
 * Answers permission requests, keeps the device token and hands tokens and messages to
 * subscribers, recording them through one writer. Setting or refreshing the token delivers it at
 * once, while a new subscription schedules the same delivery for the next frame. One flag guards
 * that schedule, so subscriptions made in the same frame share a single delivery.
 */
#include "sdk/push/push_service.h"

#include <stdexcept>

#include "engine/async/awaitables.h"
#include "sdk/common/default_instance.h"

namespace tovak::sdk::push {
namespace {

// Takes the action by value, so the coroutine keeps its own copy after the caller's temporary is
// gone.
engine::Task<void> AfterOneFrame(std::function<void()> action) {
  auto frame = engine::NextFrame();
  co_await frame;
  action();
}

}  // namespace

PushService::PushService(std::shared_ptr<analytics::RecordSink> sink) : writer_("push", std::move(sink)) {}

std::shared_ptr<PushService> PushService::Create(std::shared_ptr<analytics::RecordSink> sink) {
  return std::shared_ptr<PushService>(new PushService(std::move(sink)));
}

std::shared_ptr<PushService> PushService::DefaultInstance() {
  return sdk::DefaultInstance<PushService>::Get([] { return Create(std::make_shared<analytics::MemorySink>()); });
}

void PushService::SetDefaultInstance(std::shared_ptr<PushService> service) {
  sdk::DefaultInstance<PushService>::Set(std::move(service));
}

engine::Task<bool> PushService::RequestPermissionAsync() {
  ++permission_requests_;
  const bool fail = permission_failures_ > 0;
  if (fail) --permission_failures_;
  // Failure and answer are both fixed before the wait, so a setter called meanwhile affects only
  // later requests.
  const bool answer = permission_answer_;
  auto frame = engine::NextFrame();
  co_await frame;
  if (fail) throw std::runtime_error("push permission request failed");
  writer_.Write(analytics::Record{{"push_permission_request", answer}});
  co_return answer;
}

engine::Subscription PushService::SubscribeTokenReceived(TokenReceivedEvent::Handler handler) {
  engine::Subscription subscription = token_received_.Subscribe(std::move(handler));
  if (subscription.Active() && !token_.empty() && !delivery_scheduled_) {
    delivery_scheduled_ = true;
    AfterOneFrame([this] {
      // Cleared before delivering, so a handler that subscribes during the delivery can schedule
      // another.
      delivery_scheduled_ = false;
      // Reads the token at this point, so one set since the subscription is the one delivered.
      DeliverToken();
    }).ForgetOwnedBy(tasks_);
  }
  return subscription;
}

engine::Subscription PushService::SubscribeMessageReceived(MessageReceivedEvent::Handler handler) {
  return message_received_.Subscribe(std::move(handler));
}

void PushService::SetToken(std::string token) {
  token_ = std::move(token);
  DeliverToken();
}

void PushService::RefreshToken() { DeliverToken(); }

void PushService::DeliverToken() {
  if (token_received_.Empty()) return;
  writer_.Write(analytics::Record{{"push_token", token_}});
  token_received_.Invoke(TokenReceivedEventArgs{token_});
}

void PushService::DeliverMessage(PushMessage message) {
  analytics::Record data = analytics::Record::object();
  // Starts from an object, so a message without Data still records an empty one.
  for (const auto& [key, value] : message.Data) data[key] = value;
  writer_.Write(analytics::Record{{"push_message",
                                   {{"from", message.From},
                                    {"id", message.MessageId},
                                    {"title", message.Title},
                                    {"body", message.Body},
                                    {"data", data}}}});
  // Comes after the record is written, because the message is moved away here.
  message_received_.Invoke(MessageReceivedEventArgs{std::move(message)});
}

}  // namespace tovak::sdk::push
