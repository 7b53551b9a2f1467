#pragma once
// The records the ad-mediation SDK hands to its notifications: the ad's description, an error and a
// rewarded video's reward, and the SDK's error codes.

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak::sdk::ads {

// One ad as a notification describes it.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;  // "BANNER", "INTER" or "REWARDED"
  std::string NetworkName;
  std::string CreativeIdentifier;
  std::string Placement;  // the placement given to the show; empty for banners
  double Revenue = 0;     // US dollars, of a paid impression
  std::string RevenuePrecision;
};

struct ErrorInfo {
  int32_t Code = 0;
  std::string Message;
};

struct Reward {
  std::string Label;
  int32_t Amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// The SDK's error codes.
namespace ErrorCodes {
inline constexpr int32_t Unspecified = -1;
inline constexpr int32_t NoFill = 204;
inline constexpr int32_t AdLoadFailed = -5001;
inline constexpr int32_t AdDisplayFailed = -4205;
inline constexpr int32_t NetworkError = -1000;
inline constexpr int32_t NetworkTimeout = -1001;
inline constexpr int32_t NoNetwork = -1009;
inline constexpr int32_t FullscreenAdAlreadyShowing = -23;
inline constexpr int32_t FullscreenAdNotReady = -24;
}  // namespace ErrorCodes

// The AdFormat texts.
namespace AdFormats {
inline constexpr std::string_view Banner = "BANNER";
inline constexpr std::string_view Interstitial = "INTER";
inline constexpr std::string_view Rewarded = "REWARDED";
}  // namespace AdFormats

}  // namespace tovak::sdk::ads
