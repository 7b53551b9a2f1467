/*
 * Checks colour texts against a table of expected results, then sends an optional colour through
 * JSON and back. Rejected texts sit in the same table with an empty result.
 */
#include "game/account/html_color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tovak::game {
namespace {

TEST(HtmlColorTest, ParsesHexFormsAndNames) {
  struct Case {
    const char* text;
    std::optional<engine::Color> color;
  };
  // Uses the same division as the parser, so the floats compare equal exactly.
  const float k80 = 128.0f / 255.0f;
  // The digit count picks the form: "#FF00" has four digits, so it is yellow with alpha 0 and not
  // a shortened six-digit colour.
  const Case cases[] = {
      {"#FF0000", engine::Color{1, 0, 0, 1}},
      {"#ff000080", engine::Color{1, 0, 0, k80}},
      {"#F00", engine::Color{1, 0, 0, 1}},
      {"#0F08", engine::Color{0, 1, 0, 136.0f / 255.0f}},
      {"red", engine::Color{1, 0, 0, 1}},
      {"Grey", engine::Color{k80, k80, k80, 1}},
      {"LIGHTBLUE", engine::Color{173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1}},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"FF0000", std::nullopt},
      {"#FF00", engine::Color{1, 1, 0, 0}},
      {"#FF000", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#FF0000FF00", std::nullopt},
      {"reddish", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TryParseHtmlColor(c.text), c.color) << c.text;
}

TEST(HtmlColorTest, OptionalColourJsonRoundTrips) {
  const OptionalColorConverter converter;
  OrderedJson out;
  converter.WriteJson(out, engine::Color{0.25f, 0.5f, 1, 0.1f});
  // The text 0.1 shows that the float is written in short form, not widened to a double such as
  // 0.10000000149.
  EXPECT_EQ(out.dump(), R"({"r":0.25,"g":0.5,"b":1.0,"a":0.1})");
  EXPECT_EQ(converter.ReadJson(nlohmann::json::parse(out.dump())), (engine::Color{0.25f, 0.5f, 1, 0.1f}));
  // The target still holds the object from above, so this also shows that null replaces it.
  converter.WriteJson(out, std::nullopt);
  EXPECT_TRUE(out.is_null());
  EXPECT_EQ(converter.ReadJson(nullptr), std::nullopt);
  EXPECT_THROW(converter.ReadJson(nlohmann::json::array()), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::game
