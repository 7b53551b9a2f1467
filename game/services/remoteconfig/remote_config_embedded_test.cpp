/*
 * Checks the embedded strategy against one JSON document whose keys cover the conversion cases.
 * Reads go straight to the strategy, so conversion errors surface here instead of being replaced
 * by a default. The start-up tests run InitializeAsync themselves, with a new strategy for each
 * defaults text, because a strategy takes its defaults only once.
 */
#include "game/services/remoteconfig/remote_config_embedded.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/services/remoteconfig/remote_config_test_util.h"

namespace tovak::game {
namespace {

using remote_config_test::RemoteConfigTest;

// The field defaults 8 and "wheel" differ from the stored 12 and "gold", so a read that fell back
// to the default would show.
struct TestWheel {
  int32_t slices = 8;
  std::string name = "wheel";
  static auto JsonFields() {
    return std::tuple{JsonField("slices", &TestWheel::slices), JsonField("name", &TestWheel::name)};
  }
};

// "wheel" is a text holding JSON, while "nested" is a real object, which lets the tests tell the
// two forms apart. "null_wheel" is the text null and reaches the model parse; "nothing" is a JSON
// null and counts as absent.
constexpr const char* kDefaults = R"({
  "half": 2.5, "three_and_half": 3.5, "zero": 0, "big": 3000000000, "text_number": " 42 ", "flag_text": "TRUE",
  "word": "yes", "real_text": "0.5", "nested": {"slices": 3}, "wheel": "{\"slices\": 12, \"name\": \"gold\"}",
  "empty_wheel": "", "null_wheel": "null", "bad_wheel": "{\"slices\": ", "wrong_wheel": "{\"slices\": \"many\"}",
  "nothing": null, "name": "plinko", "flag": true, "bytes": "[1, 2, 255]"
})";

class RemoteConfigEmbeddedTest : public RemoteConfigTest {
 protected:
  void Initialize(const std::string& defaults = kDefaults) {
    auto init = strategy.InitializeAsync(Settings(defaults));
    Finish(init);
  }

  RemoteConfigEmbedded strategy;
};

TEST_F(RemoteConfigEmbeddedTest, ValuesConvertLikeTheStandardConversions) {
  Initialize();
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding half up would give
  // 3 for the first.
  EXPECT_EQ(strategy.GetConfigValue<int32_t>("half", -1), 2);
  EXPECT_EQ(strategy.GetConfigValue<int32_t>("three_and_half", -1), 4);
  EXPECT_FALSE(strategy.GetConfigValue<bool>("zero", true));
  // 3000000000 is above the int32_t maximum of 2147483647, so it needs the 64-bit kind here; the
  // failure test reads the same key as int32_t.
  EXPECT_EQ(strategy.GetConfigValue<int64_t>("big", 0), 3000000000);
  EXPECT_EQ(strategy.GetConfigValue<int32_t>("text_number", 0), 42);
  EXPECT_TRUE(strategy.GetConfigValue<bool>("flag_text", false));
  EXPECT_EQ(strategy.GetConfigValue<double>("real_text", 0), 0.5);
  EXPECT_EQ(strategy.GetConfigValue<std::string>("name", ""), "plinko");
  // A number or an object read as text comes back as compact JSON: the space after the colon in
  // "nested" is gone.
  EXPECT_EQ(strategy.GetConfigValue<std::string>("zero", ""), "0");
  EXPECT_EQ(strategy.GetConfigValue<std::string>("nested", ""), R"({"slices":3})");
  // The value is a text holding a JSON list, so GetConfigValue takes the string branch of the
  // Bytes case and parses it into the vector.
  EXPECT_EQ(strategy.GetConfigValue<std::vector<uint8_t>>("bytes", {}), (std::vector<uint8_t>{1, 2, 255}));

  const TestWheel wheel = strategy.GetConfigValue<TestWheel>("wheel", TestWheel{});
  EXPECT_EQ(wheel.slices, 12);
  EXPECT_EQ(wheel.name, "gold");
  const auto shared = strategy.GetConfigValue<std::shared_ptr<const TestWheel>>("wheel", nullptr);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->slices, 12);
  // Two routes lead to null: the empty text returns the default before any parse, while the text
  // null parses to an empty optional and then gives the default.
  EXPECT_EQ(strategy.GetConfigValue<std::shared_ptr<const TestWheel>>("empty_wheel", nullptr), nullptr);
  EXPECT_EQ(strategy.GetConfigValue<std::shared_ptr<const TestWheel>>("null_wheel", nullptr), nullptr);
  EXPECT_EQ(strategy.GetConfigValue<std::optional<TestWheel>>("absent", std::nullopt), std::nullopt);
}

TEST_F(RemoteConfigEmbeddedTest, AbsentAndNullKeysGiveTheDefaultWhateverTheType) {
  Initialize();
  EXPECT_EQ(strategy.GetConfigValue<int32_t>("absent", 5), 5);
  EXPECT_EQ(strategy.GetConfigValue<int32_t>("nothing", 6), 6);
  // No supported kind exists for float, yet an absent key is answered before the kind matters.
  EXPECT_EQ(strategy.GetConfigValue<float>("absent", 1.5f), 1.5f);
  EXPECT_EQ(strategy.GetConfigValue<TestWheel>("nothing", TestWheel{}).slices, 8);
}

