#pragma once
// The counter's text written in place: `prefix` and then `value` as the format "0.##" writes it (the float
// taken to 7 significant digits, then rounded half away from zero to at most two decimals, trailing zeros
// and a bare point dropped, a negative value that rounds to zero keeping its sign). The text's buffer is
// reused, so a counter that rewrites it every frame allocates nothing once it has grown. Thread-safe.

#include <string>
#include <string_view>

namespace tovak::game {

void WriteTwoDecimalsText(std::string& text, std::string_view prefix, float value);

}  // namespace tovak::game
