/*
 * Tests PrefsUtils end to end: values go through a cache into the store as {"d":value} text, and
 * older bare forms are rewritten on reading. Most tests write or plant a value, read it back
 * through PrefsUtils, and then look at the raw store as well. Clearing the cache stands for a
 * restart, which tells apart what was remembered from what was really stored. The last tests run
 * saves on a background worker and step a test world until they complete, checking cancellation,
 * failure and the order of competing writes.
 */
#include "game/foundation/persistence/prefs_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/testing/world.h"
#include "game/foundation/collections/ordered_map.h"

namespace tovak::game {
namespace {

using engine::PrefKind;

// Offsets are given in ticks, the unit the local offset provider returns.
constexpr int64_t kHour = 3600 * StoredDateTime::kTicksPerSecond;

// A small model type; the order of its JsonFields is the order of the keys in the stored text,
// which the tests compare literally.
struct Reward {
  std::string product;
  int64_t value = 0;
  static auto JsonFields() {
    return std::tuple{JsonField("product_type", &Reward::product), JsonField("value", &Reward::value)};
  }
  // Lets EXPECT_EQ compare a model read back with the one written.
  friend bool operator==(const Reward&, const Reward&) = default;
};

class PrefsUtilsTest : public ::testing::Test {
 protected:
  // Cache, store and offset provider are reached through static calls and outlive a single test,
  // so each is set before a test and reset after it. A leftover cache entry would otherwise answer
  // a read of the same key in the next test.
  void SetUp() override {
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    // The device is two hours east of UTC in every test.
    DateTimeTexts::SetLocalOffsetProvider([](int64_t) { return 2 * kHour; });
  }
  void TearDown() override {
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
    DateTimeTexts::SetLocalOffsetProvider({});
  }

  // What the store holds under the key, with its kind: "text:{\"d\":7}", "int:7", "float:1.5", "absent".
  std::string Held(std::string_view key) const {
    switch (store->KindOf(key).value_or(static_cast<PrefKind>(-1))) {
      case PrefKind::String: return "text:" + store->GetString(key);
      case PrefKind::Int: return "int:" + std::to_string(store->GetInt(key));
      case PrefKind::Float: return "float:" + std::to_string(store->GetFloat(key));
      default: return "absent";
    }
  }

  // A restart: the cache is gone, the store stays.
  static void Restart() { PrefsUtils::ClearCacheForTests(); }

