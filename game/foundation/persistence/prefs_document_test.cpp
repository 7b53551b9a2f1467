/*
 * Compares the text writers with ObjectUtils::ToJson, then runs PrefsDocument through Prefs
 * commits on an in-memory store. The fixture attaches Prefs to a test world, so MarkChanged
 * defers, and a test triggers the write by Prefs::Save or by stepping the world to a frame end.
 * Results are checked both through PrefsUtils and as the raw stored text, which differ by the
 * wrapper.
 */
#include "game/foundation/persistence/prefs_document.h"

#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/json_text_writer.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {
namespace {

// Prefs and the PrefsUtils cache are reached through static calls, so each test gets a new store
// and a cleared cache to keep values from leaking into the next.
class PrefsDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(store);
    engine::Prefs::AttachTo(world.GetEngine());
    PrefsUtils::ClearCacheForTests();
  }
  // Prefs is detached while the world still exists, as members are destroyed only after TearDown.
  void TearDown() override {
    engine::Prefs::Detach();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  engine::testing::World world;
};

// The writers give the text the project's JSON mapping gives, byte for byte, so stored documents read as
// they always did.
TEST(JsonTextWriterTest, WritesWhatTheJsonMappingWrites) {
  // The explicit length 10 keeps the NUL and what follows it; the last text ends inside a
  // three-byte sequence.
  const std::vector<std::string> texts = {
      "", "plain", "quote \" and backslash \\", "slash /", std::string("nul \0 byte", 10), "\b\f\n\r\t\x01\x1f\x7f",
      "caf\xc3\xa9 \xe2\x82\xac", "bad \xff\xfe bytes", "cut \xe2\x82",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string written;
    AppendJsonString(written, text);
    EXPECT_EQ(written, ObjectUtils::ToJson(text));
  }
  const std::vector<nlohmann::json> values = {
      nullptr, true, false, 0, -7, std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max(), 1.0, 0.1,
      -0.0, 1e300, 2.5e-8, std::numeric_limits<double>::quiet_NaN(), "caf\xc3\xa9 \"x\"", "bad \xff",
      nlohmann::json::array({1, 2.5, "x", nullptr}), nlohmann::json::parse(R"({"z":1,"a":{"y":[true],"b":"\n"}})"),
      nlohmann::json::array(), nlohmann::json::object(),
  };
  // One writer serves all the values, so state left behind by one would show up in the next.
  JsonValueWriter writer;
  for (const nlohmann::json& value : values) {
    SCOPED_TRACE(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    std::string written = "[";  // appends to what is there
    writer.Append(written, value);
    EXPECT_EQ(written, "[" + ObjectUtils::ToJson(value));
  }
  std::string integers;
  // Appended with no separators, so 0, -12 and 9223372036854775807 run together.
  for (const int64_t n : {int64_t{0}, int64_t{-12}, std::numeric_limits<int64_t>::max()}) AppendJsonInteger(integers, n);
  EXPECT_EQ(integers, "0-129223372036854775807");
  for (const double d : {0.0, -0.0, 1.0, 0.1, 1e300, 5e-324, std::numeric_limits<double>::infinity()}) {
    std::string written;
    AppendJsonDouble(written, d);
    EXPECT_EQ(written, ObjectUtils::ToJson(d));
  }
}

TEST_F(PrefsDocumentTest, AChangeIsWrittenFromTheLiveDataByTheNextCommitInTheStoredFormOfAText) {
  std::map<std::string, int32_t> live{{"Gem", 1}};
  PrefsDocument document("owned_products", [&](std::string& json) { json += ObjectUtils::ToJson(live); });
  PrefsUtils::SetValue("owned_products", "before");
  document.MarkChanged();
  // Set after the mark, yet 2 is what gets stored, because the writer runs at commit time.
  live["Gem"] = 2;
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), "before");  // nothing written yet

  ASSERT_TRUE(engine::Prefs::Save());
  EXPECT_FALSE(document.Changed());
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), R"({"Gem":2})");
  PrefsUtils::SetValue("same_text", R"({"Gem":2})");
  // Raw stored texts are compared, so the document's wrapper and escaping must match SetValue's
  // exactly.
  EXPECT_EQ(store->GetString("owned_products"), store->GetString("same_text"));
  PrefsUtils::ClearCacheForTests();  // a restart reads what was stored
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), R"({"Gem":2})");

  live["Gem"] = 3;  // not marked: the next commit leaves the stored text alone
  ASSERT_TRUE(engine::Prefs::Save());
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), R"({"Gem":2})");

  engine::Prefs::Detach();  // nothing commits at frame ends now: a change is written at once
  // Attached() is now false, so MarkChanged flushes and picks up the 3 left unmarked above.
  document.MarkChanged();
  EXPECT_FALSE(document.Changed());
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), R"({"Gem":3})");
}

