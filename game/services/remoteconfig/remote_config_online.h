#pragma once
// RemoteConfigOnline: the strategy the game uses. It serves the remote-configuration service's values
// for the keys the service has, once they are activated at start-up or fetched, and the embedded
// defaults otherwise.
//
// Start-up (InitializeAsync): parse the defaults and check the SDK's dependencies together; when the SDK
// is available and the version stored by the last successful fetch is this configuration set's, activate
// the values the service kept (Activated then completes true, else false); then fetch with up to 3
// attempts, 2.5 s, 5 s and 10 s of real time after each failed one. A successful fetch stores the version
// under "online_remote_config_version" and raises the change. IsSynced never faults: errors end the
// start-up with a line at exception level, written through the main-thread queue.

#include <atomic>
#include <exception>
#include <memory>
#include <string_view>

#include "engine/async/task.h"
#include "game/services/remoteconfig/remote_config_embedded.h"
#include "sdk/remoteconfig/remote_config_service.h"

namespace tovak::game {

class RemoteConfigOnline final : public RemoteConfigEmbedded {
 public:
  // A plain 32-bit integer in the engine's key-value store.
  static constexpr std::string_view OnlineRemoteConfigVersionKey = "online_remote_config_version";

  RemoteConfigOnline();

  game::Provider Provider() const override { return game::Provider::Online; }
  // Completes once ActivatedResult() does.
  engine::Task<void> Activated() override { return activated_; }
  // True when the values kept from an earlier run were activated. Its awaiters never run inside the
  // start-up sequence: the result is set through the scheduler's queue.
  engine::Task<bool> ActivatedResult() const { return activated_source_.GetTask(); }

  // Writes the error at exception level through the main-thread queue. Any thread.
  static void LogException(std::exception_ptr error);

 protected:
  engine::Task<void> InitializeInternalAsync(RemoteConfigSettings settings) override;
  RawConfigValue ReadConfigValue(const std::string& configKey, ConfigKind kind,
                                 std::string (*typeName)()) const override;

 private:
  static engine::Task<void> Discard(engine::Task<bool> task);
  // The first completion wins.
  void CompleteActivated(bool activated);

  // Set once on the main thread before is_initialized_ first turns true; read only after that.
  std::shared_ptr<sdk::remoteconfig::RemoteConfigService> service_;
  std::atomic<bool> is_initialized_{false};
  bool activated_completed_ = false;
  engine::TaskCompletionSource<bool> activated_source_;
  engine::Task<void> activated_;
};

}  // namespace tovak::game
