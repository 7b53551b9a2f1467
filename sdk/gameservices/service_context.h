#pragma once
// ServiceContext: what the three game services share: the store they keep their data in (one SQLite file
// in the app, memory in tests), the UTC clock their seasons and time stamps follow, and when their
// answers come. Answers come `answer delay` ms of real time after the request, and never in the same
// frame (0: the next frame's update). What is kept is in the store at once and committed on the store's
// writer thread (store_writer.h). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/prefs/key_value_store.h"
#include "sdk/gameservices/store_writer.h"

namespace tovak::sdk::gameservices {

// UTC milliseconds since 1970.
using UtcClock = std::function<int64_t()>;

class ServiceContext {
 public:
  // A null clock reads the system's. std::invalid_argument without a store.
  ServiceContext(std::shared_ptr<engine::KeyValueStore> store, UtcClock clock);

  int64_t NowUtcMs() const { return clock_(); }

  // std::invalid_argument for a negative time.
  void SetAnswerDelayMs(int ms);
  int AnswerDelayMs() const { return answer_delay_ms_; }
  // How long a request that times out hangs before it fails (10000 ms unless told).
  void SetTimeoutMs(int ms);
  int TimeoutMs() const { return timeout_ms_; }

  // The kept JSON of a key; null when it was never kept. A text that does not read back gives null and a
  // warning, and the key starts afresh.
  nlohmann::json ReadKept(std::string_view key) const;
  // Writes the JSON under the key and commits it off the frame (a failed commit stays pending for the
  // next one).
  void Keep(std::string_view key, const nlohmann::json& value);
  // The same for a JSON text made by the caller.
  void KeepText(std::string_view key, std::string_view text);
  // Waits until what was kept so far is committed (or has failed to be and stays pending).
  void FinishWriting() { writer_.Finish(); }
  // The next number of a kept counter: 1, 2, 3, ...
  int64_t NextNumber(std::string_view counterKey);

 private:
  std::shared_ptr<engine::KeyValueStore> store_;
  StoreWriter writer_;
  UtcClock clock_;
  int answer_delay_ms_ = 0;
  int timeout_ms_ = 10000;
};

// A member of a kept object read leniently: one of another kind counts as missing ("" or 0).
std::string KeptText(const nlohmann::json& object, const char* key);
double KeptNumber(const nlohmann::json& object, const char* key);

// Completes after `ms` of real time, at the earliest in the next frame's update. OperationCanceled when
// the token is cancelled first. Main thread, with a running engine.
engine::Task<void> WaitRealtime(int ms, engine::CancellationToken token = {});

// Runs `action` once the context's answer delay has passed. Main thread, with a running engine.
void AnswerLater(const ServiceContext& context, std::function<void()> action);

}  // namespace tovak::sdk::gameservices
