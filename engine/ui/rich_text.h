#pragma once
// Rich text: the tags a text understands and the characters they leave.
//
//   <sprite name=gem> <sprite name="gem"> <sprite=3>   an inline sprite, one character
//   <size=40> <size=150%> <size=%150> <size=+10> <size=-10> </size>  the font size (nested)
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=red> </color>  the colour (nested; red, green, blue, white,
//                                                          black, yellow, orange, purple)
//   <b> </b> <i> </i>                                   bold and italic (kept, no effect on the metrics)
//   <br>                                                a line break
// Anything else in angle brackets, and every tag when rich text is off, stays as text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tovak::engine {

struct TextElement {
  char32_t character = 0;  // 0 for a sprite
  bool isSprite = false;
  std::string spriteName;  // or "#<index>" for <sprite=N>
  float size = 0;
  Color color;
  bool bold = false;
  bool italic = false;
};

// Appends the characters of `utf8` to `out` (cleared first). Invalid UTF-8 bytes become U+FFFD.
void ParseRichText(std::string_view utf8, bool richText, float fontSize, Color baseColor, std::vector<TextElement>& out);

// The colour of a colour tag's value ("#FF8000", "#FF800080", "red"); false when it is not one.
bool ParseTagColor(std::string_view value, Color& color);

}  // namespace tovak::engine
