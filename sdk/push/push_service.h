#pragma once
// PushService: the stand-in of the push-messaging service. It asks the player for the permission to show
// notifications, issues the device's token and delivers push messages, recording each in its sink:
//
//   {"push_permission_request":true}      (the answer)
//   {"push_token":"tok-1"}                (a token delivered to the game)
//   {"push_message":{"from":"crm","id":"m-1","title":"...","body":"...","data":{"k":"v"}}}
//
// Subscribing to the token registers the device, as the real service does: the current token, when there
// is one, reaches every token subscriber in the next frame. Answers, the token and messages are set by
// the app's options and by tests. Main thread only (the deliveries need the running engine).

#include <map>
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/subscription.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::sdk::push {

struct TokenReceivedEventArgs {
  std::string Token;
};

struct PushMessage {
  std::string From;
  std::string MessageId;
  std::string Title;
  std::string Body;
  std::map<std::string, std::string> Data;
};

struct MessageReceivedEventArgs {
  PushMessage Message;
};

class PushService {
 public:
  using TokenReceivedEvent = engine::Event<const TokenReceivedEventArgs&>;
  using MessageReceivedEvent = engine::Event<const MessageReceivedEventArgs&>;

  // A null sink keeps nothing.
  static std::shared_ptr<PushService> Create(std::shared_ptr<analytics::RecordSink> sink);

  // The instance the game uses. Without one installed, the first call makes one over a MemorySink.
  static std::shared_ptr<PushService> DefaultInstance();
  // nullptr removes it.
  static void SetDefaultInstance(std::shared_ptr<PushService> service);

  // Completes in the next frame with the scripted answer (granted unless told); fails with
  // std::runtime_error("push permission request failed") while scripted failures remain.
  engine::Task<bool> RequestPermissionAsync();
  void SetPermissionAnswer(bool granted) { permission_answer_ = granted; }
  void FailNextPermissionRequests(int count) { permission_failures_ = count; }
  int PermissionRequestCount() const { return permission_requests_; }

  // Schedules the delivery of the current token (when there is one) for the next frame.
  [[nodiscard]] engine::Subscription SubscribeTokenReceived(TokenReceivedEvent::Handler handler);
  [[nodiscard]] engine::Subscription SubscribeMessageReceived(MessageReceivedEvent::Handler handler);

  // A token the service issued: kept, and delivered to the token subscribers now (an empty one too, as
  // a faulty service might). Only a delivery to a subscriber is recorded.
  void SetToken(std::string token);
  // Delivers the current token again now.
  void RefreshToken();
  const std::string& Token() const { return token_; }
  // Delivers a message to the message subscribers now.
  void DeliverMessage(PushMessage message);

 private:
  explicit PushService(std::shared_ptr<analytics::RecordSink> sink);
  void DeliverToken();

  analytics::RecordWriter writer_;
  TokenReceivedEvent token_received_;
  MessageReceivedEvent message_received_;
  std::string token_;
  bool permission_answer_ = true;
  int permission_failures_ = 0;
  int permission_requests_ = 0;
  bool delivery_scheduled_ = false;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::sdk::push
