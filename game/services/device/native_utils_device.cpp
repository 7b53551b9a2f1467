/*
 * Decides which links may be opened and passes device calls on to the default device bridge. The
 * in-app review runs as routines on the factory's component: GetInfo fetches a review info, and
 * LaunchInAppReview uses it up. The two flags, requesting_ and launching_, keep overlapping calls
 * apart. The stored flag is written only after a launch has completed, so a failed attempt leaves
 * the review available.
 */
#include "game/services/device/native_utils_device.h"

#include <array>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/http/http_cross_utils.h"
#include "game/services/device/native_utils_factory.h"

namespace tovak::game {
namespace {

using sdk::device::DeviceBridge;
using sdk::device::PermissionState;

// The app stores' link schemes.
constexpr std::array<std::string_view, 2> kStoreLinkSchemes = {"market", "itms-apps"};

MICROPHONE_PERMISSION_RESULT ConvertEnum(PermissionState state) {
  switch (state) {
    case PermissionState::Denied: return MICROPHONE_PERMISSION_RESULT::Denied;
    case PermissionState::Granted: return MICROPHONE_PERMISSION_RESULT::Granted;
    case PermissionState::ShouldAsk: return MICROPHONE_PERMISSION_RESULT::Undetermined;
  }
  // Reached only by a value outside the three cases.
  return MICROPHONE_PERMISSION_RESULT::Undetermined;
}

DeviceBridge& Bridge() { return *DeviceBridge::DefaultInstance(); }

// Starts a routine of this utility on the facade's component.
void StartOnFactory(std::function<engine::Task<void>(engine::CancellationToken)> routine) {
  // With no component the routine is not started, and the caller is not told.
  if (NativeUtilsFactory* factory = NativeUtilsFactory::Instance()) factory->StartRoutine(std::move(routine));
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
  if (!HttpCrossUtils::IsAbsoluteUri(url)) return false;
  const std::string scheme = HttpCrossUtils::SchemeOf(url);
  if (scheme == "https") return !HttpCrossUtils::HostOf(url).empty();
  for (std::string_view store : kStoreLinkSchemes)
    if (scheme == store) return true;
  return false;
}

MICROPHONE_PERMISSION_RESULT DeviceUtils::HasMicrophonePermission() const {
  return ConvertEnum(Bridge().CheckPermission(microphonePermissionStr));
}

MICROPHONE_PERMISSION_RESULT DeviceUtils::RequestMicrophonePermission() {
  return ConvertEnum(Bridge().RequestPermission(microphonePermissionStr));
}

void DeviceUtils::OpenSettings() { Bridge().OpenSettings(); }

// Read afresh on each call, so a newly stored flag counts at once; a missing flag counts as not
// used.
bool DeviceUtils::UseNative() const {
  return NativeUtilsFactory::UseNativeDialog() && !PrefsUtils::GetValue<bool>(nativeReviewKey, false);
}

void DeviceUtils::PrepareReview() {
  if (!UseNative()) return;
  StartOnFactory([this](engine::CancellationToken token) { return GetInfo(token); });
}

engine::Task<void> DeviceUtils::GetInfo(engine::CancellationToken token) {
  if (requesting_) {
    // One request at a time: a second caller waits for the one under way.
    auto running = engine::WaitUntil([this] { return !requesting_; }, token);
    co_await running;
  }
  // Also reached after waiting: if the other request succeeded there is nothing to do, if it
  // failed this caller makes its own.
  if (play_review_info_) co_return;
  requesting_ = true;
  // A failure ends here as a warning, so requesting_ is cleared below and waiting callers can go
  // on.
  try {
    auto request = Bridge().RequestReviewFlowAsync();
    play_review_info_ = co_await request;
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("In-app review could not be prepared: ") + e.what());
  }
  requesting_ = false;
}

void DeviceUtils::OpenReview(const std::string& appUrl) {
  if (!UseNative() || launching_) {
    OpenUrl(appUrl, OPEN_URL_TYPES::NEW_TAB);
    return;
  }
  StartOnFactory([this](engine::CancellationToken token) { return LaunchInAppReview(token); });
}

engine::Task<void> DeviceUtils::LaunchInAppReview(engine::CancellationToken token) {
  launching_ = true;
  // The destructor clears launching_ on each way out, including an early co_return or an
  // exception. Left set, it would send later reviews to the link.
  struct EndLaunch {
    bool& launching;
    ~EndLaunch() { launching = false; }
  } endLaunch{launching_};
  if (!play_review_info_) {
    auto prepare = GetInfo(token);
    co_await prepare;
  }
  // GetInfo returns normally even when its request failed, so the info has to be checked again.
  if (!play_review_info_) co_return;
  const sdk::device::ReviewInfo info = *play_review_info_;
  auto launch = Bridge().LaunchReviewFlowAsync(info);
  co_await launch;
  // An exception from the launch skips both lines, leaving the info and the flag as they were.
  play_review_info_.reset();
  PrefsUtils::SetValue(nativeReviewKey, true);
}

// The type is ignored: all three values open the link the same way.
void DeviceUtils::OpenUrl(const std::string& url, OPEN_URL_TYPES /*type*/) {
  if (!IsOpenableLink(url)) {
    engine::Debug::LogWarning("Link not opened: '" + url + "' is neither an https:// nor an app store address");
    return;
  }
  Bridge().OpenUrl(url);
}

std::string DeviceUtils::DeviceUniqueIdentifier() const { return Bridge().DeviceUniqueIdentifier(); }

bool DeviceUtils::AppInstalled(const std::string& package) const {
  if (package.empty()) return false;
  for (const std::string& installed : Bridge().InstalledPackages())
    if (installed == package) return true;
  return false;
}

void DeviceUtils::RequestTrackingAuthorization(const std::function<void(IDFA_AUTHORIZATION_STATUS)>& callback) {
  // The callback runs before this method returns; an empty one is skipped.
  if (callback) callback(IDFA_AUTHORIZATION_STATUS::Authorized);
}

}  // namespace tovak::game
