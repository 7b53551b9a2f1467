/*
 * Pins the results of the text helpers as exact strings, numbers and error types, one test per
 * group of related functions. Larger groups run through local Case tables whose loops print the
 * input when a row fails. Results that may depend on the current culture are checked inside an
 * InCulture scope, which sets a process-wide setting and takes it back at the end of the scope.
 * The random text test likewise drives a shared generator, so it seeds the generator itself before
 * relying on the output.
 */
#include "game/foundation/text/string_utils.h"

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace tovak::game {
namespace {

// Runs a test in a known current culture.
class InCulture {
 public:
  // The destructor resets to the default culture, not to the one that was current before, so
  // scopes must follow each other and not nest: an inner one would end the outer one's culture
  // early. Being a destructor, it also runs when a failed check or an exception leaves the test.
  explicit InCulture(std::string_view name) { Culture::SetCurrent(name); }
  ~InCulture() { Culture::ResetCurrent(); }
};

const char* const kGrinning = "\U0001F600";  // outside the BMP: two UTF-16 code units

TEST(StringUtilsNumbers, ToDotNumberGroupsByDots) {
  struct Case {
    int64_t number;
    const char* expected;
  };
  // The largest int64_t, 9223372036854775807, has 19 digits; going through a double with 15
  // significant ones rounds it to 922337203685478 followed by four zeros, hence the ending
  // "780.000".
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{-1234, "-1.234"}, Case{1000000, "1.000.000"},
                        Case{1234567, "1.234.567"}, Case{std::numeric_limits<int64_t>::max(), "9.223.372.036.854.780.000"}}) {
    EXPECT_EQ(StringUtils::ToDotNumber(c.number), c.expected) << c.number;
  }
  EXPECT_EQ(StringUtils::ToDotNumber(int32_t{2147483647}), "2.147.483.647");
  EXPECT_EQ(StringUtils::ToDotNumber(int64_t{5}, true), "$5");
  EXPECT_EQ(StringUtils::ToDotNumber(int64_t{5000}, false), "5.000");
}

TEST(StringUtilsNumbers, ToDotNumberOfAFractionShowsTheNearestWholeNumber) {
  struct Case {
    double number;
    const char* expected;
  };
  // A negative fraction that rounds to zero must print "0" and not "-0". The rows go from -0.49
  // down to the smallest denormal and the negative zero itself; -0.5 is the first that rounds away
  // to "-1".
  for (const Case& c : {Case{1234.5, "1.235"}, Case{-2.5, "-3"}, Case{0.4, "0"}, Case{0.5, "1"}, Case{-0.4, "0"},
                        Case{-0.49, "0"}, Case{-0.5, "-1"}, Case{-0.6, "-1"}, Case{-0.0, "0"}, Case{-1e-300, "0"},
                        Case{-std::numeric_limits<double>::denorm_min(), "0"}, Case{-1234.4, "-1.234"},
                        Case{-9.6, "-10"}}) {
    EXPECT_EQ(StringUtils::ToDotNumber(c.number), c.expected) << c.number;
  }
}

TEST(StringUtilsNumbers, WithLeadingZerosAndRomanNumerals) {
  EXPECT_EQ(StringUtils::WithLeadingZeros(7), "007");
  EXPECT_EQ(StringUtils::WithLeadingZeros(1234), "1234");
  EXPECT_EQ(StringUtils::WithLeadingZeros(7, 5), "00007");
  // The minus sign does not count towards the three digits, so the result has four characters.
  EXPECT_EQ(StringUtils::WithLeadingZeros(-7), "-007");
  struct Case {
    int32_t number;
    const char* expected;
  };
  // 4 and 1994 need the subtractive pairs (M, CM, XC, IV). 4000 has no symbol of its own here, so
  // M simply repeats a fourth time.
  for (const Case& c : {Case{0, ""}, Case{-5, ""}, Case{4, "IV"}, Case{1994, "MCMXCIV"}, Case{3999, "MMMCMXCIX"},
                        Case{4000, "MMMM"}}) {
    EXPECT_EQ(StringUtils::ToRomanNumeral(c.number), c.expected) << c.number;
  }
}

