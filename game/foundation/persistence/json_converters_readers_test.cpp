// Every reader of stored or outside text, fed hostile input and the JSONTestSuite parsing files: each must
// answer with its documented default (or a value), never crash or hang; none lets an exception escape
// except ObjectUtils::FromJson, whose reader errors reach the caller as std::invalid_argument.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/persistence/dict_json_utils.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {
namespace {

// Its own defaults differ from the fallback that ReadAll passes: rows is -1 here and 7 in
// PathModel{7}. That tells a model that was read but lacked "rows" from one that was replaced by
// the fallback.
struct PathModel {
  int32_t rows = -1;
  std::string name = "unset";
  engine::Vector2 start;
  std::vector<engine::Vector2> points;
  std::vector<float> weights;
  static auto JsonFields() {
    return std::tuple{JsonField("rows", &PathModel::rows), JsonField("name", &PathModel::name),
                      JsonField("start", &PathModel::start), JsonField("points", &PathModel::points, Vector2ListConverter()),
                      JsonField("weights", &PathModel::weights)};
  }
};

// What the readers answered for one text stored under "k" (prefs) or given as it is (JSON readers).
struct Answers {
  // True when DictJsonUtils::Parse accepted the text, whatever kind of JSON value it holds.
  bool parsed = false;
  int32_t prefsInt = 0;
  int64_t prefsLong = 0;
  bool prefsBool = false;
  float prefsFloat = 0;
  std::string prefsText;
  int64_t prefsDate = 0;
  int32_t fromJsonInt = 0;
  // Set only by the int32_t read; the other FromJson calls in ReadAll pass no flag. It separates a
  // refused text from one that really yields 7.
  bool fromJsonFailed = false;
  bool fromJsonBool = false;
  int32_t fromJsonModelRows = 0;
};

// Gives each test its own in-memory store behind the global Prefs, and a ReadAll that pushes one
// text through all the readers under test. Both the store setting and the PrefsUtils cache are
// process-wide, so they are reset on the way in and on the way out; otherwise one test's values
// could show up in the next.
class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
  }
  void TearDown() override {
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // Drops cached values so that the next GetValue has to look at the store again. Needed whenever
  // the same key is read as another type or its stored text was changed directly.
  static void Forget() {
    PrefsUtils::ClearCacheForTests();
  }

  // FromJson's answer; its one kind of error, std::invalid_argument, gives `fallback` (any other escapes).
  template <class T>
  static T FromJsonOr(const std::string& text, T fallback, bool* failed = nullptr) {
    // Catching only std::invalid_argument is part of the check: any other exception type leaves
    // ReadAll and fails the test.
    try {
      return ObjectUtils::FromJson<T>(text, fallback);
    } catch (const std::invalid_argument&) {
      if (failed) *failed = true;
      return fallback;
    }
  }

  // Runs every reader over the text; the defaults are 7, true, 0.5 and "default".
  Answers ReadAll(const std::string& text) {
    engine::testing::LogCapture quiet;
    Answers a;
    const std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(text);
    a.parsed = parsed.has_value();
    if (parsed && parsed->is_object()) {
      // Asks for every member as each supported type, so nearly all of these requests are
      // mismatches. The results are dropped, since the point is that no request throws or crashes.
      for (const auto& [key, value] : parsed->items()) {
        (void)value;
        DictJsonUtils::TryToGetOrDefault<bool>(*parsed, key);
        DictJsonUtils::TryToGetOrDefault<int32_t>(*parsed, key);
        DictJsonUtils::TryToGetOrDefault<int64_t>(*parsed, key);
        DictJsonUtils::TryToGetOrDefault<double>(*parsed, key);
        DictJsonUtils::TryToGetOrDefault<std::string>(*parsed, key);
        DictJsonUtils::TryToGetOrDefault<nlohmann::json::object_t>(*parsed, key);
        DictJsonUtils::TryToGetOrDefault<nlohmann::json::array_t>(*parsed, key);
      }
    }
    DictJsonUtils::ToBeautyJSON(text);

    // The fallback 7 is also what the tests expect for a refused text, so the flag is passed along
    // to show that an error was really raised.
    a.fromJsonInt = FromJsonOr<int32_t>(text, 7, &a.fromJsonFailed);
    a.fromJsonBool = FromJsonOr<bool>(text, true);
    FromJsonOr<int64_t>(text, 7);
    FromJsonOr<std::string>(text, "default");
    FromJsonOr<std::vector<engine::Vector2>>(text, {});
    FromJsonOr<nlohmann::json>(text, {});
    // PathModel{7} sets only rows; the remaining members keep their initializers.
    a.fromJsonModelRows = FromJsonOr<PathModel>(text, PathModel{7}).rows;

    // Runs one read against a store that holds nothing but the raw text. Clearing the store and
    // the cache first keeps a value left by the previous type from answering for this one, and
    // SetString writes past PrefsUtils so that the text arrives unconverted.
    const auto prefs = [&](auto read) {
      store->DeleteAll();
      Forget();
      store->SetString("k", text);
      return read();
    };
    // Each type gets a fresh run of the helper above, so the order of these reads does not matter.
    a.prefsInt = prefs([] { return PrefsUtils::GetValue<int32_t>("k", 7); });
    a.prefsLong = prefs([] { return PrefsUtils::GetValue<int64_t>("k", 7); });
    a.prefsBool = prefs([] { return PrefsUtils::GetValue<bool>("k", true); });
    a.prefsFloat = prefs([] { return PrefsUtils::GetValue<float>("k", 0.5f); });
    a.prefsText = prefs([] { return PrefsUtils::GetValue<std::string>("k", "default"); });
    a.prefsDate = prefs([] { return PrefsUtils::GetValue<StoredDateTime>("k", StoredDateTime{7}).ticks; });
    // The three reads without a stated default are run for survival only; their answers are not
    // recorded.
    prefs([] { return PrefsUtils::GetValue<std::optional<std::string>>("k"); });
    prefs([] { return PrefsUtils::GetValue<std::vector<int32_t>>("k"); });
    prefs([] { return PrefsUtils::GetValue<PathModel>("k"); });
    // The same text inside a wrapper, and the legacy readers of its text.
    prefs([&] {
      // Replaces the raw text the helper just stored. A text of 12 becomes {"d":12}, a well-formed
      // wrapper, while an unclosed text gives a wrapper that is broken from the inside.
      store->SetString("k", "{\"d\":" + text + "}");
      PrefsUtils::GetValue<int32_t>("k");
      // The key stays "k" while the type changes, so the cache is emptied between the reads.
      Forget();
      PrefsUtils::GetValue<std::vector<int32_t>>("k");
      Forget();
      PrefsUtils::GetValue<PathModel>("k");
      Forget();
      return PrefsUtils::GetValue<std::string>("k");
    });
    prefs([] {
      PrefsUtilsLegacy::GetDate("k");
      PrefsUtilsLegacy::GetIntList("k");
      // Only GetLong may throw here. GetDate and GetIntList stand outside the try, so an exception
      // from either fails the test.
      try {
        PrefsUtilsLegacy::GetLong("k");
      } catch (const std::exception&) {
        // documented: PrefsUtils turns it into the default
      }
      return 0;
    });
    return a;
  }

  // googletest builds a new fixture object for each test, so this initializer gives every test an
  // empty store. Prefs receives the shared pointer in SetUp.
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
};

