#pragma once
// LoggerConfigs: the packaged settings asset "LoggerConfigs" of the tagged log. It holds the minimum level
// that Logger::Init gives the engine log, and one entry per tag: whether the tag's lines reach the engine
// log and whether they are meant for the crash log.
//
// JSON: {"logLevel": 3, "tags": [{"tag": "ADS", "isActive": true, "tagColor": {"r":0,"g":0,"b":0,"a":1},
// "sendCrashLog": true}]}; a missing or null property keeps its default.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/math.h"
#include "game/foundation/runtime/asset_singleton.h"

namespace tovak::game {

// The levels as the settings store them; a smaller number is more severe.
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Info = 3, Exception = 4 };

// The engine level a line of this type is written at (the engine has no assert level: asserts are errors).
// As the engine log's minimum it lets through the lines of this type and the more severe ones.
engine::LogLevel EngineLogLevel(LogType type);

class LoggerConfigs : public AssetSingletonRuntime<LoggerConfigs> {
 public:
  static constexpr AssetPath kAssetPath{"Resources", "LoggerConfigs"};
  static constexpr std::string_view ResourcesFileName = "LoggerConfigs";

  class TagArgs {
   public:
    TagArgs() = default;
    explicit TagArgs(std::string tag) : tag_(std::move(tag)) {}

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool IsActive() const { return is_active_; }
    void SetIsActive(bool isActive) { is_active_ = isActive; }
    // Not shown in log lines.
    const engine::Color& TagColor() const { return tag_color_; }
    void SetTagColor(engine::Color color) { tag_color_ = color; }
    bool SendCrashLog() const { return send_crash_log_; }
    void SetSendCrashLog(bool sendCrashLog) { send_crash_log_ = sendCrashLog; }

    // Throws nlohmann::json::exception on a wrongly typed property.
    friend void from_json(const nlohmann::json& j, TagArgs& args);

   private:
    std::string tag_;
    bool is_active_ = true;
    engine::Color tag_color_ = engine::Color::black();
    bool send_crash_log_ = true;
  };

  LoggerConfigs() = default;
  LoggerConfigs(const LoggerConfigs& other);
  LoggerConfigs& operator=(const LoggerConfigs& other);

  // Reads the packaged resource itself, bypassing Instance(); nothing when it is missing or broken.
  static std::optional<LoggerConfigs> GetResourceFileObject();

  // The first entry whose tag equals the text exactly, or nullptr. Main thread; the pointer lives until
  // the asset is reset.
  const TagArgs* GetTagArg(std::string_view tag) const;
  // A copy of that entry; safe from any thread once the asset is loaded.
  std::optional<TagArgs> FindTagArg(std::string_view tag) const;

  LogType LogLevel() const;
  void SetLogLevel(LogType level);
  const std::vector<TagArgs>& Tags() const { return tags_; }
  // Switches every listed tag on or off and sets the level to info (true) or assert (false). The engine
  // log's level changes only through Logger::Init.
  void SetIsDebug(bool isDebug);

  // A logLevel outside 0..4 keeps info and logs a warning; other wrongly typed properties throw
  // nlohmann::json::exception.
  friend void from_json(const nlohmann::json& j, LoggerConfigs& configs);

 private:
  LogType log_level_ = LogType::Info;
  std::vector<TagArgs> tags_;
  // NOTE: tagged lines may be logged from worker threads while the main thread flips the switches.
  mutable std::mutex mutex_;
};

}  // namespace tovak::game
