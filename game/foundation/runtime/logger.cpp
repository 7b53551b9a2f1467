/*
 * Routes each tagged line to the engine log, the crash-log sink and the handlers, in that order,
 * after looking its tag up in LoggerConfigs. The sink and the handler list are shared by all
 * threads, so each sits behind a mutex that is held only to copy or replace a shared pointer, or
 * to change the list. The callbacks themselves run with no lock of this code held, on the caller's
 * thread.
 */
#include "game/foundation/runtime/logger.h"

#include <string>

#include "engine/core/debug.h"

namespace tovak::game {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<const Logger::CrashLogSink> sink;
};

SinkSlot& CrashLog() {
  static SinkSlot slot;
  return slot;
}

// The returned pointer keeps the sink alive for a call in progress even if another thread replaces
// or removes it meanwhile.
std::shared_ptr<const Logger::CrashLogSink> CurrentSink() {
  SinkSlot& slot = CrashLog();
  std::lock_guard lock(slot.mutex);
  return slot.sink;
}

}  // namespace

engine::Subscription MessageHandledEvent::Subscribe(MessageHandledDelegate handler) {
  if (!handler) return {};
  auto node = std::make_shared<Node>(std::move(handler));
  std::lock_guard lock(mutex_);
  List next = *handlers_;
  next.push_back(node);
  Publish(std::move(next));
  return Bind(*node);
}

void MessageHandledEvent::Unlink(engine::SubscriptionSlot& slot) noexcept {
  Node& ended = static_cast<Node&>(slot);
  // Cleared before the list changes, because an Invoke on another thread may still be walking an
  // older list that holds this node.
  ended.live.store(false, std::memory_order_release);
  std::lock_guard lock(mutex_);
  try {
    List next;
    next.reserve(handlers_->size());
    for (const auto& node : *handlers_)
      if (node.get() != &ended) next.push_back(node);
    Publish(std::move(next));
  } catch (...) {
    // NOTE: out of memory: the ended node stays listed but is never called; the next change drops it.
  }
}

void MessageHandledEvent::Publish(List next) { handlers_ = std::make_shared<const List>(std::move(next)); }

void MessageHandledEvent::Invoke(std::string_view message, const LoggerConfigs::TagArgs& tagArgs) const {
  std::shared_ptr<const List> handlers;
  {
    // Only the pointer is copied under the lock. A handler may therefore end a subscription or add
    // one: both lock the same non-recursive mutex. A handler added during the walk first sees the
    // next line.
    std::lock_guard lock(mutex_);
    handlers = handlers_;
  }
  for (const auto& node : *handlers)
    if (node->live.load(std::memory_order_acquire)) node->handler(message, tagArgs);
}

size_t MessageHandledEvent::Count() const {
  std::lock_guard lock(mutex_);
  size_t live = 0;
  for (const auto& node : *handlers_)
    if (node->live.load(std::memory_order_relaxed)) ++live;
  return live;
}

void MessageHandledEvent::Clear() {
  std::lock_guard lock(mutex_);
  // Nodes are marked dead as well as unlisted, so a walk already under way skips those it has not
  // reached.
  for (const auto& node : *handlers_) {
    node->live.store(false, std::memory_order_release);
    Orphan(*node);
  }
  Publish({});
}

void Logger::LogInfo(std::string_view message, std::string_view tag) { Log(message, LogType::Info, tag); }
void Logger::LogWarning(std::string_view message, std::string_view tag) { Log(message, LogType::Warning, tag); }
void Logger::LogError(std::string_view message, std::string_view tag) { Log(message, LogType::Error, tag); }

void Logger::Log(std::string_view message, LogType logLevel, std::string_view tag) {
  // A copy of the entry, so the switches may change while the line is being delivered.
  const std::optional<LoggerConfigs::TagArgs> tagArgs = LoggerConfigs::Instance().FindTagArg(tag);
  if (!tagArgs) {
    engine::Debug::LogWarning("TAG \"" + std::string(tag) + "\" is not found in LoggerConfig");
    return;
  }
  if (tagArgs->IsActive()) engine::Debug::Write(EngineLogLevel(logLevel), message);
  if (tagArgs->SendCrashLog()) {
    if (auto sink = CurrentSink()) (*sink)(message);
  }
  OnMessageHandled().Invoke(message, *tagArgs);
}

MessageHandledEvent& Logger::OnMessageHandled() {
  static MessageHandledEvent event;
  return event;
}

void Logger::SetCrashLogSink(CrashLogSink sink) {
  auto next = sink ? std::make_shared<const CrashLogSink>(std::move(sink)) : nullptr;
  SinkSlot& slot = CrashLog();
  std::lock_guard lock(slot.mutex);
  slot.sink = std::move(next);
}

void Logger::Init() { engine::Debug::SetMinimumLevel(EngineLogLevel(LoggerConfigs::Instance().LogLevel())); }

void Logger::ResetForTests() {
  OnMessageHandled().Clear();
  SetCrashLogSink(nullptr);
}

}  // namespace tovak::game
