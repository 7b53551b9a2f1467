#pragma once
// The composite format of the system's texts and stored keys ("pb_{0}_{1}", "{0:00}:{1:00}",
// "l_s{0}_r{1}_b{2}_t{3:0.##}", "+ {0}{1:N0}") and the number formats inside it. Stored keys depend on
// every character, so the rules below are kept exactly, odd ones included:
//   - items "{index[,alignment][:format]}"; "{{" and "}}" are literal braces;
//   - standard formats D, F, N, G, R with an optional precision (0-99);
//   - custom formats: 0 # . , % ‰ E0 E+0 E-0, 'literal' "literal" \c, sections split by ';'.
// NOTE: custom formats first take a double to 15 and a float to 7 significant digits, then round half away
// from zero at the cut ("{0:0.##}" of 1.005 is "1.01"), and a negative value that rounds to zero keeps its
// sign ("{0:0.##}" of -0.001 is "-0"); F and N round the exact binary value (half to even on a tie), and
// "{0}" of a double or float is the shortest text that reads back to the same value.
// Thread-safe.

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/foundation/text/culture.h"

namespace tovak::game {

// A malformed pattern, an item whose index has no argument, an unsupported format.
class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One argument of a composite format: nothing (formats as ""), a signed or unsigned integer, a double, a
// float, a bool ("True"/"False") or a text.
class FormatArg {
 public:
  using Value = std::variant<std::monostate, int64_t, uint64_t, double, float, bool, std::string>;

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}  // NOLINT: implicit, so that nullptr passes as the null argument
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
  FormatArg(T value) {  // NOLINT: implicit so that {a, b} builds an argument list
    if constexpr (std::signed_integral<T>) {
      value_ = static_cast<int64_t>(value);
    } else {
      value_ = static_cast<uint64_t>(value);
    }
  }
  FormatArg(double value) : value_(value) {}           // NOLINT
  FormatArg(float value) : value_(value) {}            // NOLINT
  FormatArg(bool value) : value_(value) {}             // NOLINT
  FormatArg(std::string value) : value_(std::move(value)) {}  // NOLINT
  FormatArg(std::string_view value) : value_(std::string(value)) {}  // NOLINT
  FormatArg(const char* value) : value_(std::string(value ? value : "")) {}  // NOLINT

  const Value& value() const { return value_; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }

 private:
  Value value_;
};

// The composite format of `pattern` with `args`. Throws FormatError.
// NOTE: the invariant culture is the default, so stored keys never depend on the device; pass
// Culture::Current() for texts the player reads.
std::string Format(std::string_view pattern, const std::vector<FormatArg>& args,
                   const Culture& culture = Culture::Invariant());

// One value with one format ("N0", "0.##", "" for the default text). Texts, bools and nothing ignore the
// format. Throws FormatError.
std::string FormatValue(const FormatArg& value, std::string_view format = {},
                        const Culture& culture = Culture::Invariant());

}  // namespace tovak::game