TEST(StringUtilsVersions, ToVersionCodePacksSixteenBitsEach) {
  EXPECT_EQ(StringUtils::ToVersionCode("1.2.3"), (int64_t{1} << 48) + (int64_t{2} << 32) + (int64_t{3} << 16));
  EXPECT_EQ(StringUtils::ToVersionCode("1.2"), StringUtils::ToVersionCode("1.2.0.0"));
  EXPECT_EQ(StringUtils::ToVersionCode("0.0.0.7"), 7);
  EXPECT_EQ(StringUtils::ToVersionCode("007"), int64_t{7} << 48);
  EXPECT_LT(StringUtils::ToVersionCode("40000.0"), 0);  // a first number of 32768 or more sets the sign bit
}

TEST(StringUtilsVersions, ToVersionCodeRejectsBadTexts) {
  for (const char* blank : {"", "   ", "\t\n"}) {
    try {
      StringUtils::ToVersionCode(blank);
      FAIL() << "no error for '" << blank << "'";
    } catch (const FormatError&) {
      FAIL() << "wrong error for '" << blank << "'";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "Version string is null or empty");
    }
  }
  struct Case {
    const char* text;
    const char* message;
  };
  // The message quotes the offending segment exactly as written, with its sign or space. An empty
  // segment counts as an error wherever it stands, also after a final dot, and 65536 is the first
  // value too large for 16 bits.
  for (const Case& c : {Case{"1.2.3.4.5", "Maximum of four numeric components supported."},
                        Case{"1.x", "Segment 'x' is not a valid non-negative integer (0-65535)."},
                        Case{"1..2", "Segment '' is not a valid non-negative integer (0-65535)."},
                        Case{"1.65536", "Segment '65536' is not a valid non-negative integer (0-65535)."},
                        Case{"+1", "Segment '+1' is not a valid non-negative integer (0-65535)."},
                        Case{" 1", "Segment ' 1' is not a valid non-negative integer (0-65535)."},
                        Case{"1.2.", "Segment '' is not a valid non-negative integer (0-65535)."}}) {
    try {
      StringUtils::ToVersionCode(c.text);
      FAIL() << "no error for " << c.text;
    } catch (const FormatError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.text;
    }
  }
}

TEST(StringUtilsVersions, NeedsUpdateAndIsBiggerVersion) {
  EXPECT_FALSE(StringUtils::NeedsUpdate("1.0.0", "1.0.0"));
  EXPECT_TRUE(StringUtils::NeedsUpdate("1.0.0", "1.0.1"));
  // Segments compare as numbers: 10 is above 2, although "1.10" sorts before "1.2" as text.
  EXPECT_TRUE(StringUtils::NeedsUpdate("1.2", "1.10"));
  EXPECT_FALSE(StringUtils::NeedsUpdate("2.0", "1.9.9.9"));
  EXPECT_FALSE(StringUtils::NeedsUpdate("1.4.2", "0.0.0.0"));
  EXPECT_THROW(StringUtils::NeedsUpdate("1.0", "x"), FormatError);

  InCulture invariant("");
  EXPECT_TRUE(StringUtils::IsBiggerVersion("1.2", "1.2.1"));
  // The second pieces, 3 and 2, already decide, so the 9 after them has no say.
  EXPECT_FALSE(StringUtils::IsBiggerVersion("1.3", "1.2.9"));
  EXPECT_FALSE(StringUtils::IsBiggerVersion("1.2", "1.2"));
  EXPECT_FALSE(StringUtils::IsBiggerVersion("1.2.0", "1.2"));
  EXPECT_TRUE(StringUtils::IsBiggerVersion("1-2", "1- 3", U'-'));  // white space around a number is allowed
  EXPECT_THROW(StringUtils::IsBiggerVersion("", "1"), std::invalid_argument);
  EXPECT_THROW(StringUtils::IsBiggerVersion("1.a", "1.0"), FormatError);
  // The first pieces are equal, so the comparison goes on to the second, which is too large for 32
  // bits. Too large and not a number are separate error types, as the line above shows.
  EXPECT_THROW(StringUtils::IsBiggerVersion("1.99999999999", "1"), std::out_of_range);
}

