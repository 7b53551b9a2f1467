#pragma once
// DeviceUtils: INativeUtils over the device bridge (sdk/device). The in-app review flow runs at most once
// per installation: once it was launched, the stored flag "is_native_review_used" makes every later review
// open the store link instead. Main thread only; its routines run on the NativeUtilsFactory component.

#include <optional>
#include <string>
#include <string_view>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/services/device/native_utils.h"
#include "sdk/device/device_bridge.h"

namespace tovak::game {

class DeviceUtils final : public INativeUtils {
 public:
  static constexpr std::string_view nativeReviewKey = "is_native_review_used";
  // The device's name of the microphone permission.
  static constexpr std::string_view microphonePermissionStr = "RECORD_AUDIO";

  MICROPHONE_PERMISSION_RESULT HasMicrophonePermission() const override;
  MICROPHONE_PERMISSION_RESULT RequestMicrophonePermission() override;
  void OpenSettings() override;
  // With the review flow in use: prepares it in a routine (once at a time); otherwise nothing.
  void PrepareReview() override;
  // Without the review flow (or while one is being launched): OpenUrl(appUrl). Otherwise launches the
  // flow in a routine, preparing it first when needed; a launched flow stores the flag. When no flow
  // could be prepared nothing is stored, so a later OpenReview tries again.
  void OpenReview(const std::string& appUrl) override;
  // Links that IsOpenableLink refuses are logged as a warning and not opened.
  void OpenUrl(const std::string& url, OPEN_URL_TYPES type) override;
  std::string DeviceUniqueIdentifier() const override;
  bool AppInstalled(const std::string& package) const override;
  IDFA_AUTHORIZATION_STATUS AppTrackingAuthorizationStatus() const override {
    return IDFA_AUTHORIZATION_STATUS::Authorized;
  }
  void RequestTrackingAuthorization(const std::function<void(IDFA_AUTHORIZATION_STATUS)>& callback) override;

  bool HasPreparedReview() const { return play_review_info_.has_value(); }

 private:
  // UseNativeDialog is set and the flow was never launched on this installation.
  bool UseNative() const;
  engine::Task<void> GetInfo(engine::CancellationToken token);
  engine::Task<void> LaunchInAppReview(engine::CancellationToken token);

  std::optional<sdk::device::ReviewInfo> play_review_info_;
  bool requesting_ = false;
  bool launching_ = false;
};

}  // namespace tovak::game