  // Held by shared pointer because the same store is handed to engine::Prefs while the test goes
  // on inspecting and changing it directly.
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
};

// Pins the exact stored text, since data already on devices has to stay readable. The wrapper has
// no spaces, 64-bit numbers keep every digit, and a saved dictionary is a quoted, escaped text
// inside the wrapper. A null text is the exception: it is stored as the bare empty text, whereas
// an empty text gets a wrapper.
TEST_F(PrefsUtilsTest, StoresEachKindAsTheCompactWrapper) {
  struct Case {
    const char* name;
    std::function<void()> write;
    std::string held;
  };
  // Date texts carry their kind in the ending: Z for UTC, +02:00 for local under the fixture's
  // offset, and nothing for unspecified. 9007199254740993 is 2^53 + 1, which a double cannot hold,
  // so a detour through floating point would show.
  const std::vector<Case> cases = {
      {"true", [] { PrefsUtils::SetValue("k", true); }, "text:{\"d\":true}"},
      {"false", [] { PrefsUtils::SetValue("k", false); }, "text:{\"d\":false}"},
      {"int", [] { PrefsUtils::SetValue<int32_t>("k", 5); }, "text:{\"d\":5}"},
      {"negative int", [] { PrefsUtils::SetValue<int32_t>("k", -1); }, "text:{\"d\":-1}"},
      {"long beyond 32 bits", [] { PrefsUtils::SetValue<int64_t>("k", 9007199254740993); },
       "text:{\"d\":9007199254740993}"},
      {"smallest long", [] { PrefsUtils::SetValue<int64_t>("k", INT64_MIN); }, "text:{\"d\":-9223372036854775808}"},
      {"text", [] { PrefsUtils::SetValue("k", "abc"); }, "text:{\"d\":\"abc\"}"},
      {"empty text", [] { PrefsUtils::SetValue("k", std::string()); }, "text:{\"d\":\"\"}"},
      {"escaped text", [] { PrefsUtils::SetValue("k", std::string("a\"b\\c\n\t\x01/é")); },
       "text:{\"d\":\"a\\\"b\\\\c\\n\\t\\u0001/é\"}"},
      {"saved dictionary text", [] { PrefsUtils::SetValue("k", std::string(R"({"lv":3,"id":"x"})")); },
       R"(text:{"d":"{\"lv\":3,\"id\":\"x\"}"})"},
      {"null text", [] { PrefsUtils::SetValue("k", std::optional<std::string>()); }, "text:"},
      {"null char pointer", [] { PrefsUtils::SetValue("k", static_cast<const char*>(nullptr)); }, "text:"},
      {"utc date-time", [] { PrefsUtils::SetValue("k", StoredDateTime::FromParts(2024, 5, 6, 3, 4, 5, 1234567, DateTimeKind::Utc)); },
       "text:{\"d\":\"2024-05-06T03:04:05.1234567Z\"}"},
      {"local date-time", [] { PrefsUtils::SetValue("k", StoredDateTime::FromParts(2024, 5, 6, 15, 0, 0, 0, DateTimeKind::Local)); },
       "text:{\"d\":\"2024-05-06T15:00:00.0000000+02:00\"}"},
      {"unspecified date-time", [] { PrefsUtils::SetValue("k", StoredDateTime::FromParts(1, 1, 1, 0, 0, 0)); },
       "text:{\"d\":\"0001-01-01T00:00:00.0000000\"}"},
      {"float", [] { PrefsUtils::SetValue("k", 0.1f); }, "text:{\"d\":0.1}"},
      {"int list", [] { PrefsUtils::SetValue("k", std::vector<int32_t>{1, 2}); }, "text:{\"d\":[1,2]}"},
      {"model", [] { PrefsUtils::SetValue("k", Reward{"Gem", 5}); }, R"(text:{"d":{"product_type":"Gem","value":5}})"},
  };
  // Every case writes the same key without clearing it, so each write must also fully replace a
  // value of another kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    EXPECT_EQ(Held("k"), c.held);
  }
}

// Checks the round trip of values that are easy to damage: the largest 64-bit number, a seven-tick
// fraction of a second, a tiny float, and text with quotes and a line break.
TEST_F(PrefsUtilsTest, EveryKindReadsBackAfterARestart) {
  const auto date = StoredDateTime::FromParts(2024, 5, 6, 3, 4, 5, 7, DateTimeKind::Utc);
  const auto local = StoredDateTime::FromParts(2024, 5, 6, 3, 4, 5, 0, DateTimeKind::Local);
  PrefsUtils::SetValue("bool", true);
  PrefsUtils::SetValue<int32_t>("int", -7);
  PrefsUtils::SetValue<int64_t>("long", INT64_MAX);
  PrefsUtils::SetValue("text", "line\nbreak \"quoted\" ü");
  PrefsUtils::SetValue("date", date);
  PrefsUtils::SetValue("local", local);
  PrefsUtils::SetValue("float", 7.038531e-26f);
  PrefsUtils::SetValue("list", std::vector<int32_t>{3, 1});
  PrefsUtils::SetValue("model", Reward{"Gem", 9});
  // Without this the reads below would be answered by the cache and would not test the parsing of
  // the stored text.
  Restart();

  EXPECT_TRUE(PrefsUtils::GetValue<bool>("bool"));
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>("int"), -7);
  EXPECT_EQ(PrefsUtils::GetValue<int64_t>("long"), INT64_MAX);
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("text"), "line\nbreak \"quoted\" ü");
  const auto readDate = PrefsUtils::GetValue<StoredDateTime>("date");
  EXPECT_EQ(readDate.ticks, date.ticks);
  // Equal ticks alone are not enough; a date read back with another kind would mean another
  // moment.
  EXPECT_EQ(readDate.kind, DateTimeKind::Utc);
  const auto readLocal = PrefsUtils::GetValue<StoredDateTime>("local");
  EXPECT_EQ(readLocal.ticks, local.ticks);
  EXPECT_EQ(readLocal.kind, DateTimeKind::Local);
  EXPECT_EQ(PrefsUtils::GetValue<float>("float"), 7.038531e-26f);
  EXPECT_EQ(PrefsUtils::GetValue<std::vector<int32_t>>("list"), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(PrefsUtils::GetValue<Reward>("model"), (Reward{"Gem", 9}));
}