TEST(StringUtilsNumbers, ToCurrencySymbolFromIcuRegions) {
  EXPECT_EQ(StringUtils::ToCurrencySymbol(""), "");
  // The symbols come from ICU's region data, so these expectations depend on the data the program
  // runs with.
  EXPECT_EQ(StringUtils::ToCurrencySymbol("EUR"), "\u20ac");
  EXPECT_EQ(StringUtils::ToCurrencySymbol("eur"), "\u20ac");
  EXPECT_EQ(StringUtils::ToCurrencySymbol("USD"), "$");
  EXPECT_EQ(StringUtils::ToCurrencySymbol("GBP"), "\u00a3");
  EXPECT_EQ(StringUtils::ToCurrencySymbol("XYZ"), "XYZ");
}

TEST(StringUtilsNumbers, RichTimeTextRoundsTheWholePart) {
  InCulture invariant("");
  // The two parts are formatted apart: the whole part is rounded by itself to 13, while the
  // fraction stays 60, so together they do not read as 12.6.
  EXPECT_EQ(StringUtils::RichTimeText(12.6f, "{0}<size=50%>.{1}</size>"), "13<size=50%>.60</size>");
  EXPECT_EQ(StringUtils::RichTimeText(3.25f, "{0}:{1}"), "3:25");
}

TEST(StringUtilsCase, ToLowerEnglishAndSnakeCase) {
  EXPECT_EQ(StringUtils::ToLowerEnglish("UserSkipped"), "userskipped");
  EXPECT_EQ(StringUtils::ToLowerEnglish("AdUnitFrequencyNotReady"), "adunitfrequencynotready");
  struct Case {
    const char* input;
    const char* expected;
  };
  // A run of capitals stays one word up to the capital that starts the next, so "HTTPServer"
  // splits before the S. A digit after a letter starts a new piece, but a capital after a digit
  // does not, which gives "level_2up".
  for (const Case& c : {Case{"LevelUp", "level_up"}, Case{"gem", "gem"},
                        Case{"InsufficientBonusStore", "insufficient_bonus_store"}, Case{"HTTPServer", "http_server"},
                        Case{"AdUnit1", "ad_unit_1"}, Case{"Level2Up", "level_2up"}, Case{"ABC", "abc"},
                        Case{"", ""}, Case{"_a", "__a"}}) {
    EXPECT_EQ(StringUtils::ToSnakeCase(c.input), c.expected) << c.input;
  }
}

TEST(StringUtilsCase, UppercaseVariants) {
  InCulture invariant("");
  EXPECT_EQ(StringUtils::UppercaseFirst("hELLO"), "Hello");
  EXPECT_EQ(StringUtils::UppercaseFirst(""), "");
  // The first character takes two bytes in UTF-8, so changing the case of the first byte alone
  // would not do.
  EXPECT_EQ(StringUtils::UppercaseFirst("\u00e9LAN"), "\u00c9lan");
  EXPECT_EQ(StringUtils::UppercaseFirstInvariant("hELLO wORLD"), "Hello world");
  EXPECT_EQ(StringUtils::UppercaseIndexed("abc", 1), "aBc");
  EXPECT_EQ(StringUtils::UppercaseIndexed("abc"), "Abc");
  EXPECT_EQ(StringUtils::UppercaseIndexed("abc", 5), "abc");
  EXPECT_EQ(StringUtils::UppercaseIndexed("abc", -1), "abc");
  EXPECT_EQ(StringUtils::UppercaseWords("hello wORLD"), "Hello World");
  // Only the start or a space begins a word, so the Y after a digit is lower-cased.
  EXPECT_EQ(StringUtils::UppercaseWords("x1Y z"), "X1y Z");
}

