#pragma once
// Positional formatting of localized texts.

#include <string>
#include <string_view>
#include <vector>

namespace tovak::engine {

// Replaces "{0}", "{1}" ... with the argument texts; "{0:fmt}" drops the format part (callers pre-format
// their numbers); "{{" and "}}" are literal braces. A placeholder whose index has no argument stays as
// written and is appended to `missing` (when given). Any other brace is kept as it is.
std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args,
                             std::vector<std::string>* missing = nullptr);

}  // namespace tovak::engine