// A default is handed back but neither stored nor remembered. If it were cached, the 3 planted
// below would stay hidden behind the 42.
TEST_F(PrefsUtilsTest, AMissingKeyGivesTheDefaultAndCachesNothing) {
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>("coins", 42), 42);
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("user_id", "0"), "0");
  EXPECT_EQ(PrefsUtils::GetValue<std::optional<std::string>>("pb_0_1"), std::nullopt);
  EXPECT_EQ(Held("coins"), "absent");

  store->SetString("coins", R"({"d":3})");  // nothing was cached, so this is seen
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>("coins", 42), 3);
  PrefsUtils::SetValue<int32_t>("coins", 4);
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>("coins", 42), 4);
}

// The store is changed behind PrefsUtils here, which it does not notice: once a key is cached,
// later reads of that kind keep the first value.
TEST_F(PrefsUtilsTest, ReadsAfterTheFirstComeFromTheCache) {
  store->SetString("sob", R"({"d":true})");
  EXPECT_TRUE(PrefsUtils::GetValue<bool>("sob"));
  store->SetString("sob", R"({"d":false})");
  EXPECT_TRUE(PrefsUtils::GetValue<bool>("sob"));

  PrefsUtils::SetValue("pt", "token");
  // Deleting straight from the store leaves the cache entry alive, so GetValue still finds the
  // token while HasKey already says no.
  store->DeleteKey("pt");
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("pt"), "token");
  EXPECT_FALSE(PrefsUtils::HasKey("pt"));  // HasKey asks the store only
}

// The cached null is a real value and wins over the default. Asked for as a plain std::string,
// which cannot be null, it reads as the empty text.
TEST_F(PrefsUtilsTest, ANullTextReadsBackAsNullInTheSameRun) {
  PrefsUtils::SetValue("auto_lb_user", std::optional<std::string>());
  EXPECT_EQ(Held("auto_lb_user"), "text:");
  EXPECT_EQ(PrefsUtils::GetValue<std::optional<std::string>>("auto_lb_user", "default"), std::nullopt);
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("auto_lb_user", "default"), "");
}

// The cache entry is an int32_t, so a read as another type has to go back to the stored {"d":5}.
// From there the number converts to int64_t 5 and to the text "5".
TEST_F(PrefsUtilsTest, ACachedValueOfAnotherKindIsNotUsed) {
  PrefsUtils::SetValue<int32_t>("k", 5);
  EXPECT_EQ(PrefsUtils::GetValue<int64_t>("k", 0), 5);  // read from the stored wrapper instead
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("k", ""), "5");
  EXPECT_EQ(Held("k"), "text:{\"d\":5}");  // a wrong-kind read does not rewrite the key
}

TEST_F(PrefsUtilsTest, DeleteKeyForgetsCacheAndStore) {
  PrefsUtils::SetValue<int64_t>("pnlt", 638000000000000000);
  PrefsUtils::DeleteKey("pnlt");
  EXPECT_FALSE(PrefsUtils::HasKey("pnlt"));
  // Were the cache entry still in use, this would give the old number and not the default.
  EXPECT_EQ(PrefsUtils::GetValue<int64_t>("pnlt", 0), 0);
  EXPECT_EQ(Held("pnlt"), "absent");
}

