/*
 * Runs the file sink against real files in a temporary folder and RecordWriter against sinks that
 * fail. The file tests read back both raw lines and parsed records, covering reopening, a cut last
 * line and bad UTF-8. The writer tests check that a broken sink costs one log line until it
 * recovers, and that scripted failures run out.
 */
#include "sdk/analytics/record_sink.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/testing/log_capture.h"
#include "sdk/analytics/analytics_test_util.h"

namespace tovak::sdk::analytics {
namespace {

using engine::LogLevel;

TEST(JsonLinesFileTest, AppendsOneCompactLinePerRecordAcrossInstances) {
  // Declared first so that it is destroyed last, after the files inside it have been closed.
  testing::TempFolder folder;
  const auto path = folder.Path() / "data" / "app.analytics.jsonl";  // the folder is made on the first write
  {
    JsonLinesFile file(path);
    // "z" comes before "a" on purpose: a JSON type that sorts its keys would swap them.
    file.Write(Record{{"event", "b"}, {"params", {{"z", 1}, {"a", "x"}}}});
  }
  JsonLinesFile again(path);  // a restart appends to what is there
  again.Write(Record{{"user_id", "p-1"}});

  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, R"({"event":"b","params":{"z":1,"a":"x"}})");  // in the order written
  EXPECT_EQ(second, R"({"user_id":"p-1"})");
  EXPECT_EQ(JsonLinesFile::ReadAll(path).size(), 2u);
}

TEST(JsonLinesFileTest, ReadAllSkipsACutLineAndAMissingFileHasNone) {
  testing::TempFolder folder;
  const auto path = folder.Path() / "cut.jsonl";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // ReadAll runs. The third line lacks its closing quote and brace, as after an interrupted write.
  std::ofstream(path) << "{\"log\":\"a\"}\n{\"log\":\"b\"}\n{\"log\":\"c";
  const std::vector<Record> records = JsonLinesFile::ReadAll(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]["log"], "b");
  EXPECT_TRUE(JsonLinesFile::ReadAll(folder.Path() / "none.jsonl").empty());
}

TEST(JsonLinesFileTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  testing::TempFolder folder;
  JsonLinesFile file(folder.Path() / "bad.jsonl");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape.
  const std::string bad("a\xff" "b");
  file.Write(Record{{"log", bad}});
  FlatRecord flat;
  flat.AddText("event", "e");
  flat.BeginObject("params");
  flat.AddText("place", bad);
  flat.EndObject();
  // Takes the fallback through the JSON object, so it must give the same replacement as the Record
  // above.
  file.Write(flat);
  flat.Clear();
  flat.AddText("user_id", "p-\xC3\xA9");
  // Valid text after a fallback goes through the direct path again and must not carry over
  // anything from the earlier line.
  file.Write(flat);

  // `file` is still open here; its lines can be read because each write is flushed.
  std::ifstream in(file.Path());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"log\":\"a\xEF\xBF\xBD" "b\"}",
                                             "{\"event\":\"e\",\"params\":{\"place\":\"a\xEF\xBF\xBD" "b\"}}",
                                             "{\"user_id\":\"p-\xC3\xA9\"}"}));
}

TEST(RecordWriterTest, AnUnwritableFileGivesOneErrorLineUntilAWriteWorksAgain) {
  testing::TempFolder folder;
  const auto path = folder.Path() / "busy";
  std::filesystem::create_directories(path);  // a folder in the file's place
  RecordWriter writer("analytics", std::make_shared<JsonLinesFile>(path));
  engine::testing::LogCapture log;
  writer.Write(Record{{"log", "1"}});
  // Fails like the first, but the writer already counts the sink as failing and logs nothing more.
  writer.Write(Record{{"log", "2"}});
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(log.Texts(LogLevel::Error)[0],
            "[analytics] cannot open " + path.string() + ": records are dropped until a write works again");

  // Once the empty folder is gone, the same sink can create its file at this path. Records 1 and 2
  // were dropped, not queued, so only the third is found.
  std::filesystem::remove(path);
  writer.Write(Record{{"log", "3"}});
  EXPECT_EQ(JsonLinesFile::ReadAll(path).size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(RecordWriterTest, ScriptedFailuresThrowThatManyCalls) {
  auto sink = std::make_shared<MemorySink>();
  RecordWriter writer("crash", sink);
  writer.FailNextCalls(2);
  for (int i = 0; i < 2; ++i) {
    try {
      writer.BeginCall();
      // Reached only if BeginCall returns while a scripted failure should remain.
      FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "crash: call failed");
    }
  }
  // Both failures are used up, so the third call goes through.
  EXPECT_NO_THROW(writer.BeginCall());
}

}  // namespace
}  // namespace tovak::sdk::analytics
