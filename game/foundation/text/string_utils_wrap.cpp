// StringUtils: wrapping and measuring texts, and the text components.

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/foundation/text/string_utils.h"
#include "game/foundation/text/string_utils_unicode.h"

namespace tovak::game {
namespace {

using unicode::IsHighSurrogate;
using unicode::IsLowSurrogate;
using unicode::IsWhiteSpace;
using unicode::ToUtf16;
using unicode::ToUtf8;

// Gives one code for each UTF-16 unit, so that an index means the same position here, in Advances
// and in the text. A surrogate pair yields 0 for its first unit and the whole code point for its
// second.
std::vector<uint32_t> Codes(std::u16string_view text) {
  std::vector<uint32_t> codes;
  codes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (IsHighSurrogate(unit)) {
      codes.push_back(0);
    } else if (IsLowSurrogate(unit) && i > 0 && IsHighSurrogate(text[i - 1])) {
      // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      codes.push_back(0x10000 + ((static_cast<uint32_t>(text[i - 1]) - 0xD800) << 10) + (unit - 0xDC00u));
    } else {
      codes.push_back(unit);
    }
  }
  return codes;
}

// Looks each code up in the font's characters, then its glyphs, then the sprite's characters; the
// first hit gives advance times scale. A code with no hit is 0 wide, which normally makes the
// first half of a pair add nothing.
std::vector<float> Advances(std::u16string_view text, const RichTextMetrics& metrics) {
  std::vector<float> advances;
  advances.reserve(text.size());
  for (uint32_t code : Codes(text)) {
    float width = 0;
    bool found = false;
    if (metrics.font) {
      if (auto it = metrics.font->characters.find(code); it != metrics.font->characters.end()) {
        width = it->second.glyph.horizontalAdvance * it->second.scale;
        found = true;
      } else if (auto glyph = metrics.font->glyphs.find(code); glyph != metrics.font->glyphs.end()) {
        width = glyph->second.horizontalAdvance * glyph->second.scale;
        found = true;
      }
    }
    if (!found && metrics.sprite) {
      if (auto it = metrics.sprite->spriteCharacters.find(code); it != metrics.sprite->spriteCharacters.end()) {
        width = it->second.glyph.horizontalAdvance * it->second.scale;
        found = true;
      }
    }
    // Sprite hits get the font's spacing too, while a code found nowhere stays at 0.
    if (found && metrics.font) {
      width += metrics.font->normalSpacingOffset;
      if (metrics.bold) width += metrics.font->boldSpacing;
    }
    advances.push_back(width);
  }
  return advances;
}

// NOTE: a sum of widths adds up in double and then narrows, as the platform's sum of floats does.
float Sum(const std::vector<float>& values, size_t count) {
  double sum = 0;
  for (size_t i = 0; i < count && i < values.size(); ++i) sum += values[i];
  return static_cast<float>(sum);
}

std::u16string_view LineByCount(std::u16string_view text, size_t maxLength) {
  if (text.size() <= maxLength) return text;
  // Starts at maxLength itself, since white space right after a full line is a valid break: for
  // "hello world foo" and 11, text[11] is a space and the line is "hello world". The size check
  // above keeps that index in range.
  for (size_t p = maxLength + 1; p-- > 0;) {
    if (IsWhiteSpace(text[p])) return unicode::TrimEnd(text.substr(0, p));
  }
  return text.substr(0, maxLength);
}

std::u16string_view LineByWidth(std::u16string_view text, float maxAdvance, const RichTextMetrics& metrics) {
  std::vector<float> advances = Advances(text, metrics);
  if (Sum(advances, advances.size()) <= maxAdvance) return text;
  // The white space at p takes no room on the line, so only the p units before it must fit.
  for (size_t p = text.size(); p-- > 0;) {
    if (IsWhiteSpace(text[p]) && Sum(advances, p) <= maxAdvance) return unicode::TrimEnd(text.substr(0, p));
  }
  float total = 0;
  for (size_t i = 0; i < advances.size(); ++i) {
    total += advances[i];
    // NOTE: the line keeps one character less than fits: the one before the character that crossed goes too.
    if (total >= maxAdvance) return text.substr(0, i > 0 ? i - 1 : 0);
  }
  // The check above summed in double; this running float total can round lower and stay below
  // maxAdvance, and then the text is kept whole.
  return text;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace

// Splits at newlines, then cuts each paragraph into lines. maxLength counts UTF-16 units without
// textComponent and is a width with it.
std::vector<std::string> StringUtils::WrapText(std::string_view str, int32_t maxLength,
                                               const RichTextMetrics* textComponent) {
  std::vector<std::string> lines;
  if (maxLength <= 0 || str.empty()) return lines;
  std::u16string text = ToUtf16(str);
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\n', start);
    std::u16string_view rest =
        unicode::Trim(std::u16string_view(text).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    // The body runs once even for an empty paragraph, so "a\n\nb" keeps its blank line and a
    // trailing newline adds an empty last line.
    do {
      std::u16string_view line = textComponent
                                     ? LineByWidth(rest, static_cast<float>(maxLength), *textComponent)
                                     : LineByCount(rest, static_cast<size_t>(maxLength));
      if (line.empty() && !rest.empty()) {
        // A width no character fits would never end: take one character.
        line = rest.substr(0, IsHighSurrogate(rest[0]) && rest.size() > 1 && IsLowSurrogate(rest[1]) ? 2 : 1);
      }
      lines.push_back(ToUtf8(line));
      // line is a prefix of rest and at least one unit long while rest has text, so each pass
      // shortens rest and the loop ends. Trim drops the white space at the break.
      rest = unicode::Trim(rest.substr(line.size()));
    } while (!rest.empty());
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string StringUtils::WrapTextStr(std::string_view str, int32_t maxLength, const RichTextMetrics* component) {
  return JoinLines(WrapText(str, maxLength, component));
}

std::string StringUtils::WrapTextStr(std::string_view str, int32_t maxLength, int32_t& lineCount) {
  std::vector<std::string> lines = WrapText(str, maxLength);
  // An empty str or a maxLength of 0 or less gives 0 here, together with an empty result.
  lineCount = static_cast<int32_t>(lines.size());
  return JoinLines(lines);
}

std::string StringUtils::GetLine(std::string_view str, int32_t maxLength) {
  // The cast below would turn a negative value into a huge size_t and let the whole text through.
  if (maxLength < 0) throw std::invalid_argument("maxLength must not be negative");
  std::u16string text = ToUtf16(str);
  return ToUtf8(LineByCount(text, static_cast<size_t>(maxLength)));
}

std::string StringUtils::GetLine(std::string_view input, float maxAdvance, const RichTextMetrics& component) {
  std::u16string text = ToUtf16(input);
  return ToUtf8(LineByWidth(text, maxAdvance, component));
}

std::vector<float> StringUtils::AdvancesByCharacter(std::string_view input, const RichTextMetrics& component) {
  return Advances(ToUtf16(input), component);
}

std::vector<uint32_t> StringUtils::ToUint(std::string_view input) { return Codes(ToUtf16(input)); }

float StringUtils::HorizontalAdvance(std::string_view input, const RichTextMetrics& component, int32_t quantity) {
  std::vector<float> advances = AdvancesByCharacter(input, component);
  return Sum(advances, advances.size()) * static_cast<float>(quantity);
}

void StringUtils::SetTextNewsFeed(engine::Text* plainText, engine::Text* richText, std::string_view text) {
  if (text.empty()) return;
  if (richText) {
    richText->text = std::string(text);
  } else if (plainText) {
    plainText->text = std::string(text);
  }
  // TextSetter takes the rich label first, the reverse of this method's parameter order.
  TextSetter(richText, plainText);
}

// Shows a single label: rich wins and hides plain, and plain is shown only when there is no rich
// one.
void StringUtils::TextSetter(engine::Text* richText, engine::Text* plainText) {
  if (richText) {
    richText->gameObject()->SetActive(true);
    if (plainText) plainText->gameObject()->SetActive(false);
  } else if (plainText) {
    plainText->gameObject()->SetActive(true);
  }
}

}  // namespace tovak::game
