#pragma once
// Colours in configuration texts: the HTML colour forms a wheel's "most_valued_color" may take, and the
// colour record {"r","g","b","a"} (channels 0 to 1) of a slice's "color". Stateless: any thread.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case; alpha 1 when not given) or one of
// the colour names (red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver,
// grey/gray, black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta; any letter case).
// Nothing for any other text.
std::optional<engine::Color> TryParseHtmlColor(std::string_view text);

// The member converter of an optional colour: null for none, else {"r","g","b","a"}; a missing channel
// reads as 0. A value that is neither null nor an object, or a channel that is no number, fails the read
// with std::invalid_argument.
class OptionalColorConverter {
 public:
  void WriteJson(OrderedJson& out, const std::optional<engine::Color>& color) const;
  std::optional<engine::Color> ReadJson(const nlohmann::json& in) const;
};

}  // namespace tovak::game
