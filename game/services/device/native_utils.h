#pragma once
// INativeUtils: the device services the game needs from the operating system (review flow, links,
// microphone permission, device identifier, installed apps, tracking authorisation), and the rule for
// which links the game opens at all. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tovak::game {

enum class MICROPHONE_PERMISSION_RESULT : int32_t { Denied = 0, Granted = 1, Undetermined = 2 };
enum class OPEN_URL_TYPES : int32_t { NEW_TAB = 0, SELF = 1, POPUP = 2 };
enum class IDFA_AUTHORIZATION_STATUS : int32_t {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  Authorized = 3,
  Unavailable = -1,
};

class INativeUtils {
 public:
  virtual ~INativeUtils() = default;

  virtual MICROPHONE_PERMISSION_RESULT HasMicrophonePermission() const = 0;
  // Holds the caller until the player has answered.
  virtual MICROPHONE_PERMISSION_RESULT RequestMicrophonePermission() = 0;
  virtual void OpenSettings() = 0;
  virtual void PrepareReview() = 0;
  virtual void OpenReview(const std::string& appUrl) = 0;
  virtual void OpenUrl(const std::string& url, OPEN_URL_TYPES type) = 0;
  virtual std::string DeviceUniqueIdentifier() const = 0;
  virtual bool AppInstalled(const std::string& package) const = 0;
  virtual IDFA_AUTHORIZATION_STATUS AppTrackingAuthorizationStatus() const = 0;
  virtual void RequestTrackingAuthorization(const std::function<void(IDFA_AUTHORIZATION_STATUS)>& callback) = 0;
};

// The links the game hands to the device: https:// addresses with a host, and the app stores' own link
// schemes. Remote configuration supplies most of them, so nothing else (javascript:, file:, intents of
// other apps, ...) is ever opened.
bool IsOpenableLink(std::string_view url);

}  // namespace tovak::game
