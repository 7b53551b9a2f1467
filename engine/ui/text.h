#pragma once
// Text: a label drawn in its RectTransform's rect, with rich text (rich_text.h) and the fixed metrics of
// font.h. Members are set by the layout or by scripts; a change of the text, the size or the colour is
// picked up at the next canvas update (the mesh is refilled and the layout that holds the text marked).
//
// characterCount counts what the text shows once its tags are gone: letters, spaces and line breaks, and
// one for each inline sprite. maxVisibleCharacters hides the characters from that index on (a typing
// effect). Lines wrap at spaces (or inside a word longer than the line) when enableWordWrapping is on and
// the rect has a width. Sizes are in canvas units.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"

namespace tovak::engine {

// Where content sits in its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextCharacterInfo {
  char32_t character = 0;  // 0 for a sprite
  bool isSprite = false;
  std::string spriteName;
  bool isVisible = false;  // drawn: not a space or line break, and below maxVisibleCharacters
  int lineNumber = 0;
  Vector2 bottomLeft;      // the character's box in the rect's space
  Vector2 topRight;
  float pointSize = 0;
  Color color;
};

struct TextInfo {
  int characterCount = 0;
  int lineCount = 0;
  std::vector<TextCharacterInfo> characterInfo;
};

class Text : public Graphic, public ILayoutElement {
  // The fields below as the mesh and layout were last made from; first, right after the graphic's own
  // polled state and before the fields they are compared with, so that a poll reads few cache lines.
  std::string polled_text_;
  float polled_size_ = -1;
  bool polled_rich_ = true;
  bool polled_wrap_ = true;
  bool polled_once_ = false;
  TextAnchor polled_alignment_ = TextAnchor::UpperLeft;
  const Font* polled_font_ = nullptr;
  int polled_visible_ = 99999;

 public:
  std::string text;  // rich-text tags are kept as written
  float fontSize = 14;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontPtr font;  // null: Font::Default()
  bool enableWordWrapping = true;
  int maxVisibleCharacters = 99999;

  // A text keeps room for this many characters from its first layout and mesh on, so a pooled label
  // showing a longer amount than before (a popup's win) lays out and fills without making room again.
  static constexpr size_t kRoomCharacters = 16;

  int characterCount() const;
  // The characters laid out in the rect as it is now.
  const TextInfo& textInfo() const;
  // The same for the rect given, which must be the text's rect as it is now (the canvas's draw item's).
  const TextInfo& textInfoIn(const Rect& box) const;
  // A number no other laying out of any text had, as of the last text info read: equal numbers mean the
  // same info, laid out from the same text, font, size, colour, rect, alignment, wrapping and visible count.
  uint64_t textInfoLaid() const { return info_laid_; }
  // The size the current text needs: its widest line without wrapping, and its height wrapped to the
  // rect's width.
  Vector2 GetPreferredValues() const;
  // The size `value` would need at this text's settings, wrapped to `width` (0: no wrapping).
  Vector2 GetPreferredValues(std::string_view value, float width = 0) const;
  // Refills the mesh and the text info now (after setting the text, before reading them in the same frame).
  void ForceMeshUpdate();

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void PollChanges() override;

 private:
  struct Line {
    int first = 0, count = 0;
    float width = 0, height = 0, maxSize = 0;
  };
  struct Parsed {
    std::string text;
    bool richText = false;
    float fontSize = -1;
    const Font* font = nullptr;
    Color color;
    std::vector<TextElement> elements;
    uint64_t generation = 0;  // counts the parses
  };
  // What the last text info was laid out from.
  struct LaidKey {
    uint64_t parse = 0;
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    int maxVisible = 0;
    bool wrap = true;
    bool operator==(const LaidKey& o) const {
      return parse == o.parse && rect == o.rect && alignment == o.alignment && maxVisible == o.maxVisible && wrap == o.wrap;
    }
  };

  const Font& FontOrDefault() const { return font ? *font : *Font::Default(); }
  const std::vector<TextElement>& Elements() const;
  void Lay(const std::vector<TextElement>& elements, float wrapWidth, std::vector<Line>& lines) const;
  static float HeightOf(const std::vector<Line>& lines);
  static float WidthOf(const std::vector<Line>& lines);
  float WrapWidth() const;

  mutable Parsed parsed_;
  mutable TextInfo info_;
  mutable std::optional<LaidKey> laid_;
  mutable uint64_t info_laid_ = 0;
  mutable std::vector<Line> lines_;
  // What the last poll saw, to tell a change.
};

}  // namespace tovak::engine
