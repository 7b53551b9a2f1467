/*
 * Holds the two ways of turning a FlatRecord into JSON against each other: AppendJson must write
 * exactly the text that ToRecord gives when dumped. Further tests cover repeated keys, reuse after
 * Clear and the refusal of text that is not UTF-8. The last one mixes flat records and JSON
 * objects in a MemorySink and expects them back in the order written.
 */
#include "sdk/analytics/flat_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "sdk/analytics/flat_record_json.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::sdk::analytics {
namespace {

std::string Dumped(const FlatRecord& record) {
  return record.ToRecord().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(FlatRecordTest, ItsTextIsWhatItsJsonObjectWrites) {
  struct Case {
    std::string text;
    double real;
    int64_t integer;
  };
  // Values where two writers could easily differ: escapes and control characters, sequences of two
  // to four bytes, an empty key, both ends of int64, negative zero, exponents, and the non-finite
  // numbers that become null.
  const Case cases[] = {
      {"plain", 2.5, 0},
      {"quote \" backslash \\ slash /", 100.0, -1},
      {std::string("\b\f\n\r\t\x01\x1f\x7f", 8), 1e16, std::numeric_limits<int64_t>::min()},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", 1e-5, std::numeric_limits<int64_t>::max()},
      {"", 0.1, 42},
      {"zero", -0.0, 0},
      {"large", 1e15, 0},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
      {"infinite", -std::numeric_limits<double>::infinity(), 0},
      {"float", static_cast<double>(2.3f), 0},
  };
  for (const Case& c : cases) {
    FlatRecord record;
    record.AddText("event", "game_finish");
    record.BeginObject("params");
    record.AddText(c.text, c.text);  // a key is escaped as a text is
    record.AddReal("multiplier", c.real);
    record.AddInteger("amount", c.integer);
    record.EndObject();
    record.AddText("after", "x");
    // Text already in the buffer must survive, since AppendJson adds to it.
    std::string text = "kept ";
    ASSERT_TRUE(AppendJson(record, text)) << c.text;
    EXPECT_EQ(text, "kept " + Dumped(record)) << c.text;
  }
}

TEST(FlatRecordTest, AKeyGivenTwiceKeepsItsPlaceAndTakesTheLaterValue) {
  FlatRecord record;
  record.AddText("event", "e");
  record.BeginObject("params");
  record.AddInteger("a", 1);
  record.AddText("event", "inner");  // the same key at another level is its own
  // Finds the slot that held the integer 1 and turns it into a text, so "a" still comes before the
  // inner "event" added after it.
  record.AddText("a", "later");
  record.EndObject();
  std::string text;
  ASSERT_TRUE(AppendJson(record, text));
  EXPECT_EQ(text, R"({"event":"e","params":{"a":"later","event":"inner"}})");
  EXPECT_EQ(text, record.ToRecord().dump());

  // A cleared record reuses its storage for a record of its own.
  record.Clear();
  record.AddText("user_id", "p-1");
  EXPECT_EQ(record.ToRecord().dump(), R"({"user_id":"p-1"})");
}

TEST(FlatRecordTest, TextThatIsNotUtf8LeavesTheBufferAsItWas) {
  // Bad bytes, an overlong form, a surrogate, a code point past U+10FFFF and a cut sequence.
  for (const std::string bad : {"a\xff" "b", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    FlatRecord record;
    record.AddText("log", bad);
    std::string text = "kept";
    // The brace, the key and the colon are already appended when the text is refused, so the
    // buffer must be cut back to its old length.
    EXPECT_FALSE(AppendJson(record, text));
    EXPECT_EQ(text, "kept");
  }
}

TEST(MemorySinkTest, KeepsBothKindsOfRecordInTheOrderWrittenAcrossBlocks) {
  MemorySink sink;
  FlatRecord flat;
  std::vector<std::string> expected;
  const std::string longText(5000, 'x');  // a few records to a block: the blocks fill and grow
  // Every third pass writes a JSON object, 14 in all, and the other 26 write flat records. Each
  // flat one packs to just over 5000 bytes, so three fit the first 16 KiB block and the fourth
  // opens a new one.
  for (int i = 0; i < 40; ++i) {
    if (i % 3 == 0) {
      const Record object{{"log", std::to_string(i)}};
      sink.Write(object);
      expected.push_back(object.dump());
    } else {
      // The same record is refilled on each pass, so the sink must have copied the earlier
      // contents.
      flat.Clear();
      flat.AddText("event", longText);
      flat.BeginObject("params");
      flat.AddInteger("i", i);
      flat.AddReal("r", i / 4.0);
      flat.EndObject();
      sink.Write(flat);
      expected.push_back(flat.ToRecord().dump());
    }
  }
  std::vector<std::string> lines;
  for (const Record& record : sink.Records()) lines.push_back(record.dump());
  EXPECT_EQ(lines, expected);
  sink.Clear();
  EXPECT_TRUE(sink.Records().empty());
}

}  // namespace
}  // namespace tovak::sdk::analytics