// Covers broken JSON and also valid JSON of the wrong shape or range. In both groups the number,
// bool and date readers must return the defaults given in ReadAll, and the text reader must return
// the stored text unchanged.
TEST_F(ReadersTest, HostileTextsGiveTheDefaults) {
  struct Case {
    const char* name;
    std::string text;
    bool validJson;
  };
  // validJson states whether DictJsonUtils::Parse must accept the text, not whether a reader can
  // use it. The two NUL cases pass explicit lengths, 12 and 11, because a std::string built from a
  // plain literal would end at the NUL and lose the part being tested.
  const std::vector<Case> cases = {
      {"deeply nested, unclosed", std::string(100000, '['), false},
      {"nested past the limit", std::string(600, '[') + std::string(600, ']'), false},
      {"deep objects", [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "{\"d\":";
         return s + "1" + std::string(5000, '}');
       }(), false},
      {"huge integer", "123456789012345678901234567890", true},
      {"huge negative exponent", "-1e-999999", true},
      {"number too large for a double", "1e999999", false},
      {"lone minus", "-", false},
      {"invalid UTF-8 in a text", "\"\xff\xfe\"", false},
      {"invalid UTF-8 outside a text", "\xc3\x28", false},
      {"overlong UTF-8", "\"\xc0\xaf\"", false},
      {"lone surrogate escape", "\"\\ud800\"", false},
      {"truncated after the colon", "{\"d\":", false},
      {"truncated text member", "{\"d\":\"abc", false},
      {"truncated after the name", "{\"d\"", false},
      {"truncated number member", "{\"d\":1", false},
      {"truncated literal", "{\"d\":tru", false},
      {"truncated escape", "{\"d\":\"\\u12", false},
      {"trailing comma", "{\"d\":1,}", false},
      {"\"d\" as a text", "\"d\"", true},
      {"\"d\" in a list", "[\"d\"]", true},
      {"\"d\" as a value", "{\"x\":\"d\"}", true},
      {"\"d\" holding a wrapper", "{\"d\":{\"d\":1}}", true},
      {"\"d\" in another case", "{\"D\":1}", true},
      {"\"d\" outside JSON", "say \"d\" now", false},
      {"NUL after a wrapper", std::string("{\"d\":1}\0junk", 12), false},
      {"NUL inside a text", std::string("{\"d\":\"a\0b\"}", 11), false},
      {"empty", "", false},
      {"white space", " \t\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answers a = ReadAll(c.text);
    EXPECT_EQ(a.parsed, c.validJson);
    EXPECT_EQ(a.prefsInt, 7);
    EXPECT_EQ(a.prefsLong, 7);
    EXPECT_TRUE(a.prefsBool);
    EXPECT_EQ(a.prefsFloat, 0.5f);
    EXPECT_EQ(a.prefsDate, 7);
    // A text key reads any stored text that is no wrapper as the legacy text itself.
    EXPECT_EQ(a.prefsText, c.text);
    EXPECT_EQ(a.fromJsonInt, 7);
    EXPECT_TRUE(a.fromJsonBool);
    // Valid JSON is exempt: {"D":1} is an object PathModel can be read from, and with no "rows"
    // member it leaves rows at -1 instead of the fallback 7.
    if (!c.validJson) {
      EXPECT_TRUE(a.fromJsonFailed);
      EXPECT_EQ(a.fromJsonModelRows, 7);
    }
  }
}

// The environment variable wins over the compiled-in source directory. With neither, the path is
// empty and the caller's lookup becomes relative to the working directory.
std::filesystem::path TestDataDir() {
  if (const char* dir = std::getenv("TOVAK_TESTDATA_DIR")) return dir;
#ifdef TOVAK_SOURCE_DIR
  return std::filesystem::path(TOVAK_SOURCE_DIR) / ".." / "shared" / "testdata";
#else
  return {};
#endif
}

// File name prefixes carry the expectation: "y_" must parse, "n_" must be refused and give the
// defaults. Files with other prefixes only have to get through ReadAll without a crash or an
// escaping exception.
TEST_F(ReadersTest, SurviveTheJsonTestSuite) {
  const std::filesystem::path suite = TestDataDir() / "JSONTestSuite" / "test_parsing";
  // The suite is optional test data, so its absence skips the test instead of failing it.
  if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no JSONTestSuite at " << suite;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(suite)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(name);
    // Binary mode keeps the bytes as stored; text mode on Windows would translate line ends.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Answers a = ReadAll(text);
    if (name.starts_with("y_")) {
      EXPECT_TRUE(a.parsed);
    }
    if (name.starts_with("n_")) {
      EXPECT_FALSE(a.parsed);
      EXPECT_TRUE(a.fromJsonFailed);
      EXPECT_EQ(a.fromJsonInt, 7);
      EXPECT_EQ(a.fromJsonModelRows, 7);
      EXPECT_EQ(a.prefsInt, 7);
    }
    ++files;
  }
  // Guards against a vacuous pass: a directory that exists but is nearly empty would otherwise
  // satisfy the loop without checking much.
  EXPECT_GT(files, 300u);
}

}  // namespace
}  // namespace tovak::game
