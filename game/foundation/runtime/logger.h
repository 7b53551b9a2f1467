#pragma once
// Logger: the tagged log of the service areas (ads, purchases, a few economy warnings). Each line's tag is
// looked up in LoggerConfigs: an unlisted tag gives only a warning; a listed one writes the line as it is
// to the engine log when the tag is active, and hands it to every OnMessageHandled handler either way.
// Lines of tags marked for the crash log also go to the crash-log sink.
//
// Log runs on the caller's thread and calls the sink and handlers synchronously there; setting the sink
// is safe from any thread, subscribing to OnMessageHandled is for the main thread. Logging from a worker thread needs the settings
// loaded first (Init does that).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subscription.h"
#include "game/foundation/runtime/logger_configs.h"

namespace tovak::game {

namespace LogTags {
inline constexpr std::string_view Ads = "ADS";
inline constexpr std::string_view IAP = "IAP";
}  // namespace LogTags

using MessageHandledDelegate = engine::Delegate<void(std::string_view message, const LoggerConfigs::TagArgs& tagArgs)>;

// A multicast callback that may be invoked from any thread while handlers come and go: the list of the
// moment is replaced as a whole on every change, and a handler whose subscription ended is not called
// again. Subscribe, the end of its subscriptions and Clear run on one thread at a time (the main thread).
class MessageHandledEvent final : engine::SubscriptionSource {
 public:
  MessageHandledEvent() = default;
  ~MessageHandledEvent() override { Clear(); }

  // An empty handler is refused with an empty Subscription.
  [[nodiscard]] engine::Subscription Subscribe(MessageHandledDelegate handler);
  // The handlers of the moment, in subscription order; a throwing handler stops the rest and propagates.
  void Invoke(std::string_view message, const LoggerConfigs::TagArgs& tagArgs) const;
  size_t Count() const;
  // Drops every handler; their subscriptions become inactive.
  void Clear();

 private:
  struct Node final : engine::SubscriptionSlot {
    explicit Node(MessageHandledDelegate h) : handler(std::move(h)) {}
    MessageHandledDelegate handler;
    std::atomic<bool> live{true};  // read by invoking threads; the slot's own state is the main thread's
  };
  using List = std::vector<std::shared_ptr<Node>>;

  void Unlink(engine::SubscriptionSlot& slot) noexcept override;
  void Publish(List next);

  mutable std::mutex mutex_;
  std::shared_ptr<const List> handlers_ = std::make_shared<const List>();
};

class Logger {
 public:
  static constexpr std::string_view DefaultTag = "DEFAULT";

  using CrashLogSink = std::function<void(std::string_view message)>;

  static void LogInfo(std::string_view message, std::string_view tag = DefaultTag);
  static void LogWarning(std::string_view message, std::string_view tag = DefaultTag);
  static void LogError(std::string_view message, std::string_view tag = DefaultTag);
  static void Log(std::string_view message, LogType logLevel, std::string_view tag);

  static MessageHandledEvent& OnMessageHandled();

  // Receives every line whose tag is marked sendCrashLog, active or not, before the handlers run; an
  // empty function removes it.
  static void SetCrashLogSink(CrashLogSink sink);

  // Gives the engine log the configured minimum level. Once at start-up, before the first scene loads;
  // main thread.
  static void Init();

  // Removes every handler and the sink.
  static void ResetForTests();
};

}  // namespace tovak::game
