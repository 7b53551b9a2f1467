#pragma once
// DeviceBridge: the stand-in of the device services the platform offers an app: its link opener and mail
// client, runtime permissions, the store's in-app review flow, the list of installed apps, the device's
// identifier and memory size. It records what the game asked of it in its sink:
//
//   {"open_url":"https://example.com/a","launched":false}
//   {"mail":{"to":"a@b.c","subject":"Hi","body":"..."},"open_url":"mailto:a@b.c?subject=Hi&body=..."}
//   {"permission_request":"RECORD_AUDIO","answer":"granted"}
//   {"open_settings":true}
//   {"review":"requested"} {"review":"request_failed"} {"review":"launched"}
//
// Every answer is scriptable (tests and the app's options). Links are handed on to a LinkLauncher (the
// desktop's opener) only when one is set and only for https:// addresses. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/async/task.h"
#include "sdk/analytics/record_sink.h"
#include "sdk/device/link_launcher.h"

namespace tovak::sdk::device {

enum class PermissionState { Denied, Granted, ShouldAsk };

// "denied", "granted", "ask"; none for another text.
std::optional<PermissionState> ParsePermissionState(std::string_view text);
std::string_view PermissionStateName(PermissionState state);

// What a prepared review flow hands to its launch.
struct ReviewInfo {
  int64_t id = 0;
};

class DeviceBridge {
 public:
  // A null sink keeps nothing.
  explicit DeviceBridge(std::shared_ptr<analytics::RecordSink> sink);

  // The instance the game uses. Without one installed, the first call makes one over a MemorySink.
  static std::shared_ptr<DeviceBridge> DefaultInstance();
  // nullptr removes it.
  static void SetDefaultInstance(std::shared_ptr<DeviceBridge> bridge);

  // Records the address (a "mailto:" one as a mail too) and hands an https:// address to the launcher.
  void OpenUrl(std::string_view url);
  // nullptr: links are only recorded (the default).
  void SetLinkLauncher(std::shared_ptr<LinkLauncher> launcher) { launcher_ = std::move(launcher); }

  // ShouldAsk for a permission never decided.
  PermissionState CheckPermission(std::string_view permission) const;
  // The player's answer (Granted unless scripted), which becomes the permission's state; a permission
  // already decided is answered with its state without asking.
  PermissionState RequestPermission(std::string_view permission);
  // As if the player changed it in the device settings.
  void SetPermission(std::string_view permission, PermissionState state);
  void SetPermissionAnswer(std::string_view permission, PermissionState answer);
  void OpenSettings();
  int PermissionRequestCount() const { return permission_requests_; }

  // Both complete in the next frame. The request fails with std::runtime_error("review request failed")
  // while scripted failures remain. Need the running engine.
  engine::Task<ReviewInfo> RequestReviewFlowAsync();
  engine::Task<void> LaunchReviewFlowAsync(ReviewInfo info);
  void FailNextReviewRequests(int count) { review_failures_ = count; }
  int ReviewRequestCount() const { return review_requests_; }
  int ReviewLaunchCount() const { return review_launches_; }

  // The app's own package first, then the ones set.
  std::vector<std::string> InstalledPackages() const;
  void SetInstalledPackages(std::vector<std::string> packages) { installed_ = std::move(packages); }

  // The set identifier, else the engine's device facts'.
  std::string DeviceUniqueIdentifier() const;
  void SetDeviceUniqueIdentifier(std::string id) { device_id_ = std::move(id); }
  // MB; the set size, else the engine's device facts'.
  int SystemMemorySize() const;
  void SetSystemMemorySize(int megabytes) { memory_mb_ = megabytes; }

  const std::shared_ptr<analytics::RecordSink>& Sink() const { return writer_.Sink(); }

 private:
  analytics::RecordWriter writer_;
  std::shared_ptr<LinkLauncher> launcher_;
  std::unordered_map<std::string, PermissionState> permissions_;
  std::unordered_map<std::string, PermissionState> answers_;
  int permission_requests_ = 0;
  int review_failures_ = 0;
  int review_requests_ = 0;
  int review_launches_ = 0;
  int64_t next_review_id_ = 1;
  std::vector<std::string> installed_;
  std::optional<std::string> device_id_;
  std::optional<int> memory_mb_;
};

}  // namespace tovak::sdk::device
