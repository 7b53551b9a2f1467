/*
 * Owns the one device utility and turns changes of the microphone permission into events. Awake
 * makes the utility, and Start then reads the permission as the baseline for
 * CheckPermissionChange. Regained focus, a resume and an answered request all go through that
 * comparison, so a change is raised once, whichever comes first.
 */
#include "game/services/device/native_utils_factory.h"

#include <stdexcept>

#include "game/services/device/native_utils_device.h"

namespace tovak::game {

INativeUtils& NativeUtilsFactory::InstanceUtil() {
  if (!instance_util_) throw std::logic_error("NativeUtilsFactory not initialized yet!");
  return *instance_util_;
}

void NativeUtilsFactory::RequestMicrophonePermission() {
  INativeUtils& util = InstanceUtil();
  // Granted, like Denied, counts as decided and leads to the in-game screen.
  if (util.HasMicrophonePermission() == MICROPHONE_PERMISSION_RESULT::Undetermined) {
    util.RequestMicrophonePermission();
    CheckPermissionChange();
    return;
  }
  if (!AskInGamePermission) throw std::logic_error("OnAskInGamePermission must be set.");
  AskInGamePermission();
}

void NativeUtilsFactory::OpenUrl(const std::string& url, OPEN_URL_TYPES type) {
  // Fetched before the url is checked, so a missing component is reported first, even for an empty
  // url.
  INativeUtils& util = InstanceUtil();
  if (url.empty()) throw std::invalid_argument("url can not null or empty");
  util.OpenUrl(url, type);
}

void NativeUtilsFactory::CheckPermissionChange() {
  const MICROPHONE_PERMISSION_RESULT now = HasMicrophonePermission();
  if (now == current_mic_status_) return;
  // Stored before the event is raised, so a listener that causes another check does not raise the
  // same change again.
  current_mic_status_ = now;
  if (!on_permission_update_.Empty()) on_permission_update_.Invoke(now);
}

void NativeUtilsFactory::GameFocused(bool hasFocus) { OnApplicationFocus(hasFocus); }

void NativeUtilsFactory::Awake() {
  SingletonBehaviour<NativeUtilsFactory>::Awake();
  if (!instance_util_) instance_util_ = std::make_unique<DeviceUtils>();
}

void NativeUtilsFactory::Start() { current_mic_status_ = HasMicrophonePermission(); }

void NativeUtilsFactory::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) CheckPermissionChange();
}

void NativeUtilsFactory::OnApplicationPause(bool paused) {
  if (!paused) CheckPermissionChange();
}

void NativeUtilsFactory::ResetForTests() {
  instance_util_.reset();
  current_mic_status_ = MICROPHONE_PERMISSION_RESULT::Undetermined;
  use_native_dialog_ = false;
  on_permission_update_.Clear();
  AskInGamePermission = nullptr;
}

}  // namespace tovak::game
