#pragma once
// The metrics of a font, in ems (multiples of the font size in effect). The headless engine draws no
// glyphs; these numbers alone decide the sizes and character boxes of texts, so they are fixed here:
//   every character advances defaultAdvance (0.5), a space spaceAdvance (0.25), unless `advances` says
//   otherwise; an inline sprite advances spriteAdvance (1) and stands ascent (0.8) above the baseline;
//   a line is lineHeight (1.2) high with the baseline `descent` (0.2) above its bottom.

#include <memory>
#include <string>
#include <unordered_map>

namespace tovak::engine {

struct Font {
  std::string name = "Default";
  float defaultAdvance = 0.5f;
  float spaceAdvance = 0.25f;
  float spriteAdvance = 1.0f;
  float lineHeight = 1.2f;
  float ascent = 0.8f;
  float descent = 0.2f;
  std::unordered_map<char32_t, float> advances;

  float AdvanceOf(char32_t character) const {
    auto it = advances.find(character);
    if (it != advances.end()) return it->second;
    return character == U' ' ? spaceAdvance : defaultAdvance;
  }

  static std::shared_ptr<const Font> Default() {
    static const auto font = std::make_shared<const Font>();
    return font;
  }
};
using FontPtr = std::shared_ptr<const Font>;

}  // namespace tovak::engine
