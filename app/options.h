#pragma once
// Command-line options of the tovak executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "sdk/ads/ads_script.h"
#include "sdk/device/device_bridge.h"
#include "sdk/gameservices/game_account_plugin.h"
#include "sdk/gameservices/gameservices_errors.h"
#include "sdk/purchasing/purchase_outcome.h"

namespace tovak::app {

struct Options {
  std::string app = "Corvane";  // a TovakApp member's name as the family spells it
  std::optional<std::string> dataDir;
  std::optional<uint64_t> seed;
  std::optional<int64_t> frames;  // run this many frames, then quit; without it, run until stopped
  // Every frame moves the game's clocks by exactly one frame and runs at once, unpaced: a scripted run
  // then takes the same game time whatever the machine's speed, and no longer than its work.
  bool fixedStep = false;
  std::optional<std::string> remoteConfig;  // the remote configuration's server: a JSON file or an http(s) address
  std::optional<sdk::purchasing::PurchaseOutcome> purchaseOutcome;  // what the store stand-in makes of purchases
  std::optional<sdk::ads::AdsScript> ads;  // how the ad-network stand-in answers
  // The game services' stand-in: the game account's answer to sign-ins, how many online sign-ins fail
  // first, how every leaderboard request fails, and how long every answer takes.
  std::optional<sdk::gameservices::SignInStatus> gameAccountSignIn;
  std::optional<int> signInFailures;
  std::optional<sdk::gameservices::LeaderboardsFailure> leaderboardsFailure;
  std::optional<int> gameServicesDelayMs;
  // The device bridge and push stand-ins.
  bool openLinks = false;  // hand https links to the desktop's opener
  std::optional<sdk::device::PermissionState> micPermission;
  bool reviewFails = false;
  std::vector<std::string> installedApps;
  std::optional<std::string> deviceId;
  std::optional<int> memoryMb;
  std::optional<bool> pushPermission;
  std::optional<std::string> pushToken;
  std::optional<engine::InputScript> input;  // pointer input played against the app once it runs
  // Headless never touches SDL; Auto (the command line's default) opens a window when the desktop has a
  // display. Options built in code (tests) stay headless.
  enum class Display { Headless, Window, Auto };
  Display display = Display::Headless;
  std::optional<std::string> screenshot;  // draw the last frame off-screen into this PNG file
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success: a one-line message otherwise
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace tovak::app