TEST(StringUtilsCase, UppercaseFollowsTheCurrentCulture) {
  InCulture turkish("tr-TR");
  EXPECT_EQ(StringUtils::UppercaseFirst("istanbul"), "\u0130stanbul");
  EXPECT_EQ(StringUtils::ToLowerEnglish("INFO"), "info");  // invariant whatever the culture
}

TEST(StringUtilsCutting, CutsCountUtf16CodeUnits) {
  EXPECT_EQ(StringUtils::GetLastChars("abcdef", 2), "ef");
  EXPECT_EQ(StringUtils::GetLastChars("abc", 3), "abc");
  EXPECT_EQ(StringUtils::GetLastChars("abc", 10), "abc");
  // The text has three code units, and the last two are the whole surrogate pair. Asking for one,
  // as on the next line, keeps only its low half.
  EXPECT_EQ(StringUtils::GetLastChars(std::string("a") + kGrinning, 2), kGrinning);
  EXPECT_EQ(StringUtils::GetLastChars(std::string("a") + kGrinning, 1), "\uFFFD");  // half a pair
  EXPECT_EQ(StringUtils::TruncateLongString("abcdef", 3), "abc");
  EXPECT_EQ(StringUtils::TruncateLongString("ab", 3), "ab");
  // Two Greek letters are two units but four bytes, so a cut by bytes would return just the first.
  EXPECT_EQ(StringUtils::TruncateLongString("\u03b1\u03b2\u03b3", 2), "\u03b1\u03b2");
  EXPECT_THROW(StringUtils::GetLastChars("abc", -1), std::invalid_argument);
  EXPECT_THROW(StringUtils::TruncateLongString("abc", -1), std::invalid_argument);
  EXPECT_EQ(StringUtils::ConvertStringToPassword("abc"), "***");
  EXPECT_EQ(StringUtils::ConvertStringToPassword(kGrinning), "**");
}

TEST(StringUtilsCutting, TrimEndRemovesOneMatchingCharacter) {
  struct Case {
    const char* text;
    char32_t letter;
    const char* expected;
  };
  // The last two rows guard against comparing bytes: U+20AC is E2 82 AC in UTF-8, so its last byte
  // equals the code U+00AC, yet that letter must not match.
  for (const Case& c : {Case{"a,b,", U',', "a,b"}, Case{"a,b", U',', "a,b"}, Case{"ab,,", U',', "ab,"},
                        Case{"x\u20ac", U'\u20ac', "x"}, Case{"x\u20ac", U'\u00ac', "x\u20ac"}}) {
    std::string builder = c.text;
    StringUtils::TrimEnd(builder, c.letter);
    EXPECT_EQ(builder, c.expected) << c.text;
  }
  std::string empty;
  EXPECT_THROW(StringUtils::TrimEnd(empty, U','), std::out_of_range);
}

TEST(StringUtilsCutting, CleaningTexts) {
  EXPECT_EQ(StringUtils::RemoveWhiteSpaces("  a\t\nb "), "a b ");
  EXPECT_EQ(StringUtils::RemoveWhiteSpaces("a\u00a0\u2029b"), "a b");
  EXPECT_EQ(StringUtils::RemoveWhiteSpaces(""), "");
  // Despite the function's name, the accented letter stays: it lies inside the Basic Multilingual
  // Plane.
  EXPECT_EQ(StringUtils::RemoveNonAsciiText(std::string("ok") + kGrinning + "\u00e9"), "ok\u00e9");
  EXPECT_EQ(StringUtils::DecodeEncodedNonAsciiCharacters("caf\\u00e9 \\u00E9"), "caf\u00e9 \u00e9");
  // Each escape gives half a surrogate pair; the halves must be joined before the text becomes
  // UTF-8, or each would end as U+FFFD.
  EXPECT_EQ(StringUtils::DecodeEncodedNonAsciiCharacters("\\ud83d\\ude00"), kGrinning);
  // Neither is a full escape: the first has two digits before the space, the second an x in place
  // of the u. Both stay as written, whereas "zz" below fits the pattern and fails when read as
  // hexadecimal.
  EXPECT_EQ(StringUtils::DecodeEncodedNonAsciiCharacters("\\u12 \\x0041"), "\\u12 \\x0041");
  EXPECT_THROW(StringUtils::DecodeEncodedNonAsciiCharacters("\\u00zz"), FormatError);
}

