/*
 * Turns tagged text into a flat list of elements, each carrying its own size, colour and style.
 * Parser::Run makes one pass: a tag that Tag accepts changes the parser's state or adds an
 * element, and everything else goes through Push, which stamps the current state on the character.
 * Sizes and colours are stacks and bold and italic are counters, so nested tags restore what was
 * there before.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/ui/utf8.h"

namespace tovak::engine {
namespace {

// The casts to unsigned char are needed because tolower is undefined for negative values, which
// bytes of UTF-8 text can be.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Both ends must carry the same quote mark. A lone quote or a mismatched pair is returned as it
// is.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// The value of `key=` among space-separated attributes, unquoted; empty when absent.
std::string_view Attribute(std::string_view tag, std::string_view key) {
  size_t pos = 0;
  while (pos < tag.size()) {
    while (pos < tag.size() && tag[pos] == ' ') ++pos;
    // A space inside double quotes does not end the attribute, so name="red gem" stays whole.
    // Single quotes are stripped later but do not protect a space.
    size_t end = pos;
    bool quoted = false;
    while (end < tag.size() && (quoted || tag[end] != ' ')) {
      if (tag[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string_view part = tag.substr(pos, end - pos);
    // The length test comes first so that reading part[key.size()] stays in range. The '=' test
    // keeps `name` from matching `named=x`.
    if (part.size() > key.size() && StartsWithNoCase(part, key) && part[key.size()] == '=')
      return Unquote(part.substr(key.size() + 1));
    pos = end;
  }
  return {};
}

bool ParseFloat(std::string_view v, float& out) {
  if (v.empty()) return false;
  // strtof needs a terminated string, which a view does not promise.
  const std::string text(v);
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  // Succeeds only when the whole text was used, so "12abc" fails. `out` has been written by then
  // even on failure.
  return end == text.c_str() + text.size();
}

bool IsDigits(std::string_view v) {
  if (v.empty()) return false;
  for (char c : v)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

struct Parser {
  bool richText;
  float baseSize;
  Color baseColor;
  // Only open tags are stacked; an empty stack means the base value applies.
  std::vector<float> sizes;
  std::vector<Color> colors;
  int bold = 0;
  int italic = 0;
  std::vector<TextElement>& out;

  float size() const { return sizes.empty() ? baseSize : sizes.back(); }
  Color color() const { return colors.empty() ? baseColor : colors.back(); }

  void Push(char32_t c, bool sprite = false, std::string name = {}) {
    TextElement e;
    e.character = sprite ? 0 : c;
    e.isSprite = sprite;
    e.spriteName = std::move(name);
    e.size = size();
    e.color = color();
    e.bold = bold > 0;
    e.italic = italic > 0;
    out.push_back(std::move(e));
  }

  // True means the tag is used up, false that it stays as text. The branches that fail do so
  // before changing any state, so a rejected tag has no effect on what follows.
  bool Tag(std::string_view tag) {
    if (EqualsNoCase(tag, "b")) return ++bold, true;
    // A closing tag too many is swallowed without taking the counter below zero; otherwise the
    // next <b> would only bring it back to 0 and have no effect.
    if (EqualsNoCase(tag, "/b")) return bold = bold > 0 ? bold - 1 : 0, true;
    if (EqualsNoCase(tag, "i")) return ++italic, true;
    if (EqualsNoCase(tag, "/i")) return italic = italic > 0 ? italic - 1 : 0, true;
    if (EqualsNoCase(tag, "br")) return Push(U'\n'), true;
    if (EqualsNoCase(tag, "/size")) {
      if (!sizes.empty()) sizes.pop_back();
      return true;
    }
    if (EqualsNoCase(tag, "/color")) {
      if (!colors.empty()) colors.pop_back();
      return true;
    }
    if (StartsWithNoCase(tag, "size=")) return Size(Unquote(tag.substr(5)));
    if (StartsWithNoCase(tag, "color=")) {
      Color c;
      if (!ParseTagColor(Unquote(tag.substr(6)), c)) return false;
      colors.push_back(c);
      return true;
    }
    // A bare colour such as <#FF8000> goes on the same stack as <color=...>, so </color> closes it
    // too.
    if (!tag.empty() && tag[0] == '#') {
      Color c;
      if (!ParseTagColor(tag, c)) return false;
      colors.push_back(c);
      return true;
    }
    if (StartsWithNoCase(tag, "sprite")) return Sprite(tag);
    return false;
  }

  bool Size(std::string_view v) {
    float value = 0;
    float result = 0;
    // A percentage of the base size, the sign written after the number or before it ("150%", "%150").
    if (!v.empty() && (v.back() == '%' || v.front() == '%')) {
      // With a base size of 20, "150%" gives 30. The percentage is of the base even inside another
      // size tag, so nested percentages do not multiply.
      if (!ParseFloat(v.back() == '%' ? v.substr(0, v.size() - 1) : v.substr(1), value)) return false;
      result = baseSize * value / 100.0f;
    } else if (v.size() > 2 && EqualsNoCase(v.substr(v.size() - 2), "em")) {
      if (!ParseFloat(v.substr(0, v.size() - 2), value)) return false;
      result = baseSize * value;
    } else {
      if (v.size() > 2 && EqualsNoCase(v.substr(v.size() - 2), "px")) v = v.substr(0, v.size() - 2);
      if (!ParseFloat(v, value)) return false;
      // A sign makes the number a step from the base size: with base 20, "+10" gives 30 and "-10"
      // gives 10, while "10" is 10 itself. ParseFloat has already refused an empty view, so
      // front() is valid here.
      result = (v.front() == '+' || v.front() == '-') ? baseSize + value : value;
    }
    sizes.push_back(result);
    return true;
  }

  bool Sprite(std::string_view tag) {
    std::string_view rest = tag.substr(6);
    // Keeps longer words that merely begin with "sprite" from being taken for the tag.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '=') return false;
    std::string name(Attribute(rest, "name"));
    if (name.empty()) {
      // A name wins over an index, and both win over the short form <sprite=3>. Numbers are stored
      // as "#3" to tell them from names.
      const std::string_view index = Attribute(rest, "index");
      if (IsDigits(index)) name = "#" + std::string(index);
    }
    if (name.empty() && !rest.empty() && rest.front() == '=') {
      const size_t end = rest.find(' ');
      const std::string_view value = Unquote(rest.substr(1, end == std::string_view::npos ? end : end - 1));
      if (IsDigits(value)) name = "#" + std::string(value);
    }
    // The short form takes digits only, so <sprite=gem> ends here and is shown as text.
    if (name.empty()) return false;
    Push(0, true, std::move(name));
    return true;
  }

  void Run(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      if (richText && s[i] == '<') {
        const size_t close = s.find('>', i + 1);
        // When a tag is refused, only its '<' is pushed and scanning goes on from the next
        // character. In "<<b>" the first '<' stays as text and the <b> after it still works.
        if (close != std::string_view::npos && Tag(s.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // Decode has to move i past what it read, since nothing else advances the loop on this path.
      Push(utf::Decode(s, i));
    }
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseTagColor(std::string_view value, Color& color) {
  if (!value.empty() && value[0] == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 1 and is replaced only by eight-digit values. "#FF8000" gives 1, 128 / 255 =
    // 0.502, 0 and alpha 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
      const int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
      if (hi < 0 || lo < 0) return false;
      channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once all digits have proved valid, so a bad value leaves the caller's colour
    // alone.
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNamed[] = {{"red", {1, 0, 0, 1}},      {"green", {0, 1, 0, 1}},  {"blue", {0, 0, 1, 1}},
                                 {"white", {1, 1, 1, 1}},    {"black", {0, 0, 0, 1}},  {"yellow", {1, 1, 0, 1}},
                                 {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}}};
  for (const Named& n : kNamed) {
    if (EqualsNoCase(value, n.name)) {
      color = n.color;
      return true;
    }
  }
  return false;
}

void ParseRichText(std::string_view utf8, bool richText, float fontSize, Color baseColor, std::vector<TextElement>& out) {
  out.clear();
  // The values are matched to Parser's members by position, so a member added or moved there must
  // be matched here.
  Parser parser{richText, fontSize, baseColor, {}, {}, 0, 0, out};
  parser.Run(utf8);
}

}  // namespace tovak::engine
