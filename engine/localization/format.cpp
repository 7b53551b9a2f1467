#include "engine/localization/format.h"

#include <limits>

namespace tovak::engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses "{digits}" or "{digits:format}" starting at pattern[open] == '{'. Returns the position after the
// closing brace, or npos when the text there is not a placeholder.
size_t ParsePlaceholder(std::string_view pattern, size_t open, size_t& index) {
  constexpr size_t kTooBig = std::numeric_limits<size_t>::max();
  size_t at = open + 1;
  if (at >= pattern.size() || !IsDigit(pattern[at])) return std::string_view::npos;
  index = 0;
  for (; at < pattern.size() && IsDigit(pattern[at]); ++at) {
    // NOTE: an absurd index must not overflow; it simply has no argument.
    index = index > 1'000'000 ? kTooBig : index * 10 + static_cast<size_t>(pattern[at] - '0');
  }
  if (at < pattern.size() && pattern[at] == ':') at = pattern.find('}', at);
  if (at >= pattern.size() || pattern[at] != '}') return std::string_view::npos;
  return at + 1;
}

}  // namespace

std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args,
                             std::vector<std::string>* missing) {
  std::string out;
  out.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
    if ((c == '{' || c == '}') && doubled) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t index = 0;
      const size_t end = ParsePlaceholder(pattern, i, index);
      if (end != std::string_view::npos) {
        if (index < args.size()) {
          out += args[index];
        } else {
          out.append(pattern.substr(i, end - i));
          if (missing != nullptr) missing->emplace_back(pattern.substr(i, end - i));
        }
        i = end;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace tovak::engine
