/*
 * Checks line wrapping by character count and by glyph width, the width lookup, and the choice
 * between the rich and the plain label. Fonts and sprites are built by hand with small widths, so
 * that each expected value can be worked out on paper. RichTextMetrics points at these local
 * assets, which must therefore outlive it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "game/foundation/text/string_utils.h"

namespace tovak::game {
namespace {

using Lines = std::vector<std::string>;

// Every listed character is `width` wide; others are unknown.
FontAsset UniformFont(std::string_view characters, float width) {
  FontAsset font;
  // Each char becomes one key, so the list must be ASCII. Both scales are 1, which leaves the
  // advance equal to width.
  for (char c : characters) font.characters[static_cast<uint32_t>(c)] = FontCharacter{TextGlyph{width, 1}, 1};
  return font;
}

TEST(StringUtilsWrap, WrapsByCharacterCount) {
  struct Case {
    std::string text;
    int32_t maxLength;
    Lines expected;
  };
  // With 8, "hello world foo" first breaks at index 5, the last space at or before index 8. With
  // 4, "ab   cd" breaks at index 4, and the spaces on both sides of the break are trimmed away.
  const std::vector<Case> cases = {
      {std::string(250, 'x'), 100, {std::string(100, 'x'), std::string(100, 'x'), std::string(50, 'x')}},
      {"hello world foo", 11, {"hello world", "foo"}},
      {"hello world foo", 8, {"hello", "world", "foo"}},
      {"line one\nline two", 100, {"line one", "line two"}},
      {"a\n\nb", 10, {"a", "", "b"}},
      {"  padded  ", 10, {"padded"}},
      {"ab   cd", 4, {"ab", "cd"}},
      {"", 10, {}},
      {"text", 0, {}},
      {"text", -3, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtils::WrapText(c.text, c.maxLength), c.expected) << c.text;
}

TEST(StringUtilsWrap, WrapTextStrJoinsAndCountsLines) {
  const std::string token = std::string(150, 'a') + "\n" + std::string(20, 'b');
  int32_t lineCount = 0;
  // The a's have no white space and are cut at 100, leaving 50. The newline ends that paragraph,
  // so the b's start a third line instead of filling the second.
  EXPECT_EQ(StringUtils::WrapTextStr(token, 100, lineCount),
            std::string(100, 'a') + "\n" + std::string(50, 'a') + "\n" + std::string(20, 'b'));
  EXPECT_EQ(lineCount, 3);
  EXPECT_EQ(StringUtils::WrapTextStr("a b", 1), "a\nb");
  EXPECT_EQ(StringUtils::GetLine("hello world", 7), "hello");
  EXPECT_EQ(StringUtils::GetLine("helloworld", 7), "hellowo");
  EXPECT_EQ(StringUtils::GetLine("hi", 7), "hi");
}

TEST(StringUtilsWrap, WrapsByGlyphWidth) {
  FontAsset font = UniformFont("abcdef ", 10);
  RichTextMetrics metrics{&font, nullptr, false};
  // All seven characters need 70; the three before the space need 30, which fits in 35.
  EXPECT_EQ(StringUtils::WrapText("aaa bbb", 35, &metrics), (Lines{"aaa", "bbb"}));
  // No white space: the cut keeps one character less than fits.
  EXPECT_EQ(StringUtils::GetLine("abcdef", 35.0f, metrics), "ab");
  // An exact fit, 3 x 10 = 30, returns whole before any cut is tried.
  EXPECT_EQ(StringUtils::GetLine("abc", 30.0f, metrics), "abc");
  // A width that no character fits still ends, one character per line.
  FontAsset wide = UniformFont("abc", 100);
  RichTextMetrics wideMetrics{&wide, nullptr, false};
  EXPECT_EQ(StringUtils::WrapText("abc", 50, &wideMetrics), (Lines{"a", "b", "c"}));
}

TEST(StringUtilsWrap, AdvancesLookUpCharactersGlyphsAndSprites) {
  FontAsset font;
  // The character's own scale of 2 counts in the widths below, not the 1 inside its TextGlyph.
  font.characters[U'a'] = FontCharacter{TextGlyph{10, 1}, 2};
  font.glyphs[U'b'] = TextGlyph{5, 1.5f};
  font.normalSpacingOffset = 1;
  font.boldSpacing = 2;
  SpriteAsset sprites;
  sprites.spriteCharacters[0x1F600] = SpriteCharacter{TextGlyph{30, 1}, 0.5f};
  RichTextMetrics bold{&font, &sprites, true};

  const std::string text = std::string("abz") + "\U0001F600";
  EXPECT_EQ(StringUtils::ToUint(text), (std::vector<uint32_t>{'a', 'b', 'z', 0, 0x1F600}));
  // a: 10 x 2 + 1 + 2; b: 5 x 1.5 + 1 + 2; z unknown: 0 without spacing; the pair: 0, then 30 x 0.5 + 3.
  EXPECT_EQ(StringUtils::AdvancesByCharacter(text, bold), (std::vector<float>{23, 10.5f, 0, 0, 18}));
  RichTextMetrics regular{&font, &sprites, false};
  // Without bold each a is 10 x 2 + 1 = 21 wide, so the result is 21 x 2 x 3 = 126.
  EXPECT_FLOAT_EQ(StringUtils::HorizontalAdvance("aa", regular, 3), 126.0f);
  // The overloads for a single record are expected to give the plain advance: 10, 5 and 30,
  // without the scales 2, 1.5 and 0.5.
  EXPECT_FLOAT_EQ(StringUtils::HorizontalAdvance(font.characters[U'a']), 10.0f);
  EXPECT_FLOAT_EQ(StringUtils::HorizontalAdvance(font.glyphs[U'b']), 5.0f);
  EXPECT_FLOAT_EQ(StringUtils::HorizontalAdvance(sprites.spriteCharacters[0x1F600]), 30.0f);
}

class StringUtilsTextComponents : public ::testing::Test {
 protected:
  // Declared first, since members are initialized in order and both labels are created in world.
  engine::testing::World world;
  engine::Text* plain = world.Create("Plain")->AddComponent<engine::Text>();
  engine::Text* rich = world.Create("Rich")->AddComponent<engine::Text>();
};

TEST_F(StringUtilsTextComponents, SetTextNewsFeedPrefersTheRichLabel) {
  StringUtils::SetTextNewsFeed(plain, rich, "news");
  EXPECT_EQ(rich->text, "news");
  EXPECT_EQ(plain->text, "");
  EXPECT_TRUE(rich->gameObject()->activeSelf());
  EXPECT_FALSE(plain->gameObject()->activeSelf());
}

TEST_F(StringUtilsTextComponents, SetTextNewsFeedFallsBackToThePlainText) {
  // Hidden beforehand, so that the last check proves the call shows it again.
  plain->gameObject()->SetActive(false);
  StringUtils::SetTextNewsFeed(plain, nullptr, "news");
  EXPECT_EQ(plain->text, "news");
  EXPECT_TRUE(plain->gameObject()->activeSelf());
}

TEST_F(StringUtilsTextComponents, AnEmptyTextChangesNothing) {
  plain->gameObject()->SetActive(true);
  StringUtils::SetTextNewsFeed(plain, rich, "");
  EXPECT_EQ(rich->text, "");
  EXPECT_TRUE(plain->gameObject()->activeSelf());
  StringUtils::TextSetter(nullptr, nullptr);  // nothing to show
}

}  // namespace
}  // namespace tovak::game
