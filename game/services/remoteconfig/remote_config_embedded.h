#pragma once
// RemoteConfigEmbedded: the strategy that serves the default configuration packaged in the settings
// asset. The defaults are parsed off the main thread; until then every read gives the caller's default.
// Reads of a present value convert it the way the platform's standard conversions do (a text is parsed,
// a real goes to the nearest whole number with ties to even, out of range fails); a model must be stored
// as a text holding its JSON.

#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/async/task_owner.h"
#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

class RemoteConfigEmbedded : public IRemoteConfig {
 public:
  RemoteConfigEmbedded() = default;

  engine::Event<>& OnConfigChanged() override { return on_config_changed_; }
  engine::Task<void> IsSynced() override { return synced_.GetTask(); }
  engine::Task<void> Activated() override { return synced_.GetTask(); }
  game::Provider Provider() const override { return game::Provider::Embeded; }
  engine::Task<void> InitializeAsync(const RemoteConfigSettings& settings) final;

  // `defaultVal` for an empty text, else the text's JSON read as T (see ConvertConfigModel).
  template <class T>
  static T ConvertToClass(const std::string& value, T defaultVal) {
    return ConvertConfigModel<T>(value, std::move(defaultVal));
  }

  // The parsed defaults: an empty object until they are parsed. Any thread.
  std::shared_ptr<const nlohmann::json> EmbeddedConfig() const;

 protected:
  // Parses the defaults on the thread pool, installs them on the main thread, then invokes the change
  // callback. Fails for a malformed defaultConfig (the defaults stay empty, no change is raised).
  virtual engine::Task<void> InitializeInternalAsync(RemoteConfigSettings settings);
  RawConfigValue ReadConfigValue(const std::string& configKey, ConfigKind kind,
                                 std::string (*typeName)()) const override;

 private:
  static engine::Task<void> Forward(engine::Task<void> task, engine::TaskCompletionSource<void> target);

  engine::Event<> on_config_changed_;
  engine::TaskCompletionSource<void> synced_;
  bool started_ = false;
  mutable std::mutex config_mutex_;
  std::shared_ptr<const nlohmann::json> embedded_config_ = std::make_shared<const nlohmann::json>(nlohmann::json::object());
  engine::TaskOwner tasks_;
};

// The defaults' text as a map of key to value: an empty map for an empty text or the JSON null.
// std::invalid_argument for text that is no JSON or not an object. Any thread.
nlohmann::json ParseEmbeddedConfig(const std::string& defaultConfig);

}  // namespace tovak::game
