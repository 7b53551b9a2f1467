#pragma once
// AdsScript: how the ad-network stand-in answers, as tests and the app's `--ads` option set it: how long
// its answers take, whether loads fill, whether the viewer watches a rewarded video to its end, and
// whether shows and initialisations fail.
//
// The option's words, comma-separated and applied in order over the defaults:
//   fill          every load fills (the default)
//   no-fill       every load fails with no fill (204)
//   skip          the viewer closes every rewarded video before its reward
//   display-fail  every show fails to display (-4205)
//   init-fail     every initialisation fails
//   slow          initialisation 3 s, loads 5 s, ads play 15 s (default 0.5 s, 1 s and 3 s)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovak::sdk::ads {

struct AdsScript {
  int32_t initializationDelayMs = 500;
  int32_t loadDelayMs = 1000;
  int32_t playMs = 3000;  // from the display of a full-screen ad to its close
  std::optional<int32_t> loadErrorCode;
  std::optional<int32_t> displayErrorCode;
  bool viewerSkips = false;
  bool initializationFails = false;
};

// The script of the words over the defaults; none for an empty text, an empty word or an unknown word.
std::optional<AdsScript> ParseAdsScript(std::string_view words);
// Every word, in order, joined with '|': for usage texts and error lines.
std::string AdsScriptChoices();

}  // namespace tovak::sdk::ads