// A deleted key keeps its cache entry for the key's next write, and reads as one never cached: its default,
// then whatever the store gets, then each new write's value.
TEST_F(PrefsUtilsTest, ADeletedKeyReadsAsOneNeverCachedUntilItIsWrittenAgain) {
  // One way of filling the cache per case, as the entry that survives the delete may hold a text,
  // a null or a number.
  const std::vector<std::pair<std::string, std::function<void()>>> cachedBefore = {
      {"a text", [] { PrefsUtils::SetValue("k", "old record"); }},
      {"a written text", [] { PrefsUtils::StoreWrittenText("k", "old record", R"({"d":"old record"})"); }},
      {"a null text", [] { PrefsUtils::SetValue("k", std::optional<std::string>()); }},
      {"a number", [] { PrefsUtils::SetValue<int32_t>("k", 7); }},
  };
  for (const auto& [name, write] : cachedBefore) {
    SCOPED_TRACE(name);
    // Drops the entry left by the previous case, so that each case builds its own from nothing.
    Restart();
    write();
    PrefsUtils::DeleteKey("k");
    // Read as two kinds after the delete, because the old entry must not answer for its own kind
    // or for another.
    EXPECT_EQ(PrefsUtils::GetValue<std::optional<std::string>>("k", "default"), "default");
    EXPECT_EQ(PrefsUtils::GetValue<int32_t>("k", -1), -1);
    // Written past PrefsUtils, so the value can be seen only if the deleted entry sends the read
    // on to the store.
    store->SetString("k", R"({"d":"from the store"})");
    EXPECT_EQ(PrefsUtils::GetValue<std::string>("k"), "from the store");
    PrefsUtils::DeleteKey("k");
    // The caller supplies both the value to remember and the finished JSON; the read below checks
    // the one and Held the other.
    PrefsUtils::StoreWrittenText("k", "new", R"({"d":"new"})");
    EXPECT_EQ(PrefsUtils::GetValue<std::string>("k"), "new");
    EXPECT_EQ(Held("k"), R"(text:{"d":"new"})");
    PrefsUtils::DeleteKey("k");
    // The key changes from text to number across the delete, so the reused entry must take on the
    // new kind as well.
    PrefsUtils::SetValue<int32_t>("k", 3);
    EXPECT_EQ(PrefsUtils::GetValue<int32_t>("k"), 3);
  }
}

