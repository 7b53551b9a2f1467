// What every KeyValueStore must do, run against the memory store and the SQLite store. For the SQLite store
// values are also read back from the file after closing and opening it again.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/pref_table.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_store.h"

namespace tovak::engine {
namespace {

// The suite's parameter: it picks the store in SetUp and decides in SaveAndReopen whether a file
// is opened again.
enum class StoreType { Memory, Sqlite };

// None of these three defaults is a value the tests store, so a read that falls back to its
// default cannot be mistaken for a stored value.
constexpr std::string_view kDefaultText = "<default>";
constexpr int32_t kDefaultInt = 4242;
const float kDefaultFloat = 42.5f;

// Floats are compared by their bits because == finds a NaN unequal to itself and -0.0f equal to
// 0.0f.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Text with every byte value but NUL, in an order that is not valid UTF-8 in places.
std::string AllBytes() {
  std::string text;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int i = 1; i < 256; ++i) text.push_back(static_cast<char>(i));
  return text;
}

// Appends 0'"; then 1'"; and so on until the text reaches 1 MiB. The running numbers make a lost
// or repeated stretch show up in the comparison, and the quotes and semicolons would break a
// statement built by pasting text.
std::string LongText() {
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += std::to_string(i) + "'\";";
  return text;
}

// The alternative held by the value is also the kind the store has to report for the key.
struct Case {
  std::string key;
  PrefValue value;
};

std::vector<Case> RoundTripCases() {
  using F = std::numeric_limits<float>;
  // All cases are in the store at once, so the keys must differ. The types are spelled out to
  // choose the alternative of PrefValue. The NaNs check for exact bits: SQLite turns a NaN bound
  // as a double into NULL, and a trip through double can change a signalling NaN such as
  // 0x7f800001 into 0x7fc00001.
  return {
      {"coins", int32_t{1234}},
      {"int.min", std::numeric_limits<int32_t>::min()},
      {"int.max", std::numeric_limits<int32_t>::max()},
      {"int.zero", int32_t{0}},
      {"int.minus-one", int32_t{-1}},
      {"float.pi", 3.14159274f},
      {"float.tenth", 0.1f},
      {"float.minus-zero", -0.0f},
      {"float.inf", F::infinity()},
      {"float.minus-inf", -F::infinity()},
      {"float.nan-payload", std::bit_cast<float>(0x7fc12345u)},
      {"float.negative-nan", std::bit_cast<float>(0xffc00001u)},
      {"float.signalling-nan", std::bit_cast<float>(0x7f800001u)},
      {"float.denorm-min", F::denorm_min()},
      {"float.max", F::max()},
      {"float.lowest", F::lowest()},
      {"text.plain", std::string("Player One")},
      {"text.empty", std::string()},
      {"text.quotes", std::string("it's \"quoted\" `twice`")},
      {"text.sql", std::string("'); DROP TABLE prefs; --")},
      {"text.placeholders", std::string("?1 ?2 :name @x $y %s %n {0}")},
      {"text.utf8", std::string("\xC3\x84\xC3\x96 \xF0\x9F\x8E\xB0 \xE6\xBC\xA2\xE5\xAD\x97")},
      {"text.all-bytes", AllBytes()},
      {"text.whitespace", std::string(" \n\r\n\t ")},
      {"text.long", LongText()},
      {"", std::string("the empty key")},
      {"'; DELETE FROM prefs; --", int32_t{7}},
      {"key with \"quotes\" and \xF0\x9F\x8E\xB2", 1.5f},
      {std::string(10000, 'k'), std::string("long key")},
  };
}

// Each test runs once per store type on a store of its own, in a fresh temporary directory.
class StoreContractTest : public ::testing::TestWithParam<StoreType> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreType::Memory) {
      store_ = std::make_unique<MemoryStore>();
    } else {
      store_ = SqliteStore::Open(file_);
      // A fatal failure in SetUp makes gtest skip the test body, so no test starts with a null
      // store.
      ASSERT_NE(store_, nullptr);
    }
  }

  KeyValueStore& store() { return *store_; }

  // Saves; the file store is then closed and opened again, so later reads come from the file.
  void SaveAndReopen() {
    ASSERT_TRUE(store_->Save());
    if (GetParam() == StoreType::Sqlite) {
      // The old store is let go before the file is opened; a plain assignment would open the
      // second one while the first still existed.
      store_.reset();
      store_ = SqliteStore::Open(file_);
      ASSERT_NE(store_, nullptr);
    }
  }

  // Picks the setter from the alternative held, so the value's type alone decides which kind is
  // written.
  void Set(const Case& c) {
    if (const auto* text = std::get_if<std::string>(&c.value))
      store().SetString(c.key, *text);
    else if (const auto* number = std::get_if<int32_t>(&c.value))
      store().SetInt(c.key, *number);
    else
      store().SetFloat(c.key, std::get<float>(c.value));
  }

  // The key holds exactly this value and kind, and reads of the other kinds give their defaults.
  void ExpectHolds(const Case& c) {
    // Cut to 40 characters because one of the keys is 10000 long.
    SCOPED_TRACE("key '" + c.key.substr(0, 40) + "'");
    ASSERT_TRUE(store().HasKey(c.key));
    ASSERT_EQ(store().KindOf(c.key), KindOfValue(c.value));
    // All three getters are called whatever the kind. For an int32_t 7, GetInt must give 7,
    // GetString "<default>" and GetFloat the bits of 42.5f.
    const std::string text = store().GetString(c.key, kDefaultText);
    const int32_t number = store().GetInt(c.key, kDefaultInt);
    const float real = store().GetFloat(c.key, kDefaultFloat);
    EXPECT_EQ(text, std::holds_alternative<std::string>(c.value) ? std::get<std::string>(c.value) : kDefaultText);
    EXPECT_EQ(number, std::holds_alternative<int32_t>(c.value) ? std::get<int32_t>(c.value) : kDefaultInt);
    EXPECT_EQ(Bits(real), Bits(std::holds_alternative<float>(c.value) ? std::get<float>(c.value) : kDefaultFloat));
  }

  // The order of these members matters: file_ is built from dir_, and store_, declared last, is
  // destroyed first, so the store is gone before its directory.
  prefs_test::TempDir dir_;
  std::filesystem::path file_ = dir_ / "app.prefs.sqlite";
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreContractTest, ValuesRoundTripVerbatimWithTheirKind) {
  const std::vector<Case> cases = RoundTripCases();
  for (const Case& c : cases) Set(c);
  // Checked once before any Save, where the values are still pending, and again after it.
  for (const Case& c : cases) ExpectHolds(c);
  SaveAndReopen();
  for (const Case& c : cases) ExpectHolds(c);
  EXPECT_FALSE(store().HasUnsavedChanges());
}

