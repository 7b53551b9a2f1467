#pragma once
// NativeUtilsFactory: the static facade over the one INativeUtils of the run, backed by a scene singleton
// component that the application root creates at start-up (Instance()). It makes the utility when it is
// created, keeps the last known microphone permission and raises OnPermissionUpdate when the permission
// changed while the app was away (focus regained, return from pause). The review routines run on it.
//
// Every static operation fails with std::logic_error "NativeUtilsFactory not initialized yet!" before
// the component exists. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "game/foundation/runtime/singleton_behaviour.h"
#include "game/services/device/native_utils.h"

namespace tovak::game {

class NativeUtilsFactory : public SingletonBehaviour<NativeUtilsFactory> {
 public:
  using PermissionUpdate = engine::Event<MICROPHONE_PERMISSION_RESULT>;

  static INativeUtils& InstanceUtil();

  static MICROPHONE_PERMISSION_RESULT HasMicrophonePermission() { return InstanceUtil().HasMicrophonePermission(); }
  // Undetermined: asks the player, then raises OnPermissionUpdate when the answer changed the permission.
  // Decided: runs AskInGamePermission, or fails with std::logic_error "OnAskInGamePermission must be set.".
  static void RequestMicrophonePermission();
  static void OpenSettings() { InstanceUtil().OpenSettings(); }
  static void PrepareReview() { InstanceUtil().PrepareReview(); }
  static void OpenReview(const std::string& appUrl) { InstanceUtil().OpenReview(appUrl); }
  // std::invalid_argument "url can not null or empty" for an empty url.
  static void OpenUrl(const std::string& url, OPEN_URL_TYPES type = OPEN_URL_TYPES::NEW_TAB);
  static std::string DeviceUniqueIdentifier() { return InstanceUtil().DeviceUniqueIdentifier(); }
  static bool AppInstalled(const std::string& package) { return InstanceUtil().AppInstalled(package); }
  static IDFA_AUTHORIZATION_STATUS AppTrackingAuthorizationStatus() { return InstanceUtil().AppTrackingAuthorizationStatus(); }
  static void RequestTrackingAuthorization(const std::function<void(IDFA_AUTHORIZATION_STATUS)>& callback) {
    InstanceUtil().RequestTrackingAuthorization(callback);
  }

  // Whether OpenReview uses the in-app review flow; false until set (the configuration loader sets it).
  static bool UseNativeDialog() { return use_native_dialog_; }
  static void SetUseNativeDialog(bool value) { use_native_dialog_ = value; }
  // Raised with the new permission when it changed.
  static PermissionUpdate& OnPermissionUpdate() { return on_permission_update_; }
  // The game's own screen that asks for the microphone; nothing sets it in this system.
  static inline std::function<void()> AskInGamePermission;

  // The same as a focus change, for a caller that reports focus itself.
  void GameFocused(bool hasFocus);

  // Drops the utility and every static value; after the test's world is gone.
  static void ResetForTests();

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  static void CheckPermissionChange();

  static inline std::unique_ptr<INativeUtils> instance_util_;
  static inline MICROPHONE_PERMISSION_RESULT current_mic_status_ = MICROPHONE_PERMISSION_RESULT::Undetermined;
  static inline bool use_native_dialog_ = false;
  static inline PermissionUpdate on_permission_update_;
};

}  // namespace tovak::game
