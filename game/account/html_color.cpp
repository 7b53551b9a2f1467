/*
 * Turns HTML colour text into an engine colour with channels from 0 to 1, and converts an optional
 * colour to and from JSON. Text that begins with '#' goes to the hex parser and is not tried as a
 * name; other text is compared with a fixed table. Unusable text gives an empty result, whereas
 * JSON of the wrong shape throws. The JSON channels are stored as floats already, so they skip the
 * division by 255.
 */
#include "game/account/html_color.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace tovak::game {
namespace {

struct NamedColor {
  std::string_view name;
  uint8_t r, g, b;
};

// The array size must follow the entries: one too many does not compile, and one too few leaves a
// blank entry at the end. Some colours appear under two names, such as grey and gray or cyan and
// aqua.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},      {"blue", 0, 0, 255},      {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255}, {"white", 255, 255, 255},   {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},  {"black", 0, 0, 0},         {"orange", 255, 165, 0},  {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},    {"green", 0, 128, 0},       {"olive", 128, 128, 0},   {"navy", 0, 0, 128},
    {"teal", 0, 128, 128},    {"aqua", 0, 255, 255},      {"magenta", 255, 0, 255},
}};

// Gives 0 to 15, or -1 for any other character; 'b' is 1 past 'a', so it gives 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

float Channel(int value) { return static_cast<float>(value) / 255.0f; }

// The casts to unsigned char are needed because std::tolower is undefined for negative values
// other than EOF, which a signed char can hold.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::optional<engine::Color> ParseHex(std::string_view digits) {
  std::array<int, 8> values{};
  // This must come before the loop, which writes one slot per digit into an array of eight.
  if (digits.size() > values.size()) return std::nullopt;
  for (size_t i = 0; i < digits.size(); ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) return std::nullopt;
  }
  switch (digits.size()) {
    // Doubling a digit d means 16 * d + d, hence the factor 17: 8 becomes 136, which is 0x88.
    case 3:
    case 4: {
      // Each digit stands for a doubled pair: "#F80" is "#FF8800".
      const int a = digits.size() == 4 ? values[3] * 17 : 255;
      return engine::Color{Channel(values[0] * 17), Channel(values[1] * 17), Channel(values[2] * 17), Channel(a)};
    }
    case 6:
    case 8: {
      // Two digits form one byte, the high one first: "80" is 8 * 16 + 0 = 128.
      const int a = digits.size() == 8 ? values[6] * 16 + values[7] : 255;
      return engine::Color{Channel(values[0] * 16 + values[1]), Channel(values[2] * 16 + values[3]),
                           Channel(values[4] * 16 + values[5]), Channel(a)};
    }
    // Lengths 0, 1, 2, 5 and 7 end here, so a lone "#" is no colour.
    default:
      return std::nullopt;
  }
}

// The 0 for a missing channel applies to alpha too, unlike the hex forms, where a missing alpha
// means 1.
float ReadChannel(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) return 0.0f;
  float value = 0.0f;
  game::ReadJson(*found, value);
  return value;
}

}  // namespace

std::optional<engine::Color> TryParseHtmlColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') return ParseHex(text.substr(1));
  for (const NamedColor& named : kNamedColors)
    if (EqualsIgnoreCase(text, named.name)) return engine::Color{Channel(named.r), Channel(named.g), Channel(named.b), 1.0f};
  return std::nullopt;
}

void OptionalColorConverter::WriteJson(OrderedJson& out, const std::optional<engine::Color>& color) const {
  if (!color) {
    out = nullptr;
    return;
  }
  // Starting from a new object drops whatever the caller's value held before the channels are
  // added.
  out = OrderedJson::object();
  game::WriteJson(out["r"], color->r);
  game::WriteJson(out["g"], color->g);
  game::WriteJson(out["b"], color->b);
  game::WriteJson(out["a"], color->a);
}

std::optional<engine::Color> OptionalColorConverter::ReadJson(const nlohmann::json& in) const {
  if (in.is_null()) return std::nullopt;
  if (!in.is_object()) throw std::invalid_argument("A colour must be an object with \"r\", \"g\", \"b\" and \"a\".");
  return engine::Color{ReadChannel(in, "r"), ReadChannel(in, "g"), ReadChannel(in, "b"), ReadChannel(in, "a")};
}

}  // namespace tovak::game
