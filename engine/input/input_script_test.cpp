#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tovak::engine {
namespace {

using Kind = InputCommand::Kind;

// One script line and the command expected from it. Fields that the command does not use carry the
// InputCommand defaults, so a parser that filled a wrong field would fail too.
struct GoodLine {
  const char* line;
  Kind kind;
  std::vector<Vector2> points;
  std::string objectName;
  int frames;
  double seconds;
  std::string file;
};

// The lines also cover tabs, leading spaces, a comment glued to a closing quote, escapes within a
// name, and a drag with and without its frame count. The fractions used, such as -12.5, 0.25 and
// 1.5, are exact in binary, so they can be compared for equality.
TEST(InputScriptTest, ReadsEveryCommandForm) {
  const std::vector<GoodLine> cases = {
      {"tap 540 960", Kind::Tap, {{540, 960}}, "", 0, 0, ""},
      {"  tap\t-12.5 0.25   # the corner", Kind::Tap, {{-12.5f, 0.25f}}, "", 0, 0, ""},
      {"tap \"Play Button\"", Kind::Tap, {}, "Play Button", 0, 0, ""},
      {R"(tap "Say \"hi\" \\ #1")", Kind::Tap, {}, R"(Say "hi" \ #1)", 0, 0, ""},
      {"press 1 2", Kind::Press, {{1, 2}}, "", 0, 0, ""},
      {"press \"Knob\"#held", Kind::Press, {}, "Knob", 0, 0, ""},
      {"release", Kind::Release, {}, "", 0, 0, ""},
      {"drag 100 200 400 200", Kind::Drag, {{100, 200}, {400, 200}}, "", 1, 0, ""},
      {"drag 0 0 10 0 10 10 5", Kind::Drag, {{0, 0}, {10, 0}, {10, 10}}, "", 5, 0, ""},
      {"wait 30", Kind::WaitFrames, {}, "", 30, 0, ""},
      {"wait 0", Kind::WaitFrames, {}, "", 0, 0, ""},
      {"wait 1.5s", Kind::WaitSeconds, {}, "", 0, 1.5, ""},
      {"wait 2s", Kind::WaitSeconds, {}, "", 0, 2, ""},
      {"screenshot shots/menu.png", Kind::Screenshot, {}, "", 0, 0, "shots/menu.png"},
      {"screenshot \"my shots/a b.png\"", Kind::Screenshot, {}, "", 0, 0, "my shots/a b.png"},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    // The comment and the blank line give no command but still count, which puts the tested line
    // at 3. The \r\n ending checks that the carriage return does not end up in the last token.
    const InputScriptParse parsed = InputScript::Parse(std::string("# header\n\n") + c.line + "\r\n");
    // Comparing the error first makes a failing case print the parser's own message. These checks
    // are ASSERTs because the lines below dereference the script and its first command.
    ASSERT_EQ(parsed.error, "");
    ASSERT_TRUE(parsed.script);
    ASSERT_EQ(parsed.script->commands.size(), 1u);
    const InputCommand& command = parsed.script->commands.front();
    EXPECT_EQ(command.line, 3);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.points, c.points);
    EXPECT_EQ(command.objectName, c.objectName);
    EXPECT_EQ(command.frames, c.frames);
    EXPECT_EQ(command.seconds, c.seconds);
    EXPECT_EQ(command.file, std::filesystem::path(c.file));
  }
}

// Messages are compared in full, so a change of wording in the parser must be repeated here.
// Several cases sit next to a valid form: `drag 1 2 3 4 10001` is one above the frame limit, `wait
// 1.5` lacks its s, and the quote in `tap "Play\"` is escaped and so closes nothing.
TEST(InputScriptTest, RefusesABadLineNamingIt) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"jump 1 2", "unknown command 'jump'"},
      {"Tap 1 2", "unknown command 'Tap'"},
      {"\"tap\" 1 2", "a line starts with a command, not a quoted text"},
      {"tap 1", "tap needs X Y or a quoted name"},
      {"tap 1 2 3", "tap needs X Y or a quoted name"},
      {"tap Play", "tap needs X Y or a quoted name"},
      {"tap \"1\" 2", "tap needs X Y or a quoted name"},
      {"tap \"\"", "tap needs a name inside the quotes"},
      {"tap 1x 2", "bad number '1x'"},
      {"press 1 nan", "bad number 'nan'"},
      {"press 1 inf", "bad number 'inf'"},
      {"tap \"Play", "unterminated quote"},
      {"tap \"Play\\\"", "unterminated quote"},
      {"tap \"Play\"x", "a space must follow the closing quote"},
      {"release now", "release takes no values"},
      {"drag 1 2", "drag needs two or more points X Y, then optionally the frames per segment"},
      {"drag 1 2 3", "drag needs two or more points X Y, then optionally the frames per segment"},
      {"drag 1 2 3 four", "bad number 'four'"},
      {"drag 1 2 3 4 0", "drag's frames per segment must be a whole number from 1 to 10000, got '0'"},
      {"drag 1 2 3 4 1.5", "drag's frames per segment must be a whole number from 1 to 10000, got '1.5'"},
      {"drag 1 2 3 4 10001", "drag's frames per segment must be a whole number from 1 to 10000, got '10001'"},
      {"wait", "wait needs a whole number of frames or seconds such as 1.5s"},
      {"wait 1.5", "wait needs a whole number of frames or seconds such as 1.5s, got '1.5'"},
      {"wait -1", "wait needs a whole number of frames or seconds such as 1.5s, got '-1'"},
      {"wait 99999999999", "wait needs a whole number of frames or seconds such as 1.5s, got '99999999999'"},
      {"wait -2s", "wait needs a whole number of frames or seconds such as 1.5s, got '-2s'"},
      {"wait s", "wait needs a whole number of frames or seconds such as 1.5s, got 's'"},
      {"wait 1 2", "wait needs a whole number of frames or seconds such as 1.5s"},
      {"screenshot", "screenshot needs one file name"},
      {"screenshot a b", "screenshot needs one file name"},
      {"screenshot \"\"", "screenshot needs one file name"},
  };
  for (const auto& [line, error] : cases) {
    SCOPED_TRACE(line);
    // Good commands stand on both sides of the bad line. The first one parses, yet no script may
    // come back, since a fault discards the whole result.
    const InputScriptParse parsed = InputScript::Parse(std::string("tap 1 2\n# fine so far\n") + line + "\ntap 3 4\n");
    EXPECT_FALSE(parsed.script);
    EXPECT_EQ(parsed.error, "line 3: " + error);
  }
}

TEST(InputScriptTest, LoadsAFileAndRefusesOneItCannotRead) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("tovak_input_script_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the content is on disk
  // before Load opens the file.
  std::ofstream(dir / "round.txt") << "tap 1 2\nwait 3\n";
  std::ofstream(dir / "empty.txt");
  const InputScriptParse loaded = InputScript::Load(dir / "round.txt");
  ASSERT_TRUE(loaded.script);
  EXPECT_EQ(loaded.script->commands.size(), 2u);
  const InputScriptParse empty = InputScript::Load(dir / "empty.txt");
  // An empty file is a valid script with no commands, unlike one that cannot be read, which gives
  // no script at all.
  ASSERT_TRUE(empty.script);
  EXPECT_TRUE(empty.script->commands.empty());
  // `dir` itself is the folder case, which Load refuses with the same message as a missing file.
  for (const fs::path& bad : {dir / "missing.txt", dir}) {
    const InputScriptParse refused = InputScript::Load(bad);
    EXPECT_FALSE(refused.script);
    EXPECT_EQ(refused.error, "cannot read the file");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tovak::engine