TEST_P(StoreContractTest, MissingKeysGiveTheDefaults) {
  store().SetInt("present", 1);
  EXPECT_FALSE(store().HasKey("absent"));
  EXPECT_EQ(store().KindOf("absent"), std::nullopt);
  EXPECT_EQ(store().GetString("absent", "d"), "d");
  EXPECT_EQ(store().GetString("absent"), "");
  EXPECT_EQ(store().GetInt("absent", -5), -5);
  EXPECT_EQ(store().GetInt("absent"), 0);
  EXPECT_EQ(store().GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(Bits(store().GetFloat("absent")), Bits(0.0f));
  EXPECT_FALSE(store().HasKey("Present"));  // keys are case-sensitive
}

TEST_P(StoreContractTest, ASetOfAnotherKindReplacesValueAndKind) {
  const std::vector<PrefValue> samples = {std::string("text"), int32_t{-17}, 0.25f};
  std::vector<Case> finals;
  for (size_t from = 0; from < samples.size(); ++from) {
    // Covers all nine pairs, the same kind twice included, under the keys k00 to k22. Both writes
    // come before any Save, so the later one must win within a single batch.
    for (size_t to = 0; to < samples.size(); ++to) {
      const std::string key = "k" + std::to_string(from) + std::to_string(to);
      Set({key, samples[from]});
      Set({key, samples[to]});
      finals.push_back({key, samples[to]});
    }
  }
  for (const Case& c : finals) ExpectHolds(c);
  SaveAndReopen();
  for (const Case& c : finals) ExpectHolds(c);
}

TEST_P(StoreContractTest, DeletesAreSavedToo) {
  store().SetInt("a", 1);
  store().SetString("b", "two");
  store().SetFloat("c", 3.0f);
  SaveAndReopen();

  store().DeleteKey("b");
  // Deleting a key that was never set must neither fail nor disturb the save that follows.
  store().DeleteKey("never-there");
  EXPECT_FALSE(store().HasKey("b"));
  SaveAndReopen();
  EXPECT_TRUE(store().HasKey("a"));
  EXPECT_FALSE(store().HasKey("b"));
  EXPECT_TRUE(store().HasKey("c"));

  // A key deleted and set again in the same batch ends up set.
  store().DeleteKey("a");
  store().SetInt("a", 10);
  // Falls in the middle of a batch: it must drop the pending 10 for "a" and also remove "c", which
  // an earlier Save has already written, yet leave alone what is set after it. The reopened store
  // therefore holds "after" and "a" with 11.
  store().DeleteAll();
  EXPECT_FALSE(store().HasKey("a"));
  EXPECT_FALSE(store().HasKey("c"));
  store().SetString("after", "kept");
  store().SetInt("a", 11);
  SaveAndReopen();
  EXPECT_FALSE(store().HasKey("c"));
  ExpectHolds({"after", std::string("kept")});
  ExpectHolds({"a", int32_t{11}});

  // Here DeleteAll is the batch's only change, so the save cannot rely on a later write to carry
  // it.
  store().DeleteAll();
  SaveAndReopen();
  EXPECT_FALSE(store().HasKey("a"));
  EXPECT_FALSE(store().HasKey("after"));
}

TEST_P(StoreContractTest, OnlyRealChangesAreUnsaved) {
  EXPECT_FALSE(store().HasUnsavedChanges());
  store().SetInt("n", 1);
  store().SetFloat("f", std::bit_cast<float>(0x7fc00001u));
  EXPECT_TRUE(store().HasUnsavedChanges());
  ASSERT_TRUE(store().Save());
  EXPECT_FALSE(store().HasUnsavedChanges());

  // Writing what is already there, or deleting what is not, changes nothing.
  store().SetInt("n", 1);
  // Comparing with == would call this a change, since a NaN never equals itself.
  store().SetFloat("f", std::bit_cast<float>(0x7fc00001u));
  store().DeleteKey("missing");
  EXPECT_FALSE(store().HasUnsavedChanges());

  // Same number, other kind or other bits: a change.
  store().SetFloat("n", 1.0f);
  EXPECT_TRUE(store().HasUnsavedChanges());
  ASSERT_TRUE(store().Save());
  // Only the NaN's payload differs from the saved value. A Save follows each change, so every
  // check speaks for one change alone.
  store().SetFloat("f", std::bit_cast<float>(0x7fc00002u));
  EXPECT_TRUE(store().HasUnsavedChanges());
  ASSERT_TRUE(store().Save());
  store().SetFloat("n", -0.0f);
  EXPECT_TRUE(store().HasUnsavedChanges());
  ASSERT_TRUE(store().Save());

  store().DeleteKey("n");
  EXPECT_TRUE(store().HasUnsavedChanges());
  ASSERT_TRUE(store().Save());
  store().DeleteAll();
  EXPECT_TRUE(store().HasUnsavedChanges());
  ASSERT_TRUE(store().Save());
  store().DeleteAll();  // already empty
  EXPECT_FALSE(store().HasUnsavedChanges());
}

TEST_P(StoreContractTest, WritersAndASaverOnSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kWrites; ++i) {
        // Each thread has its own prefix and goes round 20 keys 15 times, so the threads contend
        // for the store but not for a key, and the final values are known.
        const std::string key = "t" + std::to_string(t) + "." + std::to_string(i % 20);
        store().SetInt(key, i);
        store().SetString(key + ".s", std::to_string(i));
        (void)store().GetInt(key);
        // Deletes at 0, 50, 100, 150, 200 and 250, which hit only the keys ending in 0 and 10. The
        // last one removes key 10 at step 250, and steps 270 and 290 write it again, so every text
        // is there at the end.
        if (i % 50 == 0) store().DeleteKey(key + ".s");
      }
    });
  }
  threads.emplace_back([this] {
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(store().Save());
  });
  // All threads must be done before SaveAndReopen, which replaces store_ under them otherwise. Its
  // Save also picks up writes made after the saver's twentieth round.
  for (std::thread& thread : threads) thread.join();
  SaveAndReopen();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < 20; ++k) {
      const std::string key = "t" + std::to_string(t) + "." + std::to_string(k);
      // The last round runs from 280 to 299, so key 0 ends with 280 and key 19 with 299. The
      // default of -1 below is never written and marks a missing key.
      const int32_t last = kWrites - 20 + k;
      EXPECT_EQ(store().GetInt(key, -1), last) << key;
      EXPECT_EQ(store().GetString(key + ".s"), std::to_string(last)) << key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreContractTest, ::testing::Values(StoreType::Memory, StoreType::Sqlite),
                         [](const ::testing::TestParamInfo<StoreType>& param) {
                           // Gives the test names a readable ending in place of gtest's default
                           // index, /Memory rather than /0.
                           return param.param == StoreType::Memory ? "Memory" : "Sqlite";
                         });

}  // namespace
}  // namespace tovak::engine