// A failed read passes its error on; the facade turns it into the default.
TEST_F(RemoteConfigEmbeddedTest, ValuesThatDoNotFitTheTypeFail) {
  Initialize();
  const std::string wheelType = "a model (a JSON text)";
  struct Case {
    const char* name;
    std::function<void()> read;
    const char* message;  // nullptr: any message
  } cases[] = {
      {"int32 out of range", [&] { strategy.GetConfigValue<int32_t>("big", 0); }, "Value was either too large or too small for an Int32."},
      {"bool of a word", [&] { strategy.GetConfigValue<bool>("word", false); }, nullptr},
      {"int32 of a word", [&] { strategy.GetConfigValue<int32_t>("word", 0); }, nullptr},
      {"int32 of an object", [&] { strategy.GetConfigValue<int32_t>("nested", 0); }, nullptr},
      {"present float", [&] { strategy.GetConfigValue<float>("half", 0.0f); }, "Type a kind the configuration does not hold is not supported"},
      {"unsigned", [&] { strategy.GetConfigValue<uint32_t>("zero", 0u); }, "Type a kind the configuration does not hold is not supported"},
      {"model as an object", [&] { strategy.GetConfigValue<TestWheel>("nested", TestWheel{}); }, nullptr},
      {"model text that is no JSON", [&] { strategy.GetConfigValue<TestWheel>("bad_wheel", TestWheel{}); }, "The text is not valid JSON."},
      {"model text of the wrong shape", [&] { strategy.GetConfigValue<TestWheel>("wrong_wheel", TestWheel{}); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read();
      // Reached only when the read returned normally. The failure is non-fatal, so the later cases
      // still run.
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
  // The case list leaves this message open; here its full text is compared, with the model kind in
  // words.
  try {
    strategy.GetConfigValue<TestWheel>("nested", TestWheel{});
  } catch (const std::logic_error& e) {
    EXPECT_EQ(e.what(), "Type " + wheelType + " is not supported");
  }
}

TEST_F(RemoteConfigEmbeddedTest, ReadsGiveDefaultsUntilTheParseEndsWithTheChange) {
  int changes = 0;
  const engine::Subscription subscription = strategy.OnConfigChanged().Subscribe([&] { ++changes; });
  auto synced = strategy.IsSynced();  // may be awaited before the start: it waits for it
  EXPECT_FALSE(synced.IsCompleted());
  auto init = strategy.InitializeAsync(Settings(kDefaults));
  // The parsed object is installed on the main thread, which has not been stepped since the start,
  // so this read still sees the empty one.
  EXPECT_EQ(strategy.GetConfigValue<std::string>("name", "before"), "before");
  Finish(init);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(synced.IsCompletedSuccessfully());
  EXPECT_TRUE(strategy.Activated().IsCompletedSuccessfully());
  EXPECT_EQ(strategy.Provider(), Provider::Embeded);
  EXPECT_EQ(strategy.GetConfigValue<std::string>("name", "before"), "plinko");
  // The second settings are ignored: the call returns the finished task, and the change count
  // stays at 1 after more steps.
  auto again = strategy.InitializeAsync(Settings(R"({"name": "other"})"));
  EXPECT_TRUE(again.IsCompleted());  // started once
  world.Step(3);
  EXPECT_EQ(changes, 1);
}

TEST_F(RemoteConfigEmbeddedTest, EmptyDefaultsStillRaiseTheChange) {
  // ParseEmbeddedConfig maps both texts to an empty object, so the install and the event follow as
  // they do for real values.
  for (const char* defaults : {"", "null"}) {
    SCOPED_TRACE(defaults);
    RemoteConfigEmbedded fresh;
    int changes = 0;
    const engine::Subscription subscription = fresh.OnConfigChanged().Subscribe([&] { ++changes; });
    auto init = fresh.InitializeAsync(Settings(defaults));
    Finish(init);
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(fresh.EmbeddedConfig()->empty());
  }
}

TEST_F(RemoteConfigEmbeddedTest, BrokenDefaultsOrAFailingSubscriberFailTheStart) {
  // The first text is cut off and does not parse; the list and the plain text parse but are not
  // objects.
  for (const char* defaults : {R"({"a": )", "[1, 2]", "\"text\""}) {
    SCOPED_TRACE(defaults);
    RemoteConfigEmbedded fresh;
    int changes = 0;
    const engine::Subscription subscription = fresh.OnConfigChanged().Subscribe([&] { ++changes; });
    auto init = fresh.InitializeAsync(Settings(defaults));
    Finish(init);
    EXPECT_TRUE(init.IsFaulted());
    EXPECT_TRUE(fresh.Activated().IsFaulted());
    EXPECT_EQ(changes, 0);
    // The initial empty object stays in place after the failure, so a read still works and gives
    // the caller's default.
    EXPECT_EQ(fresh.GetConfigValue<int32_t>("a", 9), 9);
  }
  // These defaults parse and are installed; the start fails only afterwards, when the subscriber's
  // exception leaves the event and reaches the task through Forward.
  const engine::Subscription subscription =
      strategy.OnConfigChanged().Subscribe([] { throw std::runtime_error("subscriber failed"); });
  auto init = strategy.InitializeAsync(Settings(kDefaults));
  Finish(init);
  ASSERT_TRUE(init.IsFaulted());
  EXPECT_THROW(init.Result(), std::runtime_error);
}

}  // namespace
}  // namespace tovak::game
