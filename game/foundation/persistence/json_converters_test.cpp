/*
 * Pins down how C++ values map to JSON and back, and how the number helpers beneath that mapping
 * behave. The sample structs list their members in JsonFields tables, and the tests send them and
 * plain values through ToJsonValue and FromJsonValue, comparing the dumped text or the value read
 * back. Vector2ListConverter is also called directly, to test its precision and its skipping of
 * foreign elements. The last two tests call the numbers functions without any JSON, so a failure
 * there points to the arithmetic rather than to the mapping. The tests share no state.
 */
#include "game/foundation/persistence/json_converters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/persistence/object_utils.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;

// The gap at 1 makes the written form visible: High must appear as its value 2, not as its
// position in the list.
enum class Risk { Low = 0, High = 2 };

struct Segment {
  int32_t minPlayCount = 0;
  static auto JsonFields() { return std::tuple{JsonField("min_play_count", &Segment::minPlayCount)}; }
};

// Covers the member kinds in one type: inherited, optional, enum list, vector, list with its own
// converter, and ordered map.
struct Machine : Segment {
  float multiplier = 1.5f;
  std::string name = "plinko";
  std::optional<int64_t> jackpot;
  std::vector<Risk> risks;
  Vector2 anchor;
  std::vector<Vector2> points;
  OrderedMap<std::string, int32_t> weights;
  static auto JsonFields() {
    // The base table comes first, so inherited members are written ahead of the derived ones.
    return std::tuple_cat(Segment::JsonFields(),
                          std::tuple{JsonField("multiplier", &Machine::multiplier), JsonField("name", &Machine::name),
                                     JsonField("jackpot", &Machine::jackpot), JsonField("risks", &Machine::risks),
                                     JsonField("anchor", &Machine::anchor),
                                     JsonField("points", &Machine::points, Vector2ListConverter(2)),
                                     JsonField("weights", &Machine::weights)});
  }
};

// dump() without an indent gives one line, and OrderedJson keeps insertion order, so comparing
// strings also checks the order of members.
std::string Compact(const OrderedJson& value) { return value.dump(); }

// Besides the order, the expected text shows that an empty optional is written as null and not
// left out, that "z" stays before "a" as inserted, and that the points converter cuts 0.123456 to
// 0.12 while anchor is written unrounded.
TEST(JsonConvertersTest, WritesMembersInTableOrderWithTheirNames) {
  Machine machine;
  machine.minPlayCount = 3;
  machine.risks = {Risk::Low, Risk::High};
  machine.anchor = {1, -0.5f};
  machine.points = {{0.123456f, 2}};
  machine.weights.insert_or_assign("z", 1);
  machine.weights.insert_or_assign("a", 2);
  EXPECT_EQ(Compact(ToJsonValue(machine)),
            R"({"min_play_count":3,"multiplier":1.5,"name":"plinko","jackpot":null,"risks":[0,2],)"
            R"("anchor":{"x":1.0,"y":-0.5},"points":[{"x":0.12,"y":2.0}],"weights":{"z":1,"a":2}})");
}

TEST(JsonConvertersTest, AMissingMemberKeepsItsDefault) {
  // "other" has no entry in the table and must be ignored, not refused.
  const Machine read = FromJsonValue<Machine>(nlohmann::json::parse(R"({"name":"crash","jackpot":7,"other":1})"));
  EXPECT_EQ(read.name, "crash");
  EXPECT_EQ(read.jackpot, 7);
  EXPECT_EQ(read.minPlayCount, 0);
  EXPECT_EQ(read.multiplier, 1.5f);
  // nlohmann's own conversions use the same table.
  const Machine viaGet = nlohmann::json::parse(R"({"min_play_count":4})").get<Machine>();
  EXPECT_EQ(viaGet.minPlayCount, 4);
  const nlohmann::json written = viaGet;
  EXPECT_EQ(written.at("name"), "plinko");
}

