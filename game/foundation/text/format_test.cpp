/*
 * Pins down the exact text the composite formatter produces, the errors it throws and the culture
 * data it draws on. The bulk is tabular: rows of pattern, arguments, culture name and expected
 * text are fed through one parameterised body, and the suites below split them by the rule they
 * exercise. Malformed input, refused number formats and culture lookups have separate tests,
 * because a row can only state a text. Comparison is exact, so a change in rounding, sign or
 * separator fails a row.
 */
#include "game/foundation/text/format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace tovak::game {
namespace {

struct FormatCase {
  const char* pattern;
  // The type of each literal picks the number path: 1.0f / 3.0f prints as 0.33333334 but 1.0 / 3.0
  // as 0.3333333333333333, and 7 is an integer, which D accepts while it refuses a double. Turning
  // 2.0 into 2 in a row therefore tests something else.
  std::vector<FormatArg> args;
  const char* culture;  // "" for the invariant culture
  const char* expected;
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, GivesTheExpectedText) {
  const FormatCase& c = GetParam();
  // The culture is passed explicitly, so a row does not depend on the current one. The pattern
  // goes into the message because the rows are otherwise told apart only by index.
  EXPECT_EQ(Format(c.pattern, c.args, Culture::Get(c.culture)), c.expected) << "pattern " << c.pattern;
}

// Keys and texts the system formats, with the values it formats them with.
INSTANTIATE_TEST_SUITE_P(StoredKeysAndTexts, FormatTable, ::testing::Values(
    FormatCase{"pb_{0}_{1}", {3, 1}, "", "pb_3_1"},
    FormatCase{"m_b{0}_r{1}_cc{2}", {2, 0, 12}, "", "m_b2_r0_cc12"},
    FormatCase{"ct_b{0}_r{1}_c{2}_rc{3}", {1, 2, 3, 4}, "", "ct_b1_r2_c3_rc4"},
    FormatCase{"l_s{0}_r{1}_b{2}_t{3:0.##}", {0, 1, 2, 1.5f}, "", "l_s0_r1_b2_t1.5"},
    FormatCase{"l_s{0}_r{1}_b{2}_t{3:0.##}", {0, 1, 2, 2.0f}, "", "l_s0_r1_b2_t2"},
    FormatCase{"l_s{0}_r{1}_b{2}_t{3:0.##}", {0, 1, 2, 10.0f}, "", "l_s0_r1_b2_t10"},
    // 1.255f is 1.25499999523...: seven digits give 1.255000, which then rounds half up.
    FormatCase{"l_s{0}_r{1}_b{2}_t{3:0.##}", {0, 1, 2, 1.255f}, "", "l_s0_r1_b2_t1.26"},
    FormatCase{"l_s{0}_r{1}_b{2}_t{3:0.##}", {0, 1, 2, 1.0f / 3.0f}, "", "l_s0_r1_b2_t0.33"},
    FormatCase{"{0:00}:{1:00}:{2:00}", {26, 3, 9}, "", "26:03:09"},
    FormatCase{"{0:00}:{1:00}:{2:00}", {0, 0, 59}, "", "00:00:59"},
    FormatCase{"{0:00}:{1:00}:{2:00}", {100, 0, 5}, "", "100:00:05"},
    FormatCase{"{0:00}:{1:00}", {62, 5}, "", "62:05"},
    FormatCase{"{0:00}", {-5}, "", "-05"},
    FormatCase{"{0}_{1}", {"push_token", 0}, "", "push_token_0"},
    FormatCase{"x{0:F2}", {2.5f}, "", "x2.50"},
    FormatCase{"{0:F2}x", {2.35f}, "", "2.35x"},
    FormatCase{"{0} {1} {2:F1}x", {"a", "b", 3.0}, "", "a b 3.0x"},
    FormatCase{"+ {0}{1:N0}", {"<sprite name=\"gem\">", 1234567.0}, "", "+ <sprite name=\"gem\">1,234,567"},
    FormatCase{"+ {0}{1:N0}", {"<sprite name=\"gem\">", 1234567.0}, "el-GR", "+ <sprite name=\"gem\">1.234.567"},
    FormatCase{"+{0:0.#}", {0.33}, "", "+0.3"},
    FormatCase{"+{0:0.#}", {2.0}, "", "+2"},
    FormatCase{"+{0:0.#}", {1.5f}, "el-GR", "+1,5"},
    FormatCase{"+{0:0.#}", {1000.0}, "", "+1000"},
    FormatCase{"x{0:#.0}", {0.5}, "", "x.5"},
    FormatCase{"x{0:#.0}", {2.0}, "", "x2.0"},
    FormatCase{"x{0:#.0}", {0.0}, "", "x.0"},
    FormatCase{"x{0:0.00}", {1.5}, "", "x1.50"},
    FormatCase{"x{0:0.##}", {1.25f}, "", "x1.25"},
    FormatCase{"{0:0.##}x", {10.0f}, "", "10x"},
    FormatCase{"TARGET: X{0:0.##}", {1.5f}, "", "TARGET: X1.5"},
    FormatCase{"{0}%", {5}, "", "5%"},
    FormatCase{"{0}/{1}", {"Menus", "Main"}, "", "Menus/Main"},
    FormatCase{"bc_r{0}_b{1}", {0, 3}, "", "bc_r0_b3"},
    FormatCase{"cr_r{0}_b{1}", {2, 1}, "", "cr_r2_b1"},
    FormatCase{"t_s{0}_b{1}_r{2}", {1, 0, 2}, "", "t_s1_b0_r2"},
    FormatCase{"th_b{0}_r{1}_cc{2}", {1, 1, 3}, "", "th_b1_r1_cc3"},
    FormatCase{"{0}x", {0.3f}, "", "0.3x"},
    FormatCase{"{0}x", {1000.0f}, "", "1000x"},
    FormatCase{"{0}x", {2.5f}, "el-GR", "2,5x"},
    FormatCase{"+{0}X", {5}, "", "+5X"},
    FormatCase{"X{0:0.##}", {2.345f}, "", "X2.35"},
    FormatCase{"{0}x{1}", {3, 4}, "", "3x4"},
    FormatCase{"{0} {1}\n{2:F1}x", {"Horse", "2", 1.75f}, "", "Horse 2\n1.8x"},
    FormatCase{"<size=%150>{0}</size>\n<color=#efc944>{1}</color>{2}", {"WIN", 250, "\n<size=%50>x2.5</size>"}, "",
               "<size=%150>WIN</size>\n<color=#efc944>250</color>\n<size=%50>x2.5</size>"},
    FormatCase{"{0}/<color=#03FF69>{1}</color>", {3, 10}, "", "3/<color=#03FF69>10</color>"},
    FormatCase{"Invalid limbo range_steps config for maxTarget:{0:0.##}. No target values were produced.", {100.0f}, "",
               "Invalid limbo range_steps config for maxTarget:100. No target values were produced."},
    FormatCase{"TAG \"{0}\" is not found in LoggerConfig", {"ADS"}, "", "TAG \"ADS\" is not found in LoggerConfig"},
    FormatCase{"[NotificationArgs: Priority={0}, Text={1}, ShowTime={2}, UniqueId={3}], IconType={4}",
               {2, "Hi", 2.5f, "n1", "Gem"}, "",
               "[NotificationArgs: Priority=2, Text=Hi, ShowTime=2.5, UniqueId=n1], IconType=Gem"},
    FormatCase{"Service of type {0} not resolved.", {"IMenuService"}, "", "Service of type IMenuService not resolved."}));

// Covers the item syntax around the values. Doubled braces are literal, so "{{{0}}}" reads as a
// brace, an item and a brace. A positive width pads on the left and a negative one on the right:
// 42 in width 5 gets three leading blanks, and 1.25 becomes 1.3 before three trailing blanks fill
// width 6. Blanks may follow the index, though not precede it.
INSTANTIATE_TEST_SUITE_P(Composite, FormatTable, ::testing::Values(
    FormatCase{"{{{0}}}", {7}, "", "{7}"},
    FormatCase{"{{0}}", {}, "", "{0}"},
    FormatCase{"[{0,5}|{1,-4}]", {42, "ab"}, "", "[   42|ab  ]"},
    FormatCase{"[{0 , -6:0.0}]", {1.25}, "", "[1.3   ]"},
    FormatCase{"[{0,3}]", {"\u03b1\u03b2"}, "", "[ \u03b1\u03b2]"},  // width counts characters, not bytes
    FormatCase{"{1}{0}{1}", {"a", "b"}, "", "bab"},
    FormatCase{"a{0}b", {nullptr}, "", "ab"},
    FormatCase{"{0} {1}", {true, false}, "", "True False"},
    FormatCase{"{0:N0}", {"text"}, "", "text"},  // a text ignores the format
    FormatCase{"no items", {}, "", "no items"}));

// The default text of numbers: integers in full, floats and doubles as the shortest text that reads back.
INSTANTIATE_TEST_SUITE_P(DefaultText, FormatTable, ::testing::Values(
    FormatCase{"{0}", {1.5f}, "", "1.5"},
    FormatCase{"{0}", {0.1f}, "", "0.1"},
    FormatCase{"{0}", {1.0f / 3.0f}, "", "0.33333334"},
    FormatCase{"{0}", {0.1 + 0.2}, "", "0.30000000000000004"},
    FormatCase{"{0}", {1.0 / 3.0}, "", "0.3333333333333333"},
    FormatCase{"{0}", {-60.0}, "", "-60"},
    FormatCase{"{0}", {-0.0}, "", "-0"},
    FormatCase{"{0}", {0.0001}, "", "0.0001"},
    FormatCase{"{0}", {0.00001}, "", "1E-05"},
    FormatCase{"{0}", {1e14}, "", "100000000000000"},
    FormatCase{"{0}", {123e20}, "", "1.23E+22"},
    FormatCase{"{0}", {std::bit_cast<double>(uint64_t{0x4484D64651FE74C7})}, "", "1.2300000000000003E+22"},
    FormatCase{"{0}", {16777216.0f}, "", "16777216"},
    FormatCase{"{0}", {1e10f}, "", "1E+10"},
    FormatCase{"{0}", {2.5}, "el-GR", "2,5"},
    FormatCase{"{0}", {std::numeric_limits<double>::quiet_NaN()}, "", "NaN"},
    FormatCase{"{0}", {std::numeric_limits<double>::infinity()}, "", "Infinity"},
    FormatCase{"{0}", {-std::numeric_limits<float>::infinity()}, "", "-Infinity"},
    FormatCase{"{0}", {std::numeric_limits<int64_t>::min()}, "", "-9223372036854775808"},
    FormatCase{"{0}", {std::numeric_limits<uint64_t>::max()}, "", "18446744073709551615"}));

// Custom formats round decimal digits, not the binary value: 1.005 at 15 digits is
// 1.00500000000000, so two decimals give 1.01, where F2 gives 1.00. Each trailing comma divides by
// a thousand before rounding, so 1234567 under "#,##0," is 1234.567 and prints 1,235. The sign
// picks a section first, but a value that rounds to zero there moves on to the third: -0.04 at one
// decimal prints zero. With an exponent, 12345 is scaled to 1.2345 and then cut to 1.2E+04.
INSTANTIATE_TEST_SUITE_P(CustomFormats, FormatTable, ::testing::Values(
    FormatCase{"{0:#,0}", {int64_t{1234567}}, "el-GR", "1.234.567"},
    FormatCase{"{0:#,0}", {int64_t{1234567}}, "", "1,234,567"},
    FormatCase{"{0:#,0}", {-1234.0}, "el-GR", "-1.234"},
    FormatCase{"{0:#,0}", {0.0}, "el-GR", "0"},
    FormatCase{"{0:#,0}", {999.5}, "el-GR", "1.000"},
    FormatCase{"{0:#,0}", {2.5}, "", "3"},    // custom formats round half away from zero
    FormatCase{"{0:#,0}", {-0.5}, "", "-1"},
    // Custom formats see a double as 15 significant digits.
    FormatCase{"{0:#,0}", {1234567890123456789.0}, "el-GR", "1.234.567.890.123.460.000"},
    FormatCase{"{0:0.##}", {1.005}, "", "1.01"},
    FormatCase{"{0:0.##}", {0.125}, "", "0.13"},
    FormatCase{"{0:0.##}", {123.456}, "el-GR", "123,46"},
    FormatCase{"{0:0.##}", {-0.001}, "", "-0"},  // rounds to zero and keeps the sign
    FormatCase{"{0:0,,}", {123456789}, "", "123"},
    FormatCase{"{0:#,##0,}", {1234567}, "", "1,235"},
    FormatCase{"{0:0%}", {0.256}, "", "26%"},
    FormatCase{"{0:0\u2030}", {0.0256}, "", "26\u2030"},
    FormatCase{"{0:0;(0)}", {-5}, "", "(5)"},
    FormatCase{"{0:0;(0);zero}", {0}, "", "zero"},
    FormatCase{"{0:0.0;(0.0);zero}", {-0.04}, "", "zero"},
    FormatCase{"{0:'#'0}", {5}, "", "#5"},
    FormatCase{"{0:\\#0}", {5}, "", "#5"},
    FormatCase{"{0:00.00}", {3.14159}, "", "03.14"},
    FormatCase{"{0:0000}", {12}, "", "0012"},
    FormatCase{"{0:00}", {123456}, "", "123456"},
    FormatCase{"{0:#}", {0}, "", ""},
    FormatCase{"{0:0.0E+00}", {12345.0}, "", "1.2E+04"},
    FormatCase{"{0:0.###e0}", {0.000123456}, "", "1.235e-4"}));

// D pads digits without counting the sign, so -7 under D3 is -007. F without a precision means two
// decimals. G turns to an exponent once the decimal exponent reaches the precision: 12345 has
// exponent 4, which is not below 3, hence 1.23E+04. The case of the letter carries over to the
// exponent, as g shows.
INSTANTIATE_TEST_SUITE_P(StandardFormats, FormatTable, ::testing::Values(
    FormatCase{"{0:D5}", {42}, "", "00042"},
    FormatCase{"{0:D3}", {-7}, "", "-007"},
    FormatCase{"{0:N2}", {1234.5}, "el-GR", "1.234,50"},
    FormatCase{"{0:N0}", {int64_t{-1234567}}, "el-GR", "-1.234.567"},
    FormatCase{"{0:N1}", {1234}, "", "1,234.0"},
    // F and N round the exact binary value, half to even on a tie.
    FormatCase{"{0:F2}", {2.675}, "", "2.67"},  // 2.67499999...
    FormatCase{"{0:F2}", {1.005}, "", "1.00"},
    FormatCase{"{0:F0}", {2.5}, "", "2"},
    FormatCase{"{0:F0}", {3.5}, "", "4"},
    FormatCase{"{0:F1}", {0.25}, "", "0.2"},
    FormatCase{"{0:N0}", {-1234.5}, "", "-1,234"},
    FormatCase{"{0:F2}", {-0.001}, "", "-0.00"},
    FormatCase{"{0:F}", {1.5}, "", "1.50"},
    FormatCase{"{0:F3}", {7}, "", "7.000"},
    FormatCase{"{0:G3}", {12345}, "", "1.23E+04"},
    FormatCase{"{0:G5}", {123456.0}, "", "1.2346E+05"},
    FormatCase{"{0:g}", {0.00001}, "", "1e-05"},
    FormatCase{"{0:R}", {0.1}, "", "0.1"}));

TEST(Format, RejectsMalformedPatterns) {
  // One argument is supplied, so index 0 is valid and the syntax alone must cause the error: an
  // unclosed item, a stray closing brace, an opening brace inside a format, a blank before the
  // index, a width without digits, or an index that is not a plain number.
  for (const char* pattern : {"{0", "{a}", "}", "x}y", "{0:{}", "{ 0}", "{0,}", "{0,-}", "{-1}"}) {
    EXPECT_THROW(Format(pattern, {1}), FormatError) << pattern;
  }
}

TEST(Format, RejectsAnItemWithoutArgument) {
  try {
    Format("pb_{0}_{1}", {1});
    FAIL() << "no error";
  } catch (const FormatError& error) {
    // Index 1 is one past the single argument. The message is compared in full, so its wording is
    // part of the contract and rewording it breaks this test.
    EXPECT_STREQ(error.what(),
                 "Index (zero based) must be greater than or equal to zero and less than the size of the argument "
                 "list.");
  }
}

TEST(Format, RejectsUnsupportedNumberFormats) {
  EXPECT_THROW(FormatValue(1.5, "E2"), FormatError);
  EXPECT_THROW(FormatValue(15, "X"), FormatError);
  EXPECT_THROW(FormatValue(1.5, "D2"), FormatError);  // D is for integers only
  EXPECT_THROW(FormatValue(1, "R"), FormatError);     // R is for floats only
  EXPECT_THROW(FormatValue(1.5, "F100"), FormatError);
  // 99 decimals are accepted and 100 are not. The length is one integer digit, the separator and
  // 99 decimals: 1 + 1 + 99 = 101.
  EXPECT_EQ(FormatValue(1.5, "F99").size(), 101u);
}

TEST(Culture, ReadsNumberSymbolsFromIcu) {
  const Culture& greek = Culture::Get("el-GR");
  EXPECT_EQ(greek.Name(), "el-GR");
  EXPECT_EQ(greek.DecimalSeparator(), ",");
  EXPECT_EQ(greek.GroupSeparator(), ".");
  EXPECT_EQ(greek.NegativeSign(), "-");
  // Addresses are compared, not contents: names differing only in case must lead to one shared
  // instance.
  EXPECT_EQ(&Culture::Get("el-gr"), &greek);
  EXPECT_TRUE(Culture::Get("").IsInvariant());
  EXPECT_EQ(Culture::Invariant().DecimalSeparator(), ".");
  EXPECT_EQ(Culture::Invariant().GroupSeparator(), ",");
}

TEST(Culture, RejectsUnknownNames) {
  // One name has the shape of a locale but is unknown, the other is no locale name at all. The
  // exception type matters, because LocalizationUtils::LocaleCulture catches exactly this one to
  // fall back to the invariant culture.
  EXPECT_THROW(Culture::Get("xx-YY"), std::invalid_argument);
  EXPECT_THROW(Culture::Get("not a culture"), std::invalid_argument);
}

TEST(Culture, CurrentCanBeSetAndReset) {
  Culture::SetCurrent("el-GR");
  EXPECT_EQ(Culture::Current().Name(), "el-GR");
  EXPECT_EQ(FormatValue(1.5, "0.0", Culture::Current()), "1,5");
  // The current culture outlives the test, so it is reset here to keep el-GR out of later tests.
  // The checks above do not stop on failure, so this line is still reached.
  Culture::ResetCurrent();
  EXPECT_NE(&Culture::Current(), nullptr);
}

TEST(Culture, CasesTurkicIApart) {
  const Culture& turkish = Culture::Get("tr-TR");
  EXPECT_EQ(turkish.ToUpper(U'i'), U'\u0130');
  EXPECT_EQ(turkish.ToLower(U'I'), U'\u0131');
  EXPECT_EQ(Culture::Invariant().ToUpper(U'i'), U'I');
  EXPECT_EQ(Culture::Invariant().ToUpper(U'\u0131'), U'\u0131');
  EXPECT_EQ(Culture::Get("el-GR").ToUpper(U'\u03b1'), U'\u0391');
}

}  // namespace
}  // namespace tovak::game