// Every legacy form an earlier release left in the store, read through PrefsUtils.
TEST_F(PrefsUtilsTest, MigratesLegacyForms) {
  using Store = engine::MemoryStore;
  struct Case {
    const char* name;
    std::function<void(Store&)> legacy;
    std::function<std::string()> read;  // the value read, printed
    std::string value;
    std::string heldAfter;
    bool cached;  // a second read, with the key gone from the store, still gives the value
  };
  // Puts quotes around a text so that an empty result stays visible in a failure message.
  const auto text = [](const std::string& s) { return "\"" + s + "\""; };
  const auto ints = [](const std::vector<int32_t>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
  };
  // The default decides the outcome: a stored integer 2 reads as false, which is left alone when
  // the default is false but migrated to {"d":false} when it is true. Likewise an empty text stays
  // as it is for the default "", but is wrapped for "0" or null. An empty list is migrated even
  // though no default was given. Texts that contain "d" without being a wrapper must be kept whole
  // as ordinary text.
  const std::vector<Case> cases = {
      {"int 7, default 0", [](Store& s) { s.SetInt("k", 7); },
       [] { return std::to_string(PrefsUtils::GetValue<int32_t>("k", 0)); }, "7", "text:{\"d\":7}", true},
      {"int equal to the default stays legacy", [](Store& s) { s.SetInt("k", 3); },
       [] { return std::to_string(PrefsUtils::GetValue<int32_t>("k", 3)); }, "3", "int:3", false},
      {"bool stored as 1", [](Store& s) { s.SetInt("k", 1); },
       [] { return std::to_string(PrefsUtils::GetValue<bool>("k", false)); }, "1", "text:{\"d\":true}", true},
      {"bool stored as 2 is false (the default)", [](Store& s) { s.SetInt("k", 2); },
       [] { return std::to_string(PrefsUtils::GetValue<bool>("k", false)); }, "0", "int:2", false},
      {"bool stored as 2 is false (default true)", [](Store& s) { s.SetInt("k", 2); },
       [] { return std::to_string(PrefsUtils::GetValue<bool>("k", true)); }, "0", "text:{\"d\":false}", true},
      {"float", [](Store& s) { s.SetFloat("k", 1.5f); },
       [] { return std::to_string(PrefsUtils::GetValue<float>("k", 0.0f)); }, "1.500000", "text:{\"d\":1.5}", true},
      {"long text", [](Store& s) { s.SetString("k", " -42 "); },
       [] { return std::to_string(PrefsUtils::GetValue<int64_t>("k", 0)); }, "-42", "text:{\"d\":-42}", true},
      {"long text beyond 32 bits", [](Store& s) { s.SetString("k", "5000000000"); },
       [] { return std::to_string(PrefsUtils::GetValue<int64_t>("k", 0)); }, "5000000000", "text:{\"d\":5000000000}", true},
      {"long text with a letter gives the default", [](Store& s) { s.SetString("k", "12a"); },
       [] { return std::to_string(PrefsUtils::GetValue<int64_t>("k", 5)); }, "5", "text:12a", false},
      {"long text beyond 64 bits gives the default", [](Store& s) { s.SetString("k", "99999999999999999999"); },
       [] { return std::to_string(PrefsUtils::GetValue<int64_t>("k", 5)); }, "5", "text:99999999999999999999", false},
      {"text", [](Store& s) { s.SetString("k", "abc"); },
       [&] { return text(PrefsUtils::GetValue<std::string>("k", "")); }, "\"abc\"", "text:{\"d\":\"abc\"}", true},
      {"text with \"d\" that is no JSON", [](Store& s) { s.SetString("k", "say \"d\" twice"); },
       [&] { return text(PrefsUtils::GetValue<std::string>("k", "")); }, "\"say \"d\" twice\"",
       R"(text:{"d":"say \"d\" twice"})", true},
      {"text with \"d\" in an object that is no wrapper", [](Store& s) { s.SetString("k", R"({"x":"d"})"); },
       [&] { return text(PrefsUtils::GetValue<std::string>("k", "")); }, R"("{"x":"d"}")",
       R"(text:{"d":"{\"x\":\"d\"}"})", true},
      {"int key holding a text \"d\" that is no wrapper", [](Store& s) { s.SetString("k", R"(["d"])"); },
       [] { return std::to_string(PrefsUtils::GetValue<int32_t>("k", 9)); }, "9", R"(text:["d"])", false},
      {"null text after a restart, default empty", [](Store& s) { s.SetString("k", ""); },
       [&] { return text(PrefsUtils::GetValue<std::string>("k", "")); }, "\"\"", "text:", false},
      {"null text after a restart, other default", [](Store& s) { s.SetString("k", ""); },
       [&] { return text(PrefsUtils::GetValue<std::string>("k", "0")); }, "\"\"", "text:{\"d\":\"\"}", true},
      {"null text after a restart, null default", [](Store& s) { s.SetString("k", ""); },
       [&] { return text(PrefsUtils::GetValue<std::optional<std::string>>("k").value_or("null")); }, "\"\"",
       "text:{\"d\":\"\"}", true},
      {"text read from an int key gives the default", [](Store& s) { s.SetInt("k", 5); },
       [&] { return text(PrefsUtils::GetValue<std::string>("k", "def")); }, "\"def\"", "int:5", false},
      {"int list with an empty and a bad piece", [](Store& s) { s.SetString("k", "1,,x,3"); },
       [&] { return ints(PrefsUtils::GetValue<std::vector<int32_t>>("k")); }, "[1,3]", "text:{\"d\":[1,3]}", true},
      {"empty int list", [](Store& s) { s.SetString("k", ""); },
       [&] { return ints(PrefsUtils::GetValue<std::vector<int32_t>>("k")); }, "[]", "text:{\"d\":[]}", true},
      {"date 03 with Z is 03:00 UTC in local time", [](Store& s) { s.SetString("k", "2024-05-06T03:00:00Z"); },
       [] { return DateTimeTexts::ToRoundTripText(PrefsUtils::GetValue<StoredDateTime>("k")); },
       "2024-05-06T05:00:00.0000000+02:00", "text:{\"d\":\"2024-05-06T05:00:00.0000000+02:00\"}", true},
      {"date that does not parse gives the default", [](Store& s) { s.SetString("k", "yesterday"); },
       [] { return DateTimeTexts::ToRoundTripText(PrefsUtils::GetValue<StoredDateTime>("k")); },
       "0001-01-01T00:00:00.0000000", "text:yesterday", false},
      {"unsupported kind gives the default", [](Store& s) { s.SetFloat("k", 2.5f); },
       [] { return std::to_string(PrefsUtils::GetValue<double>("k", 1.0)); }, "1.000000", "float:2.500000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both places are emptied, since the cases share the key and a cached result would hide the
    // value planted next.
    store->DeleteAll();
    Restart();
    c.legacy(*store);
    EXPECT_EQ(c.read(), c.value);
    EXPECT_EQ(Held("k"), c.heldAfter);
    if (c.cached) {
      // Deletes from the store alone; PrefsUtils::DeleteKey would make the cache entry unusable
      // too and the second read would prove nothing.
      store->DeleteKey("k");
      EXPECT_EQ(c.read(), c.value) << "the second read comes from the cache";
    } else {
      // Nothing was rewritten the first time, so the second read takes the same path over the bare
      // value and must end the same way.
      EXPECT_EQ(c.read(), c.value);
      EXPECT_EQ(Held("k"), c.heldAfter) << "the key stays in its legacy form";
    }
  }
}

