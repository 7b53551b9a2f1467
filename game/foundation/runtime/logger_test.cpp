/*
 * Drives the logger from a JSON asset to its three outputs: the engine log seen through
 * LogCapture, the crash-log sink and the handlers. The fixture's tests write the asset they need
 * before the settings are first used, because the loaded settings are kept until they are reset.
 * Settings, handlers, sink and engine level are global, so the fixture restores them around each
 * test. The last test stands outside the fixture and reads the packaged asset instead.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/resources/resources.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/runtime/logger_configs.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::resources_test::TempAssets;
using engine::testing::LogCapture;
using engine::testing::LogLine;

using Lines = std::vector<std::string>;

// Installs a LoggerConfigs asset (or none) for one test and undoes every global the logger touches.
class LoggerTest : public ::testing::Test {
 protected:
  // Resets before the test as well, since code run earlier in the same process may have loaded the
  // settings already.
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    // Reset does not touch the engine's minimum level, which Logger::Init changes, so it is put
    // back here.
    engine::Debug::SetMinimumLevel(LogLevel::Info);
  }
  // Writes the file only; settings already loaded stay in use until LoggerConfigs::ResetForTests.
  void Install(const std::string& json) { assets_.Write("LoggerConfigs.json", json); }

  static void Reset() {
    LoggerConfigs::ResetForTests();
    Logger::ResetForTests();
  }

  TempAssets assets_;
};

// ON is listed twice with opposite crash-log flags, to show which entry counts. What an entry
// leaves out takes its default: CRASH is active and goes to the crash log.
constexpr const char* kConfigs = R"({
  "logLevel": 3,
  "tags": [
    {"tag": "ON", "sendCrashLog": false},
    {"tag": "MUTED", "isActive": false},
    {"tag": "CRASH"},
    {"tag": "ON", "sendCrashLog": true}
  ]
})";

// Owns its text, because the handler's string_view argument need not outlive the call.
struct Handled {
  std::string message;
  std::string tag;
};

TEST_F(LoggerTest, TheTagDecidesWhereALineGoes) {
  Install(kConfigs);
  struct Case {
    const char* tag;
    LogType level;
    std::vector<LogLine> engineLines;
    bool handled;
    bool crashLog;
  };
  // Each row gives the tag and level logged, then the engine lines, handler call and crash-log
  // line expected. The OFF row logs an error yet expects a warning: the line itself is dropped and
  // only the notice about the tag is written. The "on" row shows that case matters.
  const Case cases[] = {
      {"ON", LogType::Info, {{LogLevel::Info, "line"}}, true, false},  // the first of two "ON" entries decides
      {"ON", LogType::Warning, {{LogLevel::Warning, "line"}}, true, false},
      {"ON", LogType::Assert, {{LogLevel::Error, "line"}}, true, false},
      {"ON", LogType::Exception, {{LogLevel::Exception, "line"}}, true, false},
      {"MUTED", LogType::Error, {}, true, true},  // muted: no engine line, still handled and forwarded
      {"CRASH", LogType::Error, {{LogLevel::Error, "line"}}, true, true},
      {"OFF", LogType::Error, {{LogLevel::Warning, "TAG \"OFF\" is not found in LoggerConfig"}}, false, false},
      {"on", LogType::Info, {{LogLevel::Warning, "TAG \"on\" is not found in LoggerConfig"}}, false, false},
  };
  std::vector<Handled> handled;
  Lines crashLog;
  const engine::Subscription subscription =
      Logger::OnMessageHandled().Subscribe([&](std::string_view message, const LoggerConfigs::TagArgs& args) {
        handled.push_back({std::string(message), args.Tag()});
      });
  Logger::SetCrashLogSink([&](std::string_view message) { crashLog.emplace_back(message); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    handled.clear();
    crashLog.clear();
    // Made anew in each round, so it holds the lines of this case alone.
    LogCapture log;
    Logger::Log("line", c.level, c.tag);
    const std::vector<LogLine> lines = log.Lines();
    // Stops the test on a mismatch, because the loop below indexes both lists by the same number.
    ASSERT_EQ(lines.size(), c.engineLines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].level, c.engineLines[i].level);
      EXPECT_EQ(lines[i].text, c.engineLines[i].text);
    }
    ASSERT_EQ(handled.size(), c.handled ? 1u : 0u);
    if (c.handled) {
      EXPECT_EQ(handled[0].message, "line");
      EXPECT_EQ(handled[0].tag, c.tag);
    }
    EXPECT_EQ(crashLog, c.crashLog ? Lines{"line"} : Lines{});
  }
}

// No logLevel is given, so it stays at info, and Init is not called; all three lines reach the
// engine log. Each level must hold exactly its own line.
TEST_F(LoggerTest, TheShortFormsUseTheDefaultTagAndTheirLevels) {
  Install(R"({"tags": [{"tag": "DEFAULT"}, {"tag": "ADS"}, {"tag": "IAP"}]})");
  LogCapture log;
  Logger::LogInfo("i");
  Logger::LogWarning("w", LogTags::Ads);
  Logger::LogError("e", LogTags::IAP);
  EXPECT_EQ(log.Texts(LogLevel::Info), Lines{"i"});
  EXPECT_EQ(log.Texts(LogLevel::Warning), Lines{"w"});
  EXPECT_EQ(log.Texts(LogLevel::Error), Lines{"e"});
}

TEST_F(LoggerTest, ALineBelowTheLevelIsDroppedByTheEngineLogButStillHandled) {
  Install(R"({"logLevel": 2, "tags": [{"tag": "DEFAULT"}]})");
  // The configured level has no effect on the engine log until Init passes it on: 2 is Warning
  // here, so "quiet" is filtered out there.
  Logger::Init();
  EXPECT_EQ(engine::Debug::MinimumLevel(), LogLevel::Warning);
  Lines handled;
  const engine::Subscription subscription =
      Logger::OnMessageHandled().Subscribe([&](std::string_view message, const LoggerConfigs::TagArgs&) {
        handled.emplace_back(message);
      });
  LogCapture log;
  Logger::LogInfo("quiet");
  Logger::LogWarning("loud");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Texts(LogLevel::Warning), Lines{"loud"});
  // Handlers get both lines, since the logger calls them without looking at the level. The extra
  // parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(handled, (Lines{"quiet", "loud"}));
}

TEST_F(LoggerTest, InitGivesTheEngineLogTheConfiguredLevel) {
  // The stored numbers are LogType values. 0 and 1 give the same minimum, because an assert is
  // written as an error.
  const std::pair<int, LogLevel> cases[] = {
      {0, LogLevel::Error}, {1, LogLevel::Error}, {2, LogLevel::Warning},
      {3, LogLevel::Info},  {4, LogLevel::Exception},
  };
  for (const auto& [stored, minimum] : cases) {
    SCOPED_TRACE(stored);
    Install("{\"logLevel\": " + std::to_string(stored) + "}");
    // Drops the settings loaded in the previous round; otherwise Init would use the old level
    // again.
    LoggerConfigs::ResetForTests();
    Logger::Init();
    EXPECT_EQ(engine::Debug::MinimumLevel(), minimum);
  }
}

struct Listener {
  Lines seen;
  void OnLine(std::string_view message, const LoggerConfigs::TagArgs&) { seen.emplace_back(message); }
};

// Follows three lines: "a" reaches both handlers, "b" ends the second handler's subscription from
// inside the first, and "c" meets a handler that throws.
TEST_F(LoggerTest, HandlersRunInOrderUntilTheirSubscriptionEndsAndAThrowingOneStopsTheRest) {
  Install(R"({"tags": [{"tag": "DEFAULT"}]})");
  // The listener and the order list are declared before the subscriptions, so they are destroyed
  // after them.
  Listener listener;
  Lines order;
  MessageHandledEvent& event = Logger::OnMessageHandled();
  engine::SubscriptionSet subscriptions;
  engine::Subscription ending;
  subscriptions.Add(event.Subscribe([&](std::string_view message, const LoggerConfigs::TagArgs&) {
    order.push_back("first");
    if (message == "b") ending.Reset();  // not reached yet: not called for this line
  }));
  ending = event.Subscribe(MessageHandledDelegate(&listener, &Listener::OnLine));
  Logger::LogInfo("a");
  EXPECT_EQ(order, Lines{"first"});
  EXPECT_EQ(listener.seen, Lines{"a"});
  // The list taken for "b" still holds the listener's node, but the first handler has cleared its
  // live flag by the time the walk gets there.
  Logger::LogInfo("b");
  EXPECT_EQ(listener.seen, Lines{"a"});
  EXPECT_FALSE(ending.Active());

  subscriptions.Add(event.Subscribe([](std::string_view, const LoggerConfigs::TagArgs&) {
    throw std::runtime_error("handler failed");
  }));
  // Subscribed after the throwing handler, so "c" never reaches it and the listener still has only
  // "a".
  subscriptions.Add(event.Subscribe(MessageHandledDelegate(&listener, &Listener::OnLine)));
  EXPECT_THROW(Logger::LogInfo("c"), std::runtime_error);
  EXPECT_EQ(order, (Lines{"first", "first", "first"}));
  EXPECT_EQ(listener.seen, Lines{"a"});
  // The first handler, the throwing one and the new listener; throwing does not end a
  // subscription.
  EXPECT_EQ(event.Count(), 3u);
  subscriptions.Clear();
  EXPECT_EQ(event.Count(), 0u);
}

// Nothing is installed, so the settings fall back to their defaults: level info and no tags.
TEST_F(LoggerTest, WithoutTheAssetEveryTaggedLineOnlyWarns) {
  LogCapture log;
  bool handled = false;
  const engine::Subscription subscription =
      Logger::OnMessageHandled().Subscribe([&](std::string_view, const LoggerConfigs::TagArgs&) { handled = true; });
  Logger::LogError("lost");
  // The first warning comes from loading the settings on first use, the second from the tag lookup
  // that follows.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            (Lines{"Resource not found: LoggerConfigs", "TAG \"DEFAULT\" is not found in LoggerConfig"}));
  // The text was logged as an error, but a line with an unlisted tag is not written at all.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_FALSE(handled);
  EXPECT_EQ(LoggerConfigs::Instance().LogLevel(), LogType::Info);
  EXPECT_TRUE(LoggerConfigs::Instance().Tags().empty());
  EXPECT_FALSE(LoggerConfigs::GetResourceFileObject().has_value());
}

TEST_F(LoggerTest, IsDebugSwitchesEveryTagAndTheLevelButNotTheEngineLog) {
  Install(kConfigs);
  LoggerConfigs& configs = LoggerConfigs::Instance();
  configs.SetIsDebug(false);
  EXPECT_EQ(configs.LogLevel(), LogType::Assert);
  for (const auto& args : configs.Tags()) EXPECT_FALSE(args.IsActive());
  // Init was not called, so the engine still lets info through. The error below is therefore
  // hidden by its inactive tag, not by the level.
  EXPECT_EQ(engine::Debug::MinimumLevel(), LogLevel::Info);
  {
    LogCapture log;
    Logger::LogError("hidden", "CRASH");  // applies to the next line at once
    EXPECT_TRUE(log.Lines().empty());
  }
  configs.SetIsDebug(true);
  EXPECT_EQ(configs.LogLevel(), LogType::Info);
  // The asset has MUTED off; switching debug on does not bring that back.
  EXPECT_TRUE(configs.GetTagArg("MUTED")->IsActive());
}

TEST_F(LoggerTest, ReadsTheAssetWithDefaultsForWhatItLeavesOut) {
  // 9 lies outside 0..4 and is replaced by info with a warning, without failing the load. The
  // entries cover a partial colour, an empty object and a null tag.
  Install(R"({"logLevel": 9, "tags": [{"tag": "A", "tagColor": {"r": 0.5}}, {}, {"tag": null, "isActive": false}]})");
  LogCapture log;
  const std::optional<LoggerConfigs> read = LoggerConfigs::GetResourceFileObject();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(log.Texts(LogLevel::Warning), Lines{"LoggerConfigs: logLevel 9 is no log level, using info"});
  EXPECT_EQ(read->LogLevel(), LogType::Info);
  ASSERT_EQ(read->Tags().size(), 3u);
  const LoggerConfigs::TagArgs& a = read->Tags()[0];
  EXPECT_EQ(a.Tag(), "A");
  EXPECT_TRUE(a.IsActive());
  EXPECT_TRUE(a.SendCrashLog());
  // Only r is given, so the other parts keep those of the default black.
  EXPECT_EQ(a.TagColor(), (engine::Color{0.5f, 0, 0, 1}));
  EXPECT_EQ(read->Tags()[1].Tag(), "");
  EXPECT_EQ(read->GetTagArg(""), &read->Tags()[1]);  // the first entry without a tag
  EXPECT_EQ(read->GetTagArg("B"), nullptr);

  const LoggerConfigs::TagArgs made("X");
  EXPECT_EQ(made.Tag(), "X");
  EXPECT_EQ(made.TagColor(), engine::Color::black());

  // A number where the tag's text belongs makes from_json throw; the load then gives nothing and
  // logs one error. No reset is needed, since GetResourceFileObject does not go through the loaded
  // settings.
  Install(R"({"tags": [{"tag": 5}]})");
  log.Clear();
  EXPECT_FALSE(LoggerConfigs::GetResourceFileObject().has_value());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(LoggerConfigsAssetTest, ThePackagedAssetListsTheTagsInUse) {
  const std::optional<LoggerConfigs> packaged = LoggerConfigs::GetResourceFileObject();
  ASSERT_TRUE(packaged.has_value());
  // A tag used in code but missing from the asset would lose its lines to the "not found" warning.
  for (std::string_view tag : {Logger::DefaultTag, LogTags::Ads, LogTags::IAP}) {
    SCOPED_TRACE(tag);
    const LoggerConfigs::TagArgs* args = packaged->GetTagArg(tag);
    ASSERT_NE(args, nullptr);
    EXPECT_TRUE(args->IsActive());
    EXPECT_TRUE(args->SendCrashLog());
  }
}

}  // namespace
}  // namespace tovak::game
