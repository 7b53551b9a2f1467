/*
 * Runs add, subtract and multiply in their checked and saturating forms on the same operands,
 * inside the range and past either limit, and compares both results with one table of
 * expectations.
 */
#include "game/foundation/text/checked_math.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak::game {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(CheckedMathTest, RefusesOrHoldsAtTheLimitWhatLeavesTheRangeAndNeverWraps) {
  struct Case {
    std::string name;
    std::optional<int64_t> checked;
    int64_t saturated;
    std::optional<int64_t> expected;  // none: out of range
    int64_t held;
  };
  // kMax / 2 + 1 is 2^62, so doubling it gives 2^63, one more than kMax. kMin * -1 is 2^63 as
  // well, since the range holds one more negative number than positive ones; 0 - kMin leaves it
  // for the same reason.
  const std::vector<Case> cases = {
      {"add in range", CheckedAdd(40, 2), SaturatingAdd(40, 2), 42, 42},
      {"add to the top", CheckedAdd(kMax - 1, 1), SaturatingAdd(kMax - 1, 1), kMax, kMax},
      {"add past the top", CheckedAdd(kMax, 1), SaturatingAdd(kMax, 1), std::nullopt, kMax},
      {"add past the bottom", CheckedAdd(kMin, -1), SaturatingAdd(kMin, -1), std::nullopt, kMin},
      {"subtract in range", CheckedSubtract(20, 30), SaturatingSubtract(20, 30), -10, -10},
      {"subtract the lowest", CheckedSubtract(0, kMin), SaturatingSubtract(0, kMin), std::nullopt, kMax},
      {"subtract past the bottom", CheckedSubtract(kMin, 1), SaturatingSubtract(kMin, 1), std::nullopt, kMin},
      {"multiply in range", CheckedMultiply(-7, 6), SaturatingMultiply(-7, 6), -42, -42},
      {"multiply past the top", CheckedMultiply(kMax / 2 + 1, 2), SaturatingMultiply(kMax / 2 + 1, 2), std::nullopt, kMax},
      {"two negatives past the top", CheckedMultiply(kMin, -1), SaturatingMultiply(kMin, -1), std::nullopt, kMax},
      {"mixed signs past the bottom", CheckedMultiply(kMax, -2), SaturatingMultiply(kMax, -2), std::nullopt, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty optional equals only another empty one, so this also proves the refusals.
    EXPECT_EQ(c.checked, c.expected);
    EXPECT_EQ(c.saturated, c.held);
  }
}

}  // namespace
}  // namespace tovak::game
