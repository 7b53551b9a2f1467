/*
 * Checks how Text turns a tagged string into characters, sizes, wrapped lines, boxes and mesh
 * vertices. Text components sit on elements of known size under a UiScene's root, so the expected
 * numbers follow from the font size and the rect. Text info and preferred sizes are read right
 * after a member is set, with no canvas update between. The mesh catches up later, at
 * ui.world.Step() or ForceMeshUpdate(). The last test compares a layout read before a change with
 * one first read after it.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::UiScene;

TEST(TextTest, RichTextLeavesItsCharactersAndTheirStyles) {
  struct Case {
    const char* text;
    bool rich;
    int count;
  };
  // A tag that is understood vanishes, while a line break or sprite leaves one character. Others
  // stay as plain text: the unknown tag counts 9 + 1 = 10, and the size tag with a word for its
  // value 10 + 1 = 11. UTF-8 is decoded before counting, so the five bytes of the accented string
  // give 3.
  const Case cases[] = {
      {"abc", true, 3},
      {"<sprite name=\"gem\">1.5K", true, 5},
      {"<size=40>A</size>b", true, 2},
      {"<size=%150>A</size>b", true, 2},
      {"<color=#FF000080>R</color>G", true, 2},
      {"<b>bold</b> and <i>it</i>", true, 11},
      {"a<br>b", true, 3},
      {"<unknown>x", true, 10},
      {"<size=big>x", true, 11},
      {"<b>x</b>", false, 8},
      {"\xC3\xA9t\xC3\xA9", true, 3},
      {"", true, 0},
  };
  UiScene ui;
  auto* text = Element(ui.world, "Label", ui.root->gameObject(), {0, 0, 500, 100})->gameObject()->AddComponent<Text>();
  // One Text serves all the cases, so characterCount() also has to notice the new text and
  // richText without a canvas update.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    text->text = c.text;
    text->richText = c.rich;
    EXPECT_EQ(text->characterCount(), c.count);
  }

  text->richText = true;
  text->fontSize = 20;
  text->color = {0, 0, 1, 1};
  // Percentages scale fontSize 20, giving 30 and 10, with the percent sign accepted on either side
  // of the number. A comes before the colour tag and keeps the component's blue; hex 80 is alpha
  // 128 of 255.
  text->text = "<sprite name=gem><size=150%>A</size><color=#FF000080>b</color><sprite=3><size=%50>c</size>";
  const TextInfo& info = text->textInfo();
  ASSERT_EQ(info.characterCount, 5);
  EXPECT_TRUE(info.characterInfo[0].isSprite);
  EXPECT_EQ(info.characterInfo[0].spriteName, "gem");
  EXPECT_EQ(info.characterInfo[1].pointSize, 30);
  EXPECT_EQ(info.characterInfo[1].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(info.characterInfo[2].color, (Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(info.characterInfo[3].spriteName, "#3");
  EXPECT_EQ(info.characterInfo[4].pointSize, 10);
}

TEST(TextTest, PreferredSizeFollowsTheFontMetrics) {
  struct Case {
    const char* text;
    float width, height;
  };
  // Size 20: a letter advances 10, a space 5, a sprite 20; a line is 24 high.
  const Case cases[] = {
      {"ab cd", 45, 24},
      {"ab \n", 20, 48},
      {"ab\ncd", 20, 48},
      {"<size=40>A</size>b", 30, 48},
      {"<sprite name=gem>", 20, 24},
      {"", 0, 24},
  };
  UiScene ui;
  auto* text = Element(ui.world, "Label", ui.root->gameObject(), {0, 0, 500, 100})->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    text->text = c.text;
    // "ab cd" is 4 * 10 + 5 = 45 wide. A space at a line's end adds no width, but a final line
    // break opens a second line, so 2 * 24 = 48. The largest size sets the line's height: 40 gives
    // 48.
    EXPECT_EQ(text->GetPreferredValues(), Vector2(c.width, c.height));
  }
  auto font = std::make_shared<Font>();
  // Advances are fractions of the font size: W takes 1.0 * 20, and the letter without an entry
  // still takes 10, so 30 in all.
  font->advances[U'W'] = 1.0f;
  text->font = font;
  text->text = "Wa";
  EXPECT_EQ(text->preferredWidth(), 30);
}

TEST(TextTest, LinesWrapAtSpacesOrInsideLongWords) {
  UiScene ui;
  RectTransform* rect = Element(ui.world, "Label", ui.root->gameObject(), {0, 0, 25, 100});
  auto* text = rect->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->text = "ab cd ef";
  EXPECT_EQ(text->preferredWidth(), 70);
  // A second word would reach 45 in a rect 25 wide, so each word gets its own line, 3 * 24 = 72.
  // The preferred width above ignores wrapping.
  EXPECT_EQ(text->preferredHeight(), 72);
  EXPECT_EQ(text->textInfo().lineCount, 3);
  // Two letters take 20 and a third would pass 25, so the word splits into three pairs.
  text->text = "abcdef";
  EXPECT_EQ(text->textInfo().lineCount, 3);
  text->enableWordWrapping = false;
  EXPECT_EQ(text->textInfo().lineCount, 1);
  // With wrapping off the width argument has no effect, and the height stays that of one line.
  EXPECT_EQ(text->GetPreferredValues("ab cd ef", 25), Vector2(70, 24));
  text->enableWordWrapping = true;
  EXPECT_EQ(text->GetPreferredValues("ab cd ef", 25), Vector2(70, 72));
}

TEST(TextTest, CharacterBoxesAlignmentAndVisibleCharacters) {
  UiScene ui;
  RectTransform* rect = Element(ui.world, "Label", ui.root->gameObject(), {0, 0, 100, 50});
  auto* text = rect->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->text = "ab cd";
  // Upper left: the line's top is the rect's top (50), its baseline 24 - 4 = 20 lower.
  const TextCharacterInfo first = text->textInfo().characterInfo[0];
  EXPECT_EQ(first.bottomLeft, Vector2(0, 26));
  EXPECT_EQ(first.topRight, Vector2(10, 46));
  text->alignment = TextAnchor::MiddleCenter;
  // Centring halves the space left over: (100 - 45) / 2 = 27.5 across, and (50 - 24) / 2 = 13 down
  // from 26.
  EXPECT_EQ(text->textInfo().characterInfo[0].bottomLeft, Vector2(27.5f, 13));

  // Four letters drawn (the space is not), then two with maxVisibleCharacters.
  ui.world.Step();
  EXPECT_EQ(text->mesh().vertices.size(), 16u);
  text->maxVisibleCharacters = 2;
  EXPECT_EQ(text->mesh().vertices.size(), 16u) << "picked up at the canvas update";
  ui.world.Step();
  EXPECT_EQ(text->mesh().vertices.size(), 8u);
  // Index 3 is the c, because the space at index 2 has an entry too.
  EXPECT_FALSE(text->textInfo().characterInfo[3].isVisible);
  // The limit of 2 still holds, so three letters fill only two quads of four vertices.
  text->text = "xyz";
  text->ForceMeshUpdate();
  EXPECT_EQ(text->mesh().vertices.size(), 8u);
}

// The text info is kept between reads; each change that moves a character must show at the next read, as a
// text made fresh with the same settings lays it.
TEST(TextTest, KeptLayoutFollowsEveryChangeThatMovesACharacter) {
  struct Case {
    const char* change;
    void (*apply)(Text&, RectTransform&);
  };
  const Case cases[] = {
      {"text", [](Text& t, RectTransform&) { t.text = "ab cd eg gh ij kl"; }},
      {"font size", [](Text& t, RectTransform&) { t.fontSize = 30; }},
      {"colour", [](Text& t, RectTransform&) { t.color = Color{1, 0, 0, 1}; }},
      {"rect size", [](Text&, RectTransform& r) { r.SetSizeDelta({40, 60}); }},
      {"pivot", [](Text&, RectTransform& r) { r.SetPivot({0, 1}); }},
      {"alignment", [](Text& t, RectTransform&) { t.alignment = TextAnchor::LowerRight; }},
      {"visible count", [](Text& t, RectTransform&) { t.maxVisibleCharacters = 1; }},
      {"wrapping", [](Text& t, RectTransform&) { t.enableWordWrapping = false; }},
  };
  // Sprite fields are left out of the comparison, as these texts hold no sprites.
  auto same = [](const TextInfo& a, const TextInfo& b) {
    if (a.lineCount != b.lineCount || a.characterInfo.size() != b.characterInfo.size()) return false;
    for (size_t i = 0; i < a.characterInfo.size(); ++i) {
      const TextCharacterInfo &x = a.characterInfo[i], &y = b.characterInfo[i];
      if (x.character != y.character || x.isVisible != y.isVisible || x.lineNumber != y.lineNumber ||
          !(x.bottomLeft == y.bottomLeft) || !(x.topRight == y.topRight) || x.pointSize != y.pointSize ||
          !(x.color == y.color))
        return false;
    }
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    UiScene ui;
    auto make = [&](const char* name) {
      RectTransform* rect = Element(ui.world, name, ui.root->gameObject(), {0, 0, 100, 50});
      auto* text = rect->gameObject()->AddComponent<Text>();
      text->fontSize = 20;
      // At size 20 this is 145 wide in a rect of 100, so it takes two lines and turning wrapping
      // off makes a difference.
      text->text = "ab cd ef gh ij kl";
      return std::pair{text, rect};
    };
    auto [kept, keptRect] = make("Kept");
    // Must be a copy: textInfo() returns a reference to the info the Text keeps, which the next
    // layout overwrites. This read also creates the layout that the change has to replace.
    const TextInfo before = kept->textInfo();
    c.apply(*kept, *keptRect);
    auto [fresh, freshRect] = make("Fresh");
    // Changed before its first read, so this one has no earlier layout to reuse.
    c.apply(*fresh, *freshRect);
    EXPECT_TRUE(same(kept->textInfo(), fresh->textInfo()));
    EXPECT_FALSE(same(kept->textInfo(), before)) << "the change moves something";
  }
}

}  // namespace
}  // namespace tovak::engine
