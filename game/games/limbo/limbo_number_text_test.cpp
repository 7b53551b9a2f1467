// The counter's in-place text writes what the composite format "0.##" writes, on the values that round
// differently from a plain two-decimal print, across the whole range a counter sweeps, and reuses the
// text's buffer.

#include "game/games/limbo/limbo_number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

std::string Written(float value) {
  std::string text;
  WriteTwoDecimalsText(text, "x", value);
  return text;
}

TEST(LimboNumberTextTest, WritesWhatTheTwoDecimalFormatWrites) {
  struct Case {
    float value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "x0"},          {1, "x1"},           {1.5f, "x1.5"},       {2.25f, "x2.25"},          {1.005f, "x1.01"},  // half away at the cut
      {0.004f, "x0"},     {0.005f, "x0.01"},   {0.0005f, "x0"},      {-0.001f, "x-0"},          {-2.5f, "x-2.5"},
      {9.995f, "x10"},    {99.999f, "x100"},   {100000.01f, "x100000"},  // 7 significant digits first
      {1234567.9f, "x1234568"}, {1e15f, "x1000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.value), c.expected) << c.value;
    EXPECT_EQ(Written(c.value), "x" + FormatValue(c.value, "0.##")) << c.value;
  }
}

TEST(LimboNumberTextTest, AgreesWithTheFormatOverACountersRangeAndKeepsItsBuffer) {
  std::string text;
  text.reserve(32);
  const char* buffer = text.data();
  for (int step = 0; step <= 40000; ++step) {
    const float value = 1.0f + static_cast<float>(step) * 0.0049f;
    WriteTwoDecimalsText(text, "x", value);
    ASSERT_EQ(text, "x" + FormatValue(value, "0.##")) << value;
  }
  for (float value = 200; value < 2e7f; value *= 1.003f) {
    WriteTwoDecimalsText(text, "x", value);
    ASSERT_EQ(text, "x" + FormatValue(value, "0.##")) << value;
  }
  EXPECT_EQ(text.data(), buffer) << "the text grew past its buffer";
}

}  // namespace
}  // namespace tovak::game
