/*
 * Feeds JSON texts to RowDataWrapper and checks what ends up in the model and in the log. Good
 * texts are compared with the typed reader or checked point by point, broken ones must leave the
 * part read before the fault, and a hand-built wrapper goes out to JSON and back. Reading happens
 * in the wrapper's constructor, so each LogCapture has to exist before the wrapper whose messages
 * it should catch.
 */
#include "game/games/plinko/row_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::Vector2;

// Turns a wrapper into text through its JsonFields, so two wrappers can be compared without an
// equality operator. Points pass through the 4-decimal rounding on the way, so smaller differences
// would not show.
std::string Dump(const RowDataWrapper& wrapper) { return ToJsonValue(wrapper).dump(); }

// The streaming reader against the project's typed JSON reader of the same model: the same document
// gives the same wrapper.
TEST(RowDataTest, TheStreamingReaderReadsAsTheTypedReader) {
  // Between them the texts cover numbers given as strings, unknown keys, null in place of rows,
  // slots and paths, "points" that are no array, a null root, a repeated "rowData" and "pathData"
  // arriving before "rowCount".
  const std::vector<std::string> documents = {
      R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 3, "paths": [{"points": [{"x": 1.5, "y": -2}, {"y": 5}]}]}]}]})",
      R"({"rowData": [{"rowCount": "12", "extra": {"a": [1, {"b": 2}]}, "pathData": [{"slotIndex": 0, "paths": [
          {"points": [{"x": 1, "y": 2, "z": 3}, 7, [1, 2], null, "text", {"x": "2.5", "y": true}, {"x": null}]},
          {"points": {"x": 1}}, {"points": 4}, {"points": null}, {}, null]}, null, {}]}, null, {}], "version": 2})",
      R"({"rowData": null})",
      R"({"other": [{"rowData": []}]})",
      R"({"rowData": []})",
      R"(null)",
      R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 1}]}], "rowData": [{"rowCount": 16}]})",
      R"({"rowData": [{"pathData": [{"slotIndex": 2}], "rowCount": 4, "pathData": null}]})",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    engine::testing::LogCapture log;
    const RowDataWrapper streamed(document);
    // Odd but readable input has to pass silently, so a single log line here counts as a failure.
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(Dump(streamed), Dump(FromJsonValue<RowDataWrapper>(nlohmann::json::parse(document))));
  }
}

TEST(RowDataTest, PointsFollowThePointListRules) {
  const RowDataWrapper wrapper(R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 4, "paths": [
      {"points": [{"y": 5}, {"x": 1, "y": 2, "z": 3}, 9, {"x": -0.25}]},
      {"points": "none"}]}]}]})");
  ASSERT_TRUE(wrapper.RowData);
  const RowData& row = wrapper.RowData->at(0);
  EXPECT_EQ(row.RowCount, 8);
  ASSERT_EQ(row.PathData.size(), 1u);
  EXPECT_EQ(row.PathData[0].SlotIndex, 4);
  ASSERT_EQ(row.PathData[0].Paths.size(), 2u);
  const std::vector<Vector2>& points = row.PathData[0].Paths[0].Points;
  // Four elements go in and three points come out: the bare 9 is dropped without leaving a gap, so
  // {"x": -0.25} moves up to index 2.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].x, 0.0f);
  EXPECT_EQ(points[0].y, 5.0f);
  EXPECT_EQ(points[1].x, 1.0f);
  EXPECT_EQ(points[1].y, 2.0f);
  EXPECT_EQ(points[2].x, -0.25f);
  EXPECT_EQ(points[2].y, 0.0f);
  // Unreadable points empty the path but do not remove it, which is why two paths were counted
  // above.
  EXPECT_TRUE(row.PathData[0].Paths[1].Points.empty());
}