TEST(JsonConvertersTest, ValuesFollowTheReadingRules) {
  struct Case {
    const char* json;
    std::function<std::string(const nlohmann::json&)> read;
    const char* expected;  // "throws" when the value does not fit
  };
  // A string is returned bare and everything else as dumped JSON. So null read as a string is
  // expected as an empty text, without the quotes a dump would add.
  const auto show = [](auto value) {
    if constexpr (std::is_same_v<decltype(value), std::string>) {
      return value;
    } else {
      return ToJsonValue(value).dump();
    }
  };
  // The argument only carries the type to read; its value is never used.
  const auto as = [&](auto tag) {
    return [show](const nlohmann::json& in) { return show(FromJsonValue<decltype(tag)>(in)); };
  };
  // Integer cases sit right at the limits: 2147483648 is INT32_MAX + 1, and 18446744073709551615
  // is UINT64_MAX, which fits uint64_t but not int64_t. "1e10" must throw even though its value is
  // whole and in range, because the exponent makes it a floating-point number in JSON.
  const std::vector<Case> cases = {
      {"12", as(int32_t{}), "12"},
      {"\" -12 \"", as(int32_t{}), "-12"},
      {"2147483648", as(int32_t{}), "throws"},
      {"-1", as(uint8_t{}), "throws"},
      {"2.5", as(int32_t{}), "throws"},
      {"1e10", as(int64_t{}), "throws"},
      {"true", as(int32_t{}), "throws"},
      {"null", as(int32_t{}), "throws"},
      {"18446744073709551615", as(uint64_t{}), "18446744073709551615"},
      {"18446744073709551615", as(int64_t{}), "throws"},
      {"2", as(bool{}), "true"},
      {"0", as(bool{}), "false"},
      {"\" TRUE \"", as(bool{}), "true"},
      {"\"yes\"", as(bool{}), "throws"},
      {"\"1.5\"", as(double{}), "1.5"},
      {"1e300", as(float{}), "null"},  // infinity: no JSON number for it
      {"3.4028235e38", as(float{}), "3.4028235e+38"},  // the largest float, not infinity
      {"\"x\"", as(double{}), "throws"},
      {"5", as(std::string{}), "5"},
      {"false", as(std::string{}), "false"},
      {"[]", as(std::string{}), "throws"},
      {"null", as(std::string{}), ""},
      {"null", as(std::optional<int32_t>{}), "null"},
      {"[1,\"2\"]", as(std::vector<int32_t>{}), "[1,2]"},
      {"{\"1\":true}", as(std::map<int32_t, bool>{}), "{\"1\":true}"},
      {"{\"x\":true}", as(std::map<int32_t, bool>{}), "throws"},
      {"[1]", as(Segment{}), "throws"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Parsed outside EXPECT_THROW, so a typing error in the table cannot pass for the expected
    // refusal.
    const nlohmann::json in = nlohmann::json::parse(c.json);
    // Wrapped in std::string to compare characters; two const char pointers would compare
    // addresses.
    if (std::string(c.expected) == "throws") {
      EXPECT_THROW(c.read(in), std::invalid_argument);
    } else {
      EXPECT_EQ(c.read(in), c.expected);
    }
  }
}

// The values include those that strain the round trip: 7.038531e-26f, whose shortest text does not
// survive the way through a double, plus the largest and the smallest positive float. The literal
// 16777217.0f is 2^24 + 1, which a float cannot hold, so the value tested is 16777216.
TEST(JsonConvertersTest, FloatsReadBackAsTheSameFloat) {
  for (const float value : {0.1f, 1.0f / 3.0f, 7.038531e-26f, -7.038531e-26f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), 16777217.0f}) {
    SCOPED_TRACE(value);
    const std::string text = ToJsonValue(value).dump();
    EXPECT_EQ(FromJsonValue<float>(nlohmann::json::parse(text)), value);
  }
  // The round trip alone would also pass with 0.10000000149011612; this requires the short form.
  EXPECT_EQ(ToJsonValue(0.1f).dump(), "0.1");
  EXPECT_EQ(ToJsonValue(std::vector<float>{0.5f, 0.25f}).dump(), "[0.5,0.25]");
}

// Leniency ends at the coordinate. Unknown members are ignored, absent ones are zero, and a value
// that is no object gives the zero vector, but a coordinate that is present and not numeric
// throws.
TEST(JsonConvertersTest, VectorConvertersReadOnlyTheirCoordinates) {
  EXPECT_EQ(FromJsonValue<Vector2>(nlohmann::json::parse(R"({"x":1,"y":2,"z":3})")), Vector2(1, 2));
  EXPECT_EQ(FromJsonValue<Vector2>(nlohmann::json(nullptr)), Vector2::zero());
  EXPECT_EQ(FromJsonValue<Vector2>(nlohmann::json::parse("[1,2]")), Vector2::zero());
  EXPECT_EQ(FromJsonValue<Vector3>(nlohmann::json::parse(R"({"z":"1.5","w":{}})")), Vector3(0, 0, 1.5f));
  EXPECT_THROW(FromJsonValue<Vector2>(nlohmann::json::parse(R"({"x":{}})")), std::invalid_argument);
  EXPECT_THROW(FromJsonValue<Vector2>(nlohmann::json::parse(R"({"x":"abc"})")), std::invalid_argument);
  EXPECT_EQ(ToJsonValue(Vector3(1, 2, 3)).dump(), R"({"x":1.0,"y":2.0,"z":3.0})");
}