TEST(StringUtilsSearching, AllIndexOfByComparison) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(StringUtils::AllIndexOf("abcabc", "bc", StringComparison::Ordinal), (V{1, 4}));
  // After the match at 0 the search resumes at 2, so the overlapping one at 1 is not reported.
  EXPECT_EQ(StringUtils::AllIndexOf("aaaa", "aa", StringComparison::Ordinal), (V{0, 2}));
  EXPECT_EQ(StringUtils::AllIndexOf("ABab", "ab", StringComparison::OrdinalIgnoreCase), (V{0, 2}));
  EXPECT_EQ(StringUtils::AllIndexOf(std::string(kGrinning) + "ab", "ab", StringComparison::Ordinal), (V{2}));
  // Ignoring case does not ignore accents: the first word ends in another letter, so only the one
  // at index 5 matches.
  EXPECT_EQ(StringUtils::AllIndexOf("Caf\u00e9 cafe", "CAFE", StringComparison::InvariantCultureIgnoreCase), (V{5}));
  EXPECT_EQ(StringUtils::AllIndexOf("Caf\u00e9", "Cafe", StringComparison::InvariantCulture), (V{}));
  EXPECT_THROW(StringUtils::AllIndexOf("abc", "", StringComparison::Ordinal), std::invalid_argument);
  EXPECT_TRUE(StringUtils::Contains("Hello", "ELL", StringComparison::OrdinalIgnoreCase));
  EXPECT_FALSE(StringUtils::Contains("Hello", "ELL", StringComparison::Ordinal));
  // An empty substring is found in any text here, while AllIndexOf rejects it.
  EXPECT_TRUE(StringUtils::Contains("Hello", "", StringComparison::Ordinal));
}

TEST(StringUtilsSearching, BracketsAndCategories) {
  struct Case {
    const char* input;
    bool balanced;
  };
  // "][" has as many opening as closing brackets and still fails, because the order counts too.
  for (const Case& c : {Case{"][", false}, Case{"no brackets", true}, Case{"[[]]", true}, Case{"[[]", false},
                        Case{"[a]b[c]", true}, Case{"]", false}}) {
    EXPECT_EQ(StringUtils::IsBracketsBalanced(c.input), c.balanced) << c.input;
  }
  EXPECT_FLOAT_EQ(StringUtils::RatioByCategory("aB1 ", UnicodeCategory::LowercaseLetter), 0.25f);
  EXPECT_FLOAT_EQ(StringUtils::RatioByCategory("aB1 ", UnicodeCategory::DecimalDigitNumber), 0.25f);
  EXPECT_FLOAT_EQ(StringUtils::RatioByCategory(kGrinning, UnicodeCategory::Surrogate), 1.0f);
  EXPECT_FLOAT_EQ(StringUtils::RatioByCategory("", UnicodeCategory::LowercaseLetter), 0.0f);
}

