/*
 * Checks the reading of server answers and the two sources that can run without a network. The
 * parser tests feed text straight to ParseServerValues; the file tests write real files to a
 * temporary folder and fetch them through a World; the scripted tests control the delay, failures
 * and values of a pretend server. Failures are compared by message through FetchErrorOf.
 */
#include "sdk/remoteconfig/config_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/testing/world.h"
#include "sdk/remoteconfig/file_source.h"
#include "sdk/remoteconfig/scripted_source.h"

namespace tovak::sdk::remoteconfig {
namespace {

using nlohmann::json;

// Returns the message of the FetchError that the action throws, or "no error" when it finishes. An
// exception of another type passes through and fails the test.
std::string FetchErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FetchError& e) {
    return e.what();
  }
  return "no error";
}

TEST(ServerValuesTest, AFlatObjectReadsWithNullsDropped) {
  const ConfigValues values = ParseServerValues(R"({"a": 1, "b": "x", "c": null, "d": {"e": [1]}})", "test");
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values.at("a").LongValue(), 1);
  EXPECT_EQ(values.at("b").StringValue(), "x");
  EXPECT_EQ(values.at("d").StringValue(), R"({"e":[1]})");
  EXPECT_FALSE(values.contains("c"));
}

TEST(ServerValuesTest, BadAnswersAreRefusedWithTheirReason) {
  // Both texts sit inside an object at depth 0. The 65 arrays reach depth 65, one over the limit
  // of 64; the 63 arrays stop at depth 63 and are taken.
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  const std::string justDeepEnough = "{\"k\":" + std::string(63, '[') + std::string(63, ']') + "}";
  // The NUL case passes its length, 10, because a string built from the literal alone would end
  // after "{}", which is a valid answer.
  struct Case {
    std::string text;
    // nullptr marks a case whose message ends in the JSON library's own wording, so only the start
    // is compared.
    const char* error;
  } cases[] = {
      {"[1, 2]", "origin: the answer is not a JSON object"},
      {"\"text\"", "origin: the answer is not a JSON object"},
      {"", nullptr},
      {"{\"a\": ", nullptr},
      {std::string("{}\0{\"a\":1}", 10), "origin: the answer has a NUL byte"},
      {"{\"k\":" + deep + "}", "origin: the answer nests deeper than 64 levels"},
      {"{\"a\": \"\xff\"}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    const std::string error = FetchErrorOf([&] { ParseServerValues(c.text, "origin"); });
    if (c.error) {
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_TRUE(error.starts_with("origin: the answer is not valid JSON (")) << error;
    }
  }
  EXPECT_EQ(ParseServerValues(justDeepEnough, "origin").size(), 1u);
}

// The public JSON parsing suite: an object among the y_ files is taken, every n_ file is refused with a
// FetchError, and nothing crashes or escapes on the i_ files.
TEST(ServerValuesTest, JsonParsingSuite) {
  const std::filesystem::path suite = std::filesystem::path(TOVAK_SHARED_TESTDATA_DIR) / "JSONTestSuite" / "test_parsing";
  if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no JSON parsing suite at " << suite;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(suite)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++files;
    // With exceptions off, bad text gives a discarded value, for which is_object() is false.
    const json parsedForReference = json::parse(text, nullptr, false);
    bool accepted = false;
    try {
      // Only FetchError is caught below, so another exception type escaping the reader fails the
      // test.
      ParseServerValues(text, name);
      accepted = true;
    } catch (const FetchError&) {
    }
    if (name.starts_with("y_")) {
      // Valid JSON is not enough: a y_ file that holds an array or a bare number must still be
      // refused.
      EXPECT_EQ(accepted, parsedForReference.is_object());
    } else if (name.starts_with("n_")) {
      EXPECT_FALSE(accepted);
    }
  }
  // Without this, a folder with no .json files would pass without testing anything.
  EXPECT_GT(files, 0);
}

// Owns a fresh folder for one test and removes it with its contents at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovak_rc_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // folder's real name is read back from it.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    // The error_code form keeps a failed clean-up from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(FileSourceTest, FetchesTheFileOnThePoolAndNamesItsFailures) {
  engine::testing::World world;
  TempFolder folder;
  const auto good = folder.Write("good.json", R"({"starting_chip": 500})");
  const auto broken = folder.Write("broken.json", R"({"starting_chip": )");
  // Valid JSON, so only its size can refuse it: the wrapping adds 8 bytes to the limit, 4194312 in
  // all.
  const auto big = folder.Write("big.json", "{\"k\":\"" + std::string(kMaxAnswerBytes, 'x') + "\"}");

  FileSource source(good);
  auto fetch = source.FetchAsync();
  EXPECT_EQ(world.Run(fetch).at("starting_chip").LongValue(), 500);

  // The folder itself is a case too: it exists, but is no regular file, so it gets the same
  // message as a missing one.
  struct Case {
    std::filesystem::path file;
    std::string error;
  } cases[] = {
      {folder.Path() / "missing.json", (folder.Path() / "missing.json").string() + ": no such file"},
      {folder.Path(), folder.Path().string() + ": no such file"},
      {big, big.string() + ": larger than 4194304 bytes"},
      {broken, broken.string() + ": the answer is not valid JSON ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // The source is a temporary that is gone after this statement; the fetch still works because
    // its closure holds a copy of the path.
    auto failing = FileSource(c.file).FetchAsync();
    EXPECT_TRUE(FetchErrorOf([&] { world.Run(failing); }).starts_with(c.error));
  }
}

TEST(FileSourceTest, TheIdentityChangesWhenTheFileIsEdited) {
  TempFolder folder;
  const auto file = folder.Path() / "values.json";
  FileSource source(file);
  const std::string missing = source.Identity();
  EXPECT_EQ(missing, "file:" + file.string() + "@missing");
  folder.Write("values.json", R"({"a": 1})");
  const std::string first = source.Identity();
  EXPECT_NE(first, missing);
  folder.Write("values.json", R"({"a": 12})");
  EXPECT_NE(source.Identity(), first);  // the size changed, whatever the clock's grain
}

TEST(ScriptedSourceTest, AnswersAsScriptedAndLate) {
  engine::testing::World world(100);
  ScriptedSource server(json{{"a", 1}});
  server.SetDelayMs(1000);
  server.FailNextFetches(1);
  server.SetOnFetch([&](int number) {
    if (number == 2) server.SetValue("a", 2);
  });

  auto first = server.FetchAsync();
  // The delayed answer must still be pending after 9 steps and be there after 11.
  world.Step(9);
  EXPECT_FALSE(first.IsCompleted());
  world.Step(2);
  EXPECT_EQ(FetchErrorOf([&] { first.Result(); }), "scripted server: fetch 1 failed");

  auto second = server.FetchAsync();
  server.SetValue("a", 3);  // after the request arrived: not in its answer
  // The hook sets 2 as the second request arrives, and that is the value it answers with.
  EXPECT_EQ(world.Run(second).at("a").LongValue(), 2);
  EXPECT_EQ(server.FetchCount(), 2);
  EXPECT_THROW(server.SetValues(json::array()), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::sdk::remoteconfig
