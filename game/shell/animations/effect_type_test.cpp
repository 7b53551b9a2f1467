/*
 * Checks that names and effect types convert both ways and that unknown input gives no result.
 */
#include "game/shell/animations/effect_type.h"

#include <gtest/gtest.h>

namespace tovak::game {
namespace {

TEST(EffectTypeTest, NamesGoBothWaysAndUnknownTextIsNoMember) {
  // The members run from -1 to 5 without gaps, so 6 is the first value past them.
  for (int value = -1; value <= 5; ++value) {
    const auto type = static_cast<EffectType>(value);
    ASSERT_FALSE(EffectTypeName(type).empty()) << value;
    EXPECT_EQ(ParseEffectType(EffectTypeName(type)), type);
  }
  EXPECT_EQ(EffectTypeName(static_cast<EffectType>(6)), "");
  EXPECT_EQ(ParseEffectType("slotbigwin"), std::nullopt);
  EXPECT_EQ(ParseEffectType("Chip"), std::nullopt);
}

}  // namespace
}  // namespace tovak::game