TEST(StringUtilsJoining, DictionaryToStringKeepsTheObjectsOrder) {
  // ordered_json keeps the order of insertion. A plain nlohmann::json sorts its keys and would put
  // "a" first.
  nlohmann::ordered_json dic = {{"b", 1}, {"a", nullptr}, {"c", "x"}, {"d", true}, {"e", 1.5}};
  {
    InCulture invariant("");
    EXPECT_EQ(StringUtils::DictionaryToString(dic), "{b=1,a=,c=x,d=True,e=1.5}");
    EXPECT_EQ(StringUtils::ToString(&dic), "{b=1,a=,c=x,d=True,e=1.5}");
  }
  {
    InCulture greek("el-GR");
    // The Greek decimal comma looks just like the separator between entries, so this text cannot
    // be split back reliably.
    EXPECT_EQ(StringUtils::DictionaryToString(dic), "{b=1,a=,c=x,d=True,e=1,5}");
  }
  // The cast gives the template a type to deduce, which a bare nullptr lacks. A null pointer gives
  // "", an empty object "{}".
  EXPECT_EQ(StringUtils::ToString(static_cast<const nlohmann::ordered_json*>(nullptr)), "");
  EXPECT_EQ(StringUtils::DictionaryToString(nlohmann::ordered_json::object()), "{}");
  EXPECT_THROW(StringUtils::DictionaryToString(nlohmann::json::array()), std::invalid_argument);
}

TEST(StringUtilsJoining, IEnumerableToStringDropsTrailingSplitters) {
  EXPECT_EQ(StringUtils::IEnumerableToString(std::vector<std::string>{"a", "b", ""}), "a,b");
  // The joined text is "a,,,"; removing the trailing splitters also takes the element that is
  // itself a comma.
  EXPECT_EQ(StringUtils::IEnumerableToString(std::vector<std::string>{"a", ","}), "a");
  EXPECT_EQ(StringUtils::IEnumerableToString(std::vector<int>{1, 2, 3}, "|"), "1|2|3");
  // An empty element in the middle keeps its place, since only the end is trimmed.
  EXPECT_EQ(StringUtils::IEnumerableToString(std::vector<std::optional<int>>{1, std::nullopt, 2}), "1,,2");
  EXPECT_EQ(StringUtils::IEnumerableToString(static_cast<const std::vector<int>*>(nullptr)), "");
  EXPECT_EQ(StringUtils::ToString(std::vector<bool>{true, false}), "True,False");
  EXPECT_THROW(StringUtils::IEnumerableToString(std::vector<int>{1}, ", "), FormatError);
  EXPECT_THROW(StringUtils::IEnumerableToString(std::vector<int>{1}, ""), FormatError);
}

TEST(StringUtilsEncoding, HashAndHex) {
  EXPECT_EQ(StringUtils::ToSha256Hash("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  // The empty text is a special case: SHA-256 itself has a digest for zero bytes.
  EXPECT_EQ(StringUtils::ToSha256Hash(""), "");
  EXPECT_EQ(StringUtils::ToHexString("A"), "4100");
  EXPECT_EQ(StringUtils::ToHexString("\u00e9"), "E900");
  // The pair is D83D DE00, and each unit is written low byte first: 3D D8, then 00 DE.
  EXPECT_EQ(StringUtils::ToHexString(kGrinning), "3DD800DE");
  EXPECT_EQ(StringUtils::FromHexString("4100"), "A");
  std::string text = std::string("h\u00e9llo ") + kGrinning;
  EXPECT_EQ(StringUtils::FromHexString(StringUtils::ToHexString(text)), text);
  EXPECT_EQ(StringUtils::FromHexString("41004"), "A");       // an odd last digit is ignored
  EXPECT_EQ(StringUtils::FromHexString("41"), "\uFFFD");     // half a code unit
  EXPECT_EQ(StringUtils::FromHexString("3DD8"), "\uFFFD");   // a lone surrogate
  EXPECT_THROW(StringUtils::FromHexString("ZZ00"), FormatError);
}

TEST(StringUtilsEncoding, RandomStringsComeFromTheSeededSource) {
  // Seeding again with the same number restarts the sequence, so both calls must give the same
  // text. The generator is shared and keeps its new state after the test.
  engine::Random::InitState(42);
  std::string first = StringUtils::GetRandomString(15);
  engine::Random::InitState(42);
  EXPECT_EQ(StringUtils::GetRandomString(15), first);
  ASSERT_EQ(first.size(), 15u);
  EXPECT_EQ(first.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  EXPECT_EQ(StringUtils::GetRandomString(0), "");
  EXPECT_THROW(StringUtils::GetRandomString(-1), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::game
