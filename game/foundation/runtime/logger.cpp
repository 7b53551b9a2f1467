#include "game/foundation/runtime/logger.h"

#include <iterator>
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

std::shared_ptr<const Logger::CrashLogSink> CurrentSink() {
  SinkSlot& slot = CrashLog();
  std::lock_guard lock(slot.mutex);
  return slot.sink;
}

}  // namespace

void MessageHandledEvent::Add(MessageHandledDelegate handler) {
  std::lock_guard lock(mutex_);
  auto next = std::make_shared<List>(*handlers_);
  next->push_back(std::move(handler));
  handlers_ = std::move(next);
}

bool MessageHandledEvent::Remove(const MessageHandledDelegate& handler) {
  std::lock_guard lock(mutex_);
  for (auto it = handlers_->rbegin(); it != handlers_->rend(); ++it) {
    if (*it == handler) {
      auto next = std::make_shared<List>(*handlers_);
      next->erase(next->begin() + std::distance(handlers_->begin(), std::next(it).base()));
      handlers_ = std::move(next);
      return true;
    }
  }
  return false;
}

void MessageHandledEvent::Invoke(std::string_view message, const LoggerConfigs::TagArgs& tagArgs) const {
  std::shared_ptr<const List> handlers;
  {
    std::lock_guard lock(mutex_);
    handlers = handlers_;
  }
  for (const MessageHandledDelegate& handler : *handlers) handler(message, tagArgs);
}

size_t MessageHandledEvent::Count() const {
  std::lock_guard lock(mutex_);
  return handlers_->size();
}

void MessageHandledEvent::Clear() {
  std::lock_guard lock(mutex_);
  handlers_ = std::make_shared<const List>();
}

void Logger::LogInfo(std::string_view message, std::string_view tag) { Log(message, LogType::Info, tag); }
void Logger::LogWarning(std::string_view message, std::string_view tag) { Log(message, LogType::Warning, tag); }
void Logger::LogError(std::string_view message, std::string_view tag) { Log(message, LogType::Error, tag); }

void Logger::Log(std::string_view message, LogType logLevel, std::string_view tag) {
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
