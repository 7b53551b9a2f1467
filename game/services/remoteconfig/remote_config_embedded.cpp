/*
 * Turns the packaged defaults text into a JSON object off the main thread and serves single keys
 * from it. InitializeAsync starts the parse once, and Forward carries its outcome into synced_,
 * the task the callers wait on. The finished object is swapped in whole under config_mutex_, so a
 * read keeps working on the snapshot it took even if the pointer is replaced meanwhile.
 */
#include "game/services/remoteconfig/remote_config_embedded.h"

#include "engine/async/awaitables.h"

namespace tovak::game {

nlohmann::json ParseEmbeddedConfig(const std::string& defaultConfig) {
  if (defaultConfig.empty()) return nlohmann::json::object();
  std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(defaultConfig);
  if (!parsed) throw std::invalid_argument("The default configuration is not valid JSON.");
  if (parsed->is_null()) return nlohmann::json::object();
  if (!parsed->is_object()) throw std::invalid_argument("The default configuration is not a JSON object.");
  return std::move(*parsed);
}

engine::Task<void> RemoteConfigEmbedded::InitializeAsync(const RemoteConfigSettings& settings) {
  if (!started_) {
    // Set before the work starts, so a call made while it runs, even from a change subscriber,
    // only gets the shared task.
    started_ = true;
    Forward(InitializeInternalAsync(settings), synced_).ForgetOwnedBy(tasks_);
  }
  return synced_.GetTask();
}

engine::Task<void> RemoteConfigEmbedded::Forward(engine::Task<void> task, engine::TaskCompletionSource<void> target) {
  try {
    co_await task;
  } catch (...) {
    target.TrySetException(std::current_exception());
    co_return;
  }
  target.TrySetResult();
}

std::shared_ptr<const nlohmann::json> RemoteConfigEmbedded::EmbeddedConfig() const {
  std::lock_guard lock(config_mutex_);
  return embedded_config_;
}

engine::Task<void> RemoteConfigEmbedded::InitializeInternalAsync(RemoteConfigSettings settings) {
  auto parse = engine::RunOnThreadPool([text = std::move(settings.defaultConfig)] { return ParseEmbeddedConfig(text); });
  nlohmann::json parsed = co_await parse;
  {
    std::lock_guard lock(config_mutex_);
    embedded_config_ = std::make_shared<const nlohmann::json>(std::move(parsed));
  }
  // Invoked after the lock is released, as a subscriber may read values and that locks
  // config_mutex_ again. An exception from a subscriber ends up in synced_ through Forward.
  on_config_changed_.Invoke();
}

RawConfigValue RemoteConfigEmbedded::ReadConfigValue(const std::string& configKey, ConfigKind kind,
                                                     std::string (*typeName)()) const {
  const std::shared_ptr<const nlohmann::json> config = EmbeddedConfig();
  const auto found = config->find(configKey);
  // A JSON null counts as absent before the kind is looked at, so even an unsupported type gets
  // the caller's default here.
  if (found == config->end() || found->is_null()) return std::monostate();
  const nlohmann::json& value = *found;
  switch (kind) {
    case ConfigKind::Text: return detail::ConvertToText(value);
    case ConfigKind::Int32: return detail::ConvertToInteger<int32_t>(value);
    case ConfigKind::Int64: return detail::ConvertToInteger<int64_t>(value);
    case ConfigKind::Bool: return detail::ConvertToBoolean(value);
    case ConfigKind::Double: return detail::ConvertToDouble(value);
    case ConfigKind::Bytes:
    case ConfigKind::Model:
      if (value.is_string()) return value.get<std::string>();
      break;
    case ConfigKind::Unsupported: break;
  }
  ThrowTypeNotSupported(typeName());
}

}  // namespace tovak::game
