// An in-memory analytics sink given room before a run keeps the run's flat records without allocating,
// past the size at which it would otherwise start a new block, and reads them back in order beside the
// records it keeps whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/allocation_counter.h"
#include "sdk/analytics/analytics_test_util.h"
#include "sdk/analytics/flat_record.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(ReservedMemorySinkAllocationTest, ARunOfFlatRecordsFitsTheRoomMadeBeforeItAndReadsBackInOrder) {
  sdk::analytics::MemorySink sink;
  sink.Write(sdk::analytics::Record{{"log", "before"}});
  const std::string place(100, 'p');
  sdk::analytics::FlatRecord record;
  const auto write = [&](int64_t i) {
    record.Clear();
    record.AddText("event", "game_finish");
    record.BeginObject("params");
    record.AddInteger("amount", i);
    record.AddText("place", place);
    record.EndObject();
    sink.Write(record);
  };
  write(-1);  // the record's own storage
  constexpr int64_t kRecords = 2000;  // about 350 KB packed: several blocks without the room
  sink.Reserve(512 * 1024);
  EXPECT_EQ(AllocationsDuring([&] {
              for (int64_t i = 0; i < kRecords; ++i) write(i);
            }),
            0);
  sink.Write(sdk::analytics::Record{{"log", "after"}});

  const std::vector<std::string> lines = sdk::analytics::testing::RecordLines(sink);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kRecords + 3));
  EXPECT_EQ(lines.front(), R"({"log":"before"})");
  for (const int64_t i : {int64_t{-1}, int64_t{0}, kRecords / 2, kRecords - 1})
    EXPECT_EQ(lines[static_cast<size_t>(i + 2)],
              R"({"event":"game_finish","params":{"amount":)" + std::to_string(i) + R"(,"place":")" + place + "\"}}");
  EXPECT_EQ(lines.back(), R"({"log":"after"})");
}

}  // namespace
}  // namespace tovak::app