// Shows what follows from not caching such a value: a later change in the store is still picked
// up, and once it differs from the default the key is migrated.
TEST_F(PrefsUtilsTest, ALegacyValueEqualToTheDefaultIsReadFromTheStoreEachTime) {
  store->SetInt("tab", 0);
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>("tab", 0), 0);
  store->SetInt("tab", 2);  // not cached: the change is seen and migrated
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>("tab", 0), 2);
  EXPECT_EQ(Held("tab"), "text:{\"d\":2}");
}

TEST_F(PrefsUtilsTest, SyncSaveStoresTheJsonBeforeItReturns) {
  // The map keeps insertion order, so the JSON must list lv, id, a; a sorted map would put a
  // first.
  OrderedMap<std::string, nlohmann::json> bag{{"lv", 3}, {"id", "x"}, {"a", true}};
  auto saved = PrefsUtils::Save("user_properties", bag, /*isSync=*/true);
  // No world is stepped here, so the task has to be finished by the time Save returns.
  EXPECT_TRUE(saved.IsCompletedSuccessfully());
  EXPECT_EQ(Held("user_properties"), R"(text:{"d":"{\"lv\":3,\"id\":\"x\",\"a\":true}"})");
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("user_properties"), R"({"lv":3,"id":"x","a":true})");
}

// The save must work on its own copy of the data: the inventory is changed to 1 right after the
// call, yet 100 is what gets stored. Until the world runs, readers go on seeing the earlier value.
TEST_F(PrefsUtilsTest, AsyncSaveStoresOnlyOnceTheWorkerHasFinished) {
  engine::testing::World world;
  PrefsUtils::SetValue("owned_products", "before");
  std::map<std::string, Reward> inventory{{"Gem", {"Gem", 100}}};
  auto saved = PrefsUtils::Save("owned_products", inventory, /*isSync=*/false);
  inventory["Gem"].value = 1;  // the caller goes on changing its own dictionary
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), "before");

  world.Run(saved);
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), R"({"Gem":{"product_type":"Gem","value":100}})");
  // The first read may come from the cache; after the restart the same text has to come from the
  // store.
  Restart();
  EXPECT_EQ(PrefsUtils::GetValue<std::string>("owned_products"), R"({"Gem":{"product_type":"Gem","value":100}})");
}