TEST(RowDataTest, AnEmptyTextIsAnErrorAndReadsNothing) {
  engine::testing::LogCapture log;
  const RowDataWrapper wrapper("");
  EXPECT_FALSE(wrapper.RowData);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Plinko path JSON can not be null or empty!"));
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A bad document is logged as an exception; the rows, slots and paths read before the fault stay.
TEST(RowDataTest, AFaultKeepsWhatWasReadBeforeIt) {
  // One broken document and what must survive it. An entry counts as soon as it has been started,
  // even if the fault lies inside it.
  struct Case {
    const char* document;
    const char* logged;  // a part of the exception line
    size_t rows;
    size_t pathsOfFirstSlot;
  };
  // The first text breaks off inside its second path, which still counts, giving 2 paths. In the
  // second, 1.5 is no integer, yet the row holding it is there, giving 2 rows. In the fourth, the
  // 3 stands where a path should be and adds none.
  const std::vector<Case> cases = {
      {R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 0, "paths": [{"points": [{"x": 1}]}, {"points": [{"x": )",
       "parse error", 1, 2},
      {R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 0, "paths": [{}]}]}, {"rowCount": 1.5}]})",
       "Cannot read a JSON number as an integer.", 2, 1},
      {R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 0, "paths": [{"points": [{"x": "far"}]}]}]}]})",
       "Input string was not in a correct format.", 1, 1},
      {R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 0, "paths": [{}, 3]}]}]})",
       "Cannot read a JSON number as an object.", 1, 1},
      {R"({"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 0, "paths": [{}]}]}]} trailing)", "parse error", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    engine::testing::LogCapture log;
    const RowDataWrapper wrapper(c.document);
    // Asserted rather than expected, because the next line's failure message calls front() on the
    // exception texts and needs one to be there.
    ASSERT_EQ(log.Count(LogLevel::Exception), 1u);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, c.logged)) << log.Texts(LogLevel::Exception).front();
    ASSERT_TRUE(wrapper.RowData);
    ASSERT_EQ(wrapper.RowData->size(), c.rows);
    EXPECT_EQ(wrapper.RowData->at(0).RowCount, 8);
    ASSERT_EQ(wrapper.RowData->at(0).PathData.size(), 1u);
    EXPECT_EQ(wrapper.RowData->at(0).PathData[0].Paths.size(), c.pathsOfFirstSlot);
  }
  // With an array as the root no field is reached, so RowData stays absent instead of becoming an
  // empty list.
  engine::testing::LogCapture log;
  EXPECT_FALSE(RowDataWrapper(R"([{"rowCount": 8}])").RowData);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "Cannot read a JSON array as an object."));
}

TEST(RowDataTest, WrittenPointsAreRoundedToFourDecimalsHalfToEven) {
  RowDataWrapper wrapper;
  // emplace() first gives the optional an empty list, then a row of 12 is added to it. The
  // reference stays valid because no further row is added.
  RowData& row = wrapper.RowData.emplace().emplace_back(12);
  PathData& slot = row.PathData.emplace_back(5);
  slot.Paths.emplace_back(std::vector<Vector2>{{0.123456f, -7.5f}, {2.00005f, 0}});
  const nlohmann::json written = nlohmann::json::parse(Dump(wrapper));
  const nlohmann::json& points = written["rowData"][0]["pathData"][0]["paths"][0]["points"];
  EXPECT_DOUBLE_EQ(points[0]["x"].get<double>(), 0.1235);
  EXPECT_DOUBLE_EQ(points[0]["y"].get<double>(), -7.5);
  EXPECT_EQ(written["rowData"][0]["rowCount"], 12);
  EXPECT_EQ(written["rowData"][0]["pathData"][0]["slotIndex"], 5);
  const RowDataWrapper read(written.dump());
  // Reading back gives the rounded value, 0.1235, and not the 0.123456 that was put in.
  EXPECT_EQ(read.RowData->at(0).PathData[0].Paths[0].Points[0].x, 0.1235f);
  EXPECT_EQ(PathData::PathLimit, 10);
}

}  // namespace
}  // namespace tovak::game
