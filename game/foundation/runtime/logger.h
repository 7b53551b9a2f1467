#pragma once
// Logger: the tagged log of the service areas (ads, purchases, a few economy warnings). Each line's tag is
// looked up in LoggerConfigs: an unlisted tag gives only a warning; a listed one writes the line as it is
// to the engine log when the tag is active, and hands it to every OnMessageHandled handler either way.
// Lines of tags marked for the crash log also go to the crash-log sink.
//
// Log runs on the caller's thread and calls the sink and handlers synchronously there; adding and removing
// handlers and setting the sink are safe from any thread. Logging from a worker thread needs the settings
// loaded first (Init does that).

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "game/foundation/runtime/logger_configs.h"

namespace tovak::game {

namespace LogTags {
inline constexpr std::string_view Ads = "ADS";
inline constexpr std::string_view IAP = "IAP";
}  // namespace LogTags

using MessageHandledDelegate = engine::Delegate<void(std::string_view message, const LoggerConfigs::TagArgs& tagArgs)>;

// A multicast callback whose handler list is replaced as a whole on every change, so it may be changed
// from any thread while another thread invokes it.
class MessageHandledEvent {
 public:
  void Add(MessageHandledDelegate handler);
  // Removes the last handler equal to the given one; true if one was removed.
  bool Remove(const MessageHandledDelegate& handler);
  MessageHandledEvent& operator+=(MessageHandledDelegate handler) {
    Add(std::move(handler));
    return *this;
  }
  MessageHandledEvent& operator-=(const MessageHandledDelegate& handler) {
    Remove(handler);
    return *this;
  }
  // The handlers of the moment, in subscription order; a throwing handler stops the rest and propagates.
  void Invoke(std::string_view message, const LoggerConfigs::TagArgs& tagArgs) const;
  size_t Count() const;
  void Clear();

 private:
  using List = std::vector<MessageHandledDelegate>;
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