TEST_F(PrefsUtilsTest, ASaveCancelledBeforeTheWorkerStartsStoresNothing) {
  engine::testing::World world;
  engine::CancellationTokenSource cancel;
  // Cancelled before Save is called, so the token is already set when the work is handed over and
  // the outcome does not depend on timing.
  cancel.Cancel();
  auto saved = PrefsUtils::Save("user_properties", std::map<std::string, int32_t>{{"lv", 1}}, false, cancel.Token());
  // Steps until the task is complete in whatever way, because the state it ends in is what the
  // next line checks.
  ASSERT_TRUE(world.StepUntil([&] { return saved.IsCompleted(); }));
  EXPECT_TRUE(saved.IsCanceled());
  EXPECT_EQ(Held("user_properties"), "absent");
}

// Its conversion to JSON throws, which makes any map that contains it fail while being saved.
struct Unwritable {
  friend void to_json(OrderedJson&, const Unwritable&) { throw std::runtime_error("cannot write"); }
};

TEST_F(PrefsUtilsTest, AFailingSerialisationFailsTheTaskAndStoresNothing) {
  engine::testing::World world;
  PrefsUtils::SetValue("user_properties", "kept");
  // Both modes report the failure the same way: even a synchronous Save returns a faulted task and
  // does not throw to its caller.
  for (const bool isSync : {true, false}) {
    SCOPED_TRACE(isSync);
    auto saved = PrefsUtils::Save("user_properties", std::map<std::string, Unwritable>{{"x", {}}}, isSync);
    ASSERT_TRUE(world.StepUntil([&] { return saved.IsCompleted(); }));
    ASSERT_TRUE(saved.IsFaulted());
    // The original exception type reaches whoever asks for the result.
    EXPECT_THROW(saved.Result(), std::runtime_error);
    // The earlier value has to survive in the cache as well as in the store, so neither may be
    // touched before the JSON is complete.
    EXPECT_EQ(PrefsUtils::GetValue<std::string>("user_properties"), "kept");
    EXPECT_EQ(Held("user_properties"), "text:{\"d\":\"kept\"}");
  }
}

// A value whose serialisation waits until the test opens the gate, so a background save can be held on
// the worker while newer writes of its key land.
struct Gated {
  // A shared future, since the map holding this value is copied and a plain std::future could not
  // be.
  std::shared_future<void> gate;
  friend void to_json(OrderedJson& json, const Gated& value) {
    value.gate.wait();
    json = "old";
  }
};

// Saves may finish in another order than they were started, and the latest request for a key has
// to win. The older save is started first and held at its gate, the newer action runs, and then
// the older one is let go. It must not overwrite the newer save or bring a deleted key back.
TEST_F(PrefsUtilsTest, ABackgroundSaveThatComesBackAfterANewerWriteOfItsKeyIsDropped) {
  struct Case {
    std::string name;
    std::function<void()> newer;  // runs while the old save is held on the worker
    std::string held;
  };
  // The last case is the counter-check: with nothing newer the held save must be stored, so
  // dropping every background save would not pass. It starts from an absent key, because the case
  // before it deletes the key.
  const std::vector<Case> cases = {
      {"a newer synchronous save", [] { PrefsUtils::Save("owned_products", std::map<std::string, int32_t>{{"Gem", 2}}, true).Result(); },
       R"(text:{"d":"{\"Gem\":2}"})"},
      {"a delete", [] { PrefsUtils::DeleteKey("owned_products"); }, "absent"},
      {"nothing newer", [] {}, R"(text:{"d":"{\"x\":\"old\"}"})"},
  };
  engine::testing::World world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new gate for each case, as a promise can be fulfilled only once.
    std::promise<void> open;
    auto older = PrefsUtils::Save("owned_products", std::map<std::string, Gated>{{"x", {open.get_future().share()}}}, false);
    // Has to run while the gate is still shut; after set_value the older save could finish first
    // and there would be no race to test.
    c.newer();
    // Must come before world.Run, or the worker would wait on the gate while the test waits on the
    // worker.
    open.set_value();
    world.Run(older);  // completes successfully either way
    // The task's success does not tell whether its text was stored or dropped, so the store itself
    // is checked.
    EXPECT_EQ(Held("owned_products"), c.held);
  }
}

}  // namespace
}  // namespace tovak::game