TEST(JsonConvertersTest, PointListsRoundHalvesToEven) {
  struct Case {
    int32_t precision;
    float x;
    const char* json;
  };
  // The ties use values that are exact in binary, so they are true halves: 2.5 goes to 2 and 3.5
  // to 4, and at one decimal -0.25 goes to -0.2 because 2 is even. 0.123456 is no tie and simply
  // rounds to the nearest.
  const std::vector<Case> cases = {
      {4, 0.123456f, R"([{"x":0.1235,"y":0.0}])"},
      {2, 0.123456f, R"([{"x":0.12,"y":0.0}])"},
      {0, 2.5f, R"([{"x":2.0,"y":0.0}])"},
      {0, 3.5f, R"([{"x":4.0,"y":0.0}])"},
      {1, -0.25f, R"([{"x":-0.2,"y":0.0}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    OrderedJson out;
    Vector2ListConverter(c.precision).WriteJson(out, {{c.x, 0}});
    EXPECT_EQ(out.dump(), c.json);
  }
  // A precision out of range is refused in the constructor, before any list is read or written.
  EXPECT_THROW(Vector2ListConverter(16), std::out_of_range);
  EXPECT_THROW(Vector2ListConverter(-1), std::out_of_range);
}

TEST(JsonConvertersTest, PointListsSkipWhatIsNoPoint) {
  const Vector2ListConverter converter;
  EXPECT_TRUE(converter.ReadJson(nlohmann::json::parse(R"({"x":1})")).empty());
  // The 5 and the nested list are dropped without leaving a gap, so two points remain. The last
  // element lacks x, which becomes 0, and its y is read from a text.
  EXPECT_EQ(converter.ReadJson(nlohmann::json::parse(R"([{"x":1},5,[{"x":9}],{"y":"2","q":1}])")),
            (std::vector<Vector2>{{1, 0}, {0, 2}}));
  // An object counts as a point, so a bad coordinate in it throws instead of being skipped.
  EXPECT_THROW(converter.ReadJson(nlohmann::json::parse(R"([{"x":[]}])")), std::invalid_argument);
}

TEST(JsonConvertersTest, DeepCloneCopiesWhatTheMappingCarries) {
  Machine machine;
  machine.name = "twist";
  // Whole coordinates are unaffected by the two-decimal rounding in the table entry for points, so
  // the copy can be compared for equality.
  machine.points = {{1, 2}};
  const Machine copy = SerializationUtils::DeepClone(machine);
  EXPECT_EQ(copy.name, "twist");
  EXPECT_EQ(copy.points, machine.points);
}

TEST(JsonNumbersTest, InvariantTextIsTheShortestRoundTripForm) {
  struct Case {
    double value;
    const char* text;
  };
  // Pairs sit on both sides of the switch in notation: exponent -4 (-0.0001) is fixed and -5 is
  // scientific, 1e14 is fixed and 1e15 is scientific.
  const std::vector<Case> cases = {
      {2.5, "2.5"}, {-0.0001, "-0.0001"}, {0.00001, "1E-05"}, {1e14, "100000000000000"}, {1e15, "1E+15"},
      {123456789012345680000.0, "1.2345678901234568E+20"}, {0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"},
      {std::nan(""), "NaN"}, {-HUGE_VAL, "-Infinity"}, {1e-300, "1E-300"},
  };
  for (const Case& c : cases) EXPECT_EQ(numbers::InvariantText(c.value), c.text);
}

TEST(JsonNumbersTest, ParsingAndRounding) {
  EXPECT_EQ(numbers::ParseInteger<int32_t>("\t+7 "), 7);
  // The magnitude 2147483648 is one more than INT32_MAX and is allowed only with the minus sign,
  // as the next line shows.
  EXPECT_EQ(numbers::ParseInteger<int32_t>("-2147483648"), INT32_MIN);
  EXPECT_EQ(numbers::ParseInteger<int32_t>("2147483648"), std::nullopt);
  EXPECT_EQ(numbers::ParseInteger<int32_t>("1 2"), std::nullopt);
  EXPECT_EQ(numbers::ParseInteger<int32_t>("-"), std::nullopt);
  EXPECT_EQ(numbers::ParseDouble(" 1.5e3 "), 1500.0);
  EXPECT_EQ(numbers::ParseDouble("1e400"), HUGE_VAL);
  // The result is really -0.0, since the sign is applied after the underflow; it compares equal to
  // 0.0.
  EXPECT_EQ(numbers::ParseDouble("-1e-400"), 0.0);
  EXPECT_EQ(numbers::ParseDouble("inf"), std::nullopt);
  EXPECT_EQ(numbers::ParseDouble("0x10"), std::nullopt);
  EXPECT_EQ(numbers::ParseDouble("."), std::nullopt);
  EXPECT_EQ(numbers::RoundHalfEven(2.5), 2.0);
  EXPECT_EQ(numbers::RoundHalfEven(3.5), 4.0);
  EXPECT_EQ(numbers::RoundHalfEven(-2.5), -2.0);
  EXPECT_EQ(numbers::RoundToInteger<int32_t>(2147483647.4), INT32_MAX);
  // The tie has the odd floor 2147483647, so it rounds up to 2147483648, which is the excluded
  // upper bound. The .4 above rounds down and still fits.
  EXPECT_EQ(numbers::RoundToInteger<int32_t>(2147483647.5), std::nullopt);
  EXPECT_EQ(numbers::RoundToInteger<int64_t>(9.3e18), std::nullopt);
  // NaN fails both comparisons in RoundToInteger, and the negated condition there turns that into
  // a refusal.
  EXPECT_EQ(numbers::RoundToInteger<int64_t>(std::nan("")), std::nullopt);
}

}  // namespace
}  // namespace tovak::game
