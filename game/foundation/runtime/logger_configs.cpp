/*
 * Reads the logger's settings from JSON and guards them for use from several threads. Parsing
 * fills a fresh object and then assigns it, so an exception leaves the target as it was. The
 * locked accessors serve threads that log while the switches change; GetTagArg takes no lock, and
 * FindTagArg wraps it with one.
 */
#include "game/foundation/runtime/logger_configs.h"

#include "engine/resources/settings.h"

namespace tovak::game {
namespace {

template <class T>
void ReadIfPresent(const nlohmann::json& j, const char* name, T& field) {
  // Null counts as absent and leaves the field alone; a value of the wrong type makes get_to
  // throw.
  if (auto it = j.find(name); it != j.end() && !it->is_null()) it->get_to(field);
}

}  // namespace

engine::LogLevel EngineLogLevel(LogType type) {
  switch (type) {
    case LogType::Error:
    case LogType::Assert: return engine::LogLevel::Error;
    case LogType::Warning: return engine::LogLevel::Warning;
    case LogType::Info: return engine::LogLevel::Info;
    case LogType::Exception: return engine::LogLevel::Exception;
  }
  return engine::LogLevel::Info;
}

void from_json(const nlohmann::json& j, LoggerConfigs::TagArgs& args) {
  args = LoggerConfigs::TagArgs();
  ReadIfPresent(j, "tag", args.tag_);
  ReadIfPresent(j, "isActive", args.is_active_);
  if (auto color = j.find("tagColor"); color != j.end() && color->is_object()) {
    ReadIfPresent(*color, "r", args.tag_color_.r);
    ReadIfPresent(*color, "g", args.tag_color_.g);
    ReadIfPresent(*color, "b", args.tag_color_.b);
    ReadIfPresent(*color, "a", args.tag_color_.a);
  }
  ReadIfPresent(j, "sendCrashLog", args.send_crash_log_);
}

void from_json(const nlohmann::json& j, LoggerConfigs& configs) {
  LoggerConfigs read;
  if (auto level = j.find("logLevel"); level != j.end() && !level->is_null()) {
    // Read as 64 bits and checked before the cast: 4294967299 cut to 32 bits would become 3 and
    // pass as info.
    const auto value = level->get<int64_t>();
    if (value >= static_cast<int64_t>(LogType::Error) && value <= static_cast<int64_t>(LogType::Exception)) {
      read.log_level_ = static_cast<LogType>(value);
    } else {
      engine::Debug::LogWarning("LoggerConfigs: logLevel " + std::to_string(value) + " is no log level, using info");
    }
  }
  ReadIfPresent(j, "tags", read.tags_);
  configs = read;
}

// Written out because a mutex cannot be copied; the new object starts with its own.
LoggerConfigs::LoggerConfigs(const LoggerConfigs& other) : AssetSingletonRuntime<LoggerConfigs>() {
  std::lock_guard lock(other.mutex_);
  log_level_ = other.log_level_;
  tags_ = other.tags_;
}

LoggerConfigs& LoggerConfigs::operator=(const LoggerConfigs& other) {
  // Needed before the locks: assigning an object to itself would lock one mutex twice.
  if (this == &other) return *this;
  std::scoped_lock lock(mutex_, other.mutex_);
  log_level_ = other.log_level_;
  tags_ = other.tags_;
  return *this;
}

std::optional<LoggerConfigs> LoggerConfigs::GetResourceFileObject() {
  return engine::LoadSettings<LoggerConfigs>(ResourcesFileName);
}

const LoggerConfigs::TagArgs* LoggerConfigs::GetTagArg(std::string_view tag) const {
  for (const TagArgs& args : tags_)
    if (args.Tag() == tag) return &args;
  return nullptr;
}

std::optional<LoggerConfigs::TagArgs> LoggerConfigs::FindTagArg(std::string_view tag) const {
  std::lock_guard lock(mutex_);
  // The entry is copied before the lock is released. GetTagArg must not lock mutex_ itself, since
  // this thread already holds it.
  if (const TagArgs* args = GetTagArg(tag)) return *args;
  return std::nullopt;
}

LogType LoggerConfigs::LogLevel() const {
  std::lock_guard lock(mutex_);
  return log_level_;
}

void LoggerConfigs::SetLogLevel(LogType level) {
  std::lock_guard lock(mutex_);
  log_level_ = level;
}

void LoggerConfigs::SetIsDebug(bool isDebug) {
  std::lock_guard lock(mutex_);
  // Overwrites each tag's own setting, so false followed by true leaves every tag on, including
  // those the asset had muted.
  for (TagArgs& args : tags_) args.SetIsActive(isDebug);
  log_level_ = isDebug ? LogType::Info : LogType::Assert;
}

}  // namespace tovak::game