TEST_F(PrefsDocumentTest, WaitingForTheCommitOfAChangeWaitsForTheFrameEndThatWritesIt) {
  int32_t live = 1;
  PrefsDocument document("user_properties", [&](std::string& json) { json += std::to_string(live); });
  document.MarkChanged();
  auto committed = engine::Prefs::WhenCommitted();
  EXPECT_FALSE(committed.IsCompleted());  // the change counts as unsaved before it is written
  const int savesBefore = store->SaveCount();
  // Ending one frame makes the single commit that both writes the document and completes the wait.
  world.Step();
  ASSERT_TRUE(committed.IsCompleted());
  EXPECT_TRUE(committed.Result());
  EXPECT_EQ(store->SaveCount(), savesBefore + 1);
  EXPECT_EQ(store->GetString("user_properties"), R"({"d":"1"})");
}

TEST_F(PrefsDocumentTest, AFailingWriterIsLoggedAndTriedAgainAtTheNextCommit) {
  bool fail = true;
  PrefsDocument document("user_properties", [&](std::string& json) {
    if (fail) throw std::runtime_error("writer broke");
    json += "{}";
  });
  document.MarkChanged();
  {
    engine::testing::LogCapture log;
    // OnBeforeCommit ignores the false from Flush, so Save can still succeed.
    EXPECT_TRUE(engine::Prefs::Save());  // the rest of the commit goes on
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "writer broke"));
  }
  EXPECT_TRUE(document.Changed());
  // The writer threw before StoreWrittenText was reached, so the key was never created.
  EXPECT_FALSE(store->HasKey("user_properties"));
  fail = false;
  ASSERT_TRUE(engine::Prefs::Save());
  EXPECT_EQ(store->GetString("user_properties"), R"({"d":"{}"})");
}

// A value whose serialization blocks until the gate opens, which lets a test decide when a save
// may finish. The shared_future keeps it copyable, as the map's initializer list requires.
struct Held {
  std::shared_future<void> gate;
  friend void to_json(OrderedJson& json, const Held& value) {
    value.gate.wait();
    json = "older";
  }
};

TEST_F(PrefsDocumentTest, ABackgroundSaveOfTheKeyThatComesBackAfterTheDocumentWasWrittenIsDropped) {
  std::promise<void> open;
  // This save has to serialize off the test's thread: a wait() here would never return, as
  // set_value comes later.
  auto older = PrefsUtils::Save("user_properties", std::map<std::string, Held>{{"x", {open.get_future().share()}}}, false);
  PrefsDocument document("user_properties", [](std::string& json) { json += "\"newer\""; });
  document.MarkChanged();
  ASSERT_TRUE(engine::Prefs::Save());
  // Opened only after the newer text is stored, so the older save finishes last and must not
  // replace it.
  open.set_value();
  world.Run(older);
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("user_properties"), "\"newer\"");
  EXPECT_EQ(store->GetString("user_properties"), R"({"d":"\"newer\""})");
}

}  // namespace
}  // namespace tovak::game
