/*
 * Turns a comma-separated list of words into the settings of the simulated ad network. The parser
 * and the usage text read the same table, so a word added there is both accepted and listed.
 */
#include "sdk/ads/ads_script.h"

#include <array>
#include <utility>

#include "sdk/ads/ads_types.h"

namespace tovak::sdk::ads {
namespace {

using Apply = void (*)(AdsScript&);

// The order here is the order AdsScriptChoices prints. The lambdas capture nothing, which lets
// them convert to plain function pointers.
constexpr std::array<std::pair<std::string_view, Apply>, 6> kWords{{
    {"fill", [](AdsScript& s) { s.loadErrorCode.reset(); }},
    {"no-fill", [](AdsScript& s) { s.loadErrorCode = ErrorCodes::NoFill; }},
    {"skip", [](AdsScript& s) { s.viewerSkips = true; }},
    {"display-fail", [](AdsScript& s) { s.displayErrorCode = ErrorCodes::AdDisplayFailed; }},
    {"init-fail", [](AdsScript& s) { s.initializationFails = true; }},
    {"slow",
     [](AdsScript& s) {
       s.initializationDelayMs = 3000;
       s.loadDelayMs = 5000;
       s.playMs = 15000;
     }},
}};

}  // namespace

std::optional<AdsScript> ParseAdsScript(std::string_view words) {
  if (words.empty()) return std::nullopt;
  AdsScript script;
  // Later words override earlier ones: "no-fill,fill" ends with loads that fill. A trailing comma,
  // as in "slow,", leaves an empty word, which matches nothing and rejects the whole text.
  while (true) {
    const size_t comma = words.find(',');
    const std::string_view word = words.substr(0, comma);
    bool known = false;
    for (const auto& [name, apply] : kWords) {
      if (name != word) continue;
      apply(script);
      known = true;
    }
    if (!known) return std::nullopt;
    if (comma == std::string_view::npos) return script;
    words.remove_prefix(comma + 1);
  }
}

std::string AdsScriptChoices() {
  std::string choices;
  for (const auto& [name, apply] : kWords) {
    if (!choices.empty()) choices += '|';
    choices += name;
  }
  return choices;
}

}  // namespace tovak::sdk::ads
