/*
 * Checks the bare stored forms against an in-memory store. Writers are judged by looking straight
 * into the store, and readers by planting raw values there first, so a matching mistake in a
 * writer and its reader cannot hide. The remaining tests pin down which error a bad 64-bit text or
 * an unsupported type raises.
 */
#include "game/foundation/persistence/prefs_utils_legacy.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/memory_store.h"

namespace tovak::game {
namespace {

class PrefsUtilsLegacyTest : public ::testing::Test {
 protected:
  // The store is set through a static call, so each test installs its own and TearDown removes it
  // again.
  void SetUp() override { engine::Prefs::SetStore(store); }
  void TearDown() override { engine::Prefs::SetStore(nullptr); }

  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
};

TEST_F(PrefsUtilsLegacyTest, WritersProduceTheFormsEarlierReleasesStored) {
  PrefsUtilsLegacy::SetBool("b", true);
  PrefsUtilsLegacy::SetValue("f", false);
  PrefsUtilsLegacy::SetLong("l", -5000000000);
  PrefsUtilsLegacy::SetValue<int32_t>("i", 7);
  PrefsUtilsLegacy::SetValue("fl", 0.25f);
  PrefsUtilsLegacy::SetValue(std::string("s"), std::string("text"));
  const std::vector<int32_t> list{1, -2, 3};
  PrefsUtilsLegacy::SetIntList("list", &list);
  const std::vector<int32_t> empty;
  PrefsUtilsLegacy::SetIntList("empty", &empty);
  PrefsUtilsLegacy::SetIntList("none", nullptr);
  // 15:04 is written on the 12-hour clock with no AM/PM mark, and not converted to UTC.
  PrefsUtilsLegacy::SetDate("date", StoredDateTime::FromParts(2024, 5, 6, 15, 4, 5, 0, DateTimeKind::Local));
  // Hour 0 has to come out as 12 on the 12-hour clock, just as 15 comes out as 03.
  PrefsUtilsLegacy::SetDate("midnight", StoredDateTime::FromParts(2024, 5, 6, 0, 30, 0));

  EXPECT_EQ(store->KindOf("b"), engine::PrefKind::Int);
  EXPECT_EQ(store->GetInt("b"), 1);
  // The default 9 shows that the 0 was really written and is not a missing key.
  EXPECT_EQ(store->GetInt("f", 9), 0);
  EXPECT_EQ(store->GetString("l"), "-5000000000");
  EXPECT_EQ(store->GetInt("i"), 7);
  EXPECT_EQ(store->GetFloat("fl"), 0.25f);
  EXPECT_EQ(store->GetString("s"), "text");
  EXPECT_EQ(store->GetString("list"), "1,-2,3");
  EXPECT_EQ(store->KindOf("empty"), engine::PrefKind::String);
  // The default "x" would appear if the empty list had left the key unwritten.
  EXPECT_EQ(store->GetString("empty", "x"), "");
  EXPECT_FALSE(store->HasKey("none"));
  EXPECT_EQ(store->GetString("date"), "2024-05-06T03:04:05Z");
  EXPECT_EQ(store->GetString("midnight"), "2024-05-06T12:30:00Z");
}

TEST_F(PrefsUtilsLegacyTest, ReadersFollowTheStoresKinds) {
  store->SetInt("two", 2);
  EXPECT_FALSE(PrefsUtilsLegacy::GetBool("two"));
  EXPECT_TRUE(PrefsUtilsLegacy::GetBool("missing"));  // the default is true
  EXPECT_EQ(PrefsUtilsLegacy::GetLong("missing", 12), 12);
  EXPECT_TRUE(PrefsUtilsLegacy::GetIntList("missing").empty());  // a list read has no default
  store->SetString("noon", "2024-05-06T12:00:00");
  EXPECT_EQ(PrefsUtilsLegacy::GetDate("noon").ToParts().hour, 12);  // a stored 12 reads as noon
  store->SetString("bad", "1,2");
  EXPECT_EQ(PrefsUtilsLegacy::GetDate("bad", StoredDateTime{42}).ticks, 42);
}

TEST_F(PrefsUtilsLegacyTest, LongTextsThatAreNoNumbersFail) {
  store->SetString("letter", "12a");
  // One below the smallest 64-bit value: the text is a well-formed number, so the error must be
  // about range.
  store->SetString("huge", "-9223372036854775809");
  store->SetString("empty", "");
  EXPECT_THROW(PrefsUtilsLegacy::GetLong("letter"), std::invalid_argument);
  EXPECT_THROW(PrefsUtilsLegacy::GetLong("huge"), std::out_of_range);
  EXPECT_THROW(PrefsUtilsLegacy::GetLong("empty"), std::invalid_argument);
  // The smallest value itself must pass, and the surrounding tab and space are ignored.
  store->SetString("edge", "\t-9223372036854775808 ");
  EXPECT_EQ(PrefsUtilsLegacy::GetLong("edge"), INT64_MIN);
}

TEST_F(PrefsUtilsLegacyTest, OtherKindsAreNotSupported) {
  try {
    // An unsupported type still compiles and fails when called, with the type's name in the
    // message.
    PrefsUtilsLegacy::GetValue<double>("k", 1.0);
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "double is not supported.");
  }
  EXPECT_THROW(PrefsUtilsLegacy::SetValue<uint32_t>("k", 1u), std::logic_error);
  // The failed write must not leave anything under the key.
  EXPECT_FALSE(store->HasKey("k"));
}

}  // namespace
}  // namespace tovak::game
