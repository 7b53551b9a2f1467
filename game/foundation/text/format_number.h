#pragma once
// The number half of the formatter (see format.h): one value with one format string. Throws FormatError.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/foundation/text/culture.h"

namespace tovak::game::format_detail {

// The integer -magnitude when negative, else magnitude.
std::string FormatInteger(uint64_t magnitude, bool negative, std::string_view format, const Culture& culture);
std::string FormatDouble(double value, std::string_view format, const Culture& culture);
std::string FormatSingle(float value, std::string_view format, const Culture& culture);

}  // namespace tovak::game::format_detail
