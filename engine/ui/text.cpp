/*
 * Turns a string into placed characters in three steps: the text is parsed into elements, the
 * elements are broken into lines, and the lines are aligned in a box. The parsed elements and the
 * placed characters are cached, and a generation number ties the second cache to the first. Size
 * queries run the same line breaking without touching the placed characters. PollChanges compares
 * the fields with their last seen values and marks the layout or the mesh dirty.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

bool IsSpace(const TextElement& e) { return !e.isSprite && (e.character == U' ' || e.character == U'\t'); }
bool IsBreak(const TextElement& e) { return !e.isSprite && e.character == U'\n'; }

float Advance(const Font& font, const TextElement& e) {
  if (IsBreak(e)) return 0;
  return (e.isSprite ? font.spriteAdvance : font.AdvanceOf(e.character)) * e.size;
}

}  // namespace

// Parses again only when an input differs. The returned reference is to the cache, so its contents
// change with the next parse.
const std::vector<TextElement>& Text::Elements() const {
  const Font* f = &FontOrDefault();
  if (parsed_.fontSize != fontSize || parsed_.richText != richText || parsed_.font != f || !(parsed_.color == color) ||
      parsed_.text != text) {
    parsed_.text = text;
    parsed_.richText = richText;
    parsed_.fontSize = fontSize;
    parsed_.font = f;
    parsed_.color = color;
    ParseRichText(text, richText, fontSize, color, parsed_.elements);
    // Part of the key in textInfoIn, so a new parse makes the old placement stale.
    ++parsed_.generation;
  }
  return parsed_.elements;
}

// Fills each line greedily; a wrapWidth of 0 means no wrapping. With advances of 10 and a width of
// 50, "ab cdef" overflows at e: the line closes after the space with width 20, and c and d carry
// over as 20.
void Text::Lay(const std::vector<TextElement>& elements, float wrapWidth, std::vector<Line>& lines) const {
  const Font& f = FontOrDefault();
  lines.clear();
  Line line;
  int lastSpace = -1;  // index of the last space on the current line
  // Ends the line before index end and starts the next one there.
  auto close = [&](int end) {
    line.count = end - line.first;
    line.width = 0;
    line.maxSize = 0;
    int last = end - 1;
    // Trailing spaces and the line break take no width.
    while (last >= line.first && (IsSpace(elements[static_cast<size_t>(last)]) || IsBreak(elements[static_cast<size_t>(last)])))
      --last;
    for (int k = line.first; k < end; ++k) {
      const TextElement& e = elements[static_cast<size_t>(k)];
      line.maxSize = std::max(line.maxSize, e.size);
      if (k <= last) line.width += Advance(f, e);
    }
    // An empty line has no element to take a size from, so the component's own size gives its
    // height.
    if (line.maxSize <= 0) line.maxSize = fontSize;
    line.height = line.maxSize * f.lineHeight;
    lines.push_back(line);
    line = Line{};
    line.first = end;
    lastSpace = -1;
  };
  float width = 0;
  for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
    const TextElement& e = elements[static_cast<size_t>(i)];
    if (IsBreak(e)) {
      close(i + 1);
      width = 0;
      continue;
    }
    const float advance = Advance(f, e);
    // Spaces may hang over the edge. Requiring i > line.first leaves at least one element on a
    // line, so one wider than the box does not produce empty lines.
    if (wrapWidth > 0 && !IsSpace(e) && width + advance > wrapWidth && i > line.first) {
      if (lastSpace >= line.first) {
        const int restart = lastSpace + 1;
        close(restart);
        width = 0;
        for (int k = restart; k < i; ++k) width += Advance(f, elements[static_cast<size_t>(k)]);
      } else {
        // A word with no space before it on the line is cut at this element.
        close(i);
        width = 0;
      }
    }
    if (IsSpace(e)) lastSpace = i;
    width += advance;
  }
  // What follows the last break is a line too, even an empty one.
  if (line.first < static_cast<int>(elements.size()) || lines.empty() || IsBreak(elements.back()))
    close(static_cast<int>(elements.size()));
}

float Text::HeightOf(const std::vector<Line>& lines) {
  float h = 0;
  for (const Line& l : lines) h += l.height;
  return h;
}

float Text::WidthOf(const std::vector<Line>& lines) {
  float w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  return w;
}

// 0 stands for no wrapping, and it is also the result for a missing rect or one without width.
float Text::WrapWidth() const {
  if (!enableWordWrapping) return 0;
  const RectTransform* r = rectTransform();
  return r ? std::max(0.0f, r->rect().width) : 0.0f;
}

int Text::characterCount() const { return static_cast<int>(Elements().size()); }

float Text::preferredWidth() const {
  std::vector<Line> lines;
  Lay(Elements(), 0, lines);
  return WidthOf(lines);
}

float Text::preferredHeight() const {
  std::vector<Line> lines;
  Lay(Elements(), WrapWidth(), lines);
  return HeightOf(lines);
}

Vector2 Text::GetPreferredValues() const { return {preferredWidth(), preferredHeight()}; }

// The width is that of the unwrapped text and can exceed the width passed in; only the height
// follows the wrapping. Parsing into a local list leaves the caches alone.
Vector2 Text::GetPreferredValues(std::string_view value, float width) const {
  std::vector<TextElement> elements;
  ParseRichText(value, richText, fontSize, color, elements);
  std::vector<Line> lines;
  Lay(elements, 0, lines);
  const float w = WidthOf(lines);
  if (width > 0 && enableWordWrapping) Lay(elements, width, lines);
  return {w, HeightOf(lines)};
}

const TextInfo& Text::textInfo() const {
  const RectTransform* r = rectTransform();
  return textInfoIn(r ? r->rect() : Rect{});
}

const TextInfo& Text::textInfoIn(const Rect& box) const {
  const std::vector<TextElement>& elements = Elements();
  // The layout stands while what it is made of stands: the parsed text (its text, font, size and colour),
  // the rect, the alignment, the wrapping and the visible count.
  const LaidKey key{parsed_.generation, box, alignment, maxVisibleCharacters, enableWordWrapping};
  if (laid_ && *laid_ == key) return info_;
  laid_ = key;
  // Shared by all texts, so each layout gets a number of its own.
  static uint64_t lays = 0;
  info_laid_ = ++lays;
  Lay(elements, enableWordWrapping ? std::max(0.0f, box.width) : 0.0f, lines_);
  const Font& f = FontOrDefault();
  // The alignments are numbered row by row, three to a row: 5 gives column 2 (right) and row 1
  // (middle).
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float total = HeightOf(lines_);
  // y grows upwards. In a box from 0 to 100 with 40 of text, the top edge is 100, 70 or 40.
  float top = row == 0 ? box.yMax() : row == 1 ? box.center().y + total / 2 : box.yMin() + total;

  info_.characterCount = static_cast<int>(elements.size());
  info_.lineCount = static_cast<int>(lines_.size());
  info_.characterInfo.resize(elements.size());
  for (size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    float x = column == 0 ? box.xMin() : column == 1 ? box.center().x - line.width / 2 : box.xMax() - line.width;
    // Elements of different sizes share one baseline, set by the largest on the line.
    const float baseline = top - line.height + f.descent * line.maxSize;
    for (int k = line.first; k < line.first + line.count; ++k) {
      const TextElement& e = elements[static_cast<size_t>(k)];
      TextCharacterInfo& c = info_.characterInfo[static_cast<size_t>(k)];
      const float advance = Advance(f, e);
      c.character = e.character;
      c.isSprite = e.isSprite;
      c.spriteName = e.spriteName;
      c.lineNumber = static_cast<int>(li);
      c.pointSize = e.size;
      c.color = e.color;
      // The limit counts elements, spaces and breaks included. Hidden ones are still placed, so
      // revealing more does not shift the text.
      c.isVisible = k < maxVisibleCharacters && !IsSpace(e) && !IsBreak(e);
      c.bottomLeft = {x, baseline - f.descent * e.size};
      c.topRight = {x + advance, baseline + f.ascent * e.size};
      x += advance;
    }
    top -= line.height;
  }
  return info_;
}

void Text::ForceMeshUpdate() {
  // Polling first lets Rebuild see field changes made since the last poll.
  PollChanges();
  Rebuild();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const TextInfo& info = textInfo();
  for (const TextCharacterInfo& c : info.characterInfo) {
    if (!c.isVisible) continue;
    vh.AddQuad({c.bottomLeft.x, c.bottomLeft.y, c.topRight.x - c.bottomLeft.x, c.topRight.y - c.bottomLeft.y}, c.color);
  }
}

void Text::PollChanges() {
  const Font* f = &FontOrDefault();
  const bool layoutChanged = !polled_once_ || polled_text_ != text || polled_size_ != fontSize ||
                             polled_rich_ != richText || polled_font_ != f || polled_wrap_ != enableWordWrapping;
  const bool meshChanged = layoutChanged || polled_visible_ != maxVisibleCharacters || polled_alignment_ != alignment;
  if (layoutChanged) {
    // Reserves room for both lists once, so that later growth up to kRoomCharacters does not
    // reallocate.
    if (parsed_.elements.capacity() < kRoomCharacters) {
      parsed_.elements.reserve(kRoomCharacters);
      info_.characterInfo.reserve(kRoomCharacters);
    }
    if (polled_text_ != text) polled_text_ = text;
    polled_size_ = fontSize;
    polled_rich_ = richText;
    polled_font_ = f;
    polled_wrap_ = enableWordWrapping;
    // The first poll does not mark the layout dirty, but it still marks the vertices below.
    if (polled_once_) SetLayoutDirty();
    polled_once_ = true;
  }
  if (meshChanged) {
    polled_visible_ = maxVisibleCharacters;
    polled_alignment_ = alignment;
    SetVerticesDirty();
  }
  Graphic::PollChanges();
}

}  // namespace tovak::engine
