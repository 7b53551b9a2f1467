#pragma once
// ScriptedSource: a server scripted by hand, for tests and demos. It answers with the values it was given,
// and can be told to fail, to answer late, or to change its values between fetches. Main thread only.

#include <functional>
#include <string>

#include "sdk/remoteconfig/config_source.h"

namespace tovak::sdk::remoteconfig {

class ScriptedSource final : public IConfigSource {
 public:
  ScriptedSource() = default;
  // std::invalid_argument unless `values` is a JSON object.
  explicit ScriptedSource(nlohmann::json values) { SetValues(std::move(values)); }

  // The whole answer of the fetches that start from now on; std::invalid_argument unless an object.
  void SetValues(nlohmann::json values);
  void SetValue(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }
  void RemoveValue(const std::string& key) { values_.erase(key); }
  const nlohmann::json& Values() const { return values_; }

  // The next `count` fetches fail (on top of SetFailing).
  void FailNextFetches(int count) { fail_next_ = count; }
  void SetFailing(bool failing) { failing_ = failing; }
  // Each fetch answers this many milliseconds of real time after it starts (engine::Delay, so the manual
  // clock of a test world drives it); 0 answers at once.
  void SetDelayMs(int ms) { delay_ms_ = ms; }
  // Runs as each fetch starts, with its number (1 for the first), before the answer is decided, so it may
  // change the values or the failures for that fetch.
  void SetOnFetch(std::function<void(int)> hook) { on_fetch_ = std::move(hook); }
  void SetIdentity(std::string identity) { identity_ = std::move(identity); }

  int FetchCount() const { return fetch_count_; }

  std::string Identity() const override { return identity_; }
  // FetchError "scripted server: fetch N failed" when told to fail.
  engine::Task<ConfigValues> FetchAsync() override;

 private:
  nlohmann::json values_ = nlohmann::json::object();
  int fail_next_ = 0;
  bool failing_ = false;
  int delay_ms_ = 0;
  std::function<void(int)> on_fetch_;
  std::string identity_ = "scripted";
  int fetch_count_ = 0;
};

}  // namespace tovak::sdk::remoteconfig
