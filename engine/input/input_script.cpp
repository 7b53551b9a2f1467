/*
 * Turns the text of an input script into a list of commands, or into one error that names the
 * first bad line. Load reads a whole file into memory and hands it to Parse, which cuts the text
 * into lines, counts them, splits each into tokens and lets ParseCommand fill an InputCommand from
 * the tokens after the first. The helpers report failure through false or an empty optional, and
 * Parse puts the line number in front of their message. Parsing ends at the first fault, and the
 * commands read before it are dropped.
 */
#include "engine/input/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace tovak::engine {
namespace {

constexpr int kMaxFramesPerSegment = 10000;

// `text` holds the content without its quotes and escapes, so `quoted` is the one trace left of
// how it was written: "1" and 1 differ only there.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits one line into tokens up to its comment; false with `error` set for a quote left open or text
// glued to a closing quote.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character is kept as text, so "a\b" stays a\b. The
        // character after an escape is consumed here, which keeps an escaped quote from closing
        // the token.
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          token.text += line[i++];
          continue;
        }
        token.text += q;
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      // A '#' may touch the closing quote, because it starts a comment: "Knob"#held is the name
      // Knob.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
        error = "a space must follow the closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#' && line[i] != '"') token.text += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

// The whole text must be a number: from_chars stops at the x of 1x, so `ptr` falls short of `end`.
// It also accepts inf and nan, which isfinite turns away.
std::optional<double> ParseNumber(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Zero is allowed. 1.5 fails because parsing stops at the dot, and 99999999999 because from_chars
// reports a value that does not fit an int.
std::optional<int> ParseWhole(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

// Screen points from unquoted number pairs; false with `error` naming the first token that is no number.
bool ParsePoints(const std::vector<Token>& args, size_t count, std::vector<Vector2>& points, std::string& error) {
  // `count` may be less than args.size(), so that drag can leave its trailing frame count out of
  // the pairs.
  for (size_t i = 0; i + 1 < count; i += 2) {
    const std::optional<double> x = ParseNumber(args[i].text);
    const std::optional<double> y = ParseNumber(args[i + 1].text);
    if (!x || !y) {
      error = "bad number '" + (x ? args[i + 1] : args[i]).text + "'";
      return false;
    }
    points.push_back({static_cast<float>(*x), static_cast<float>(*y)});
  }
  return true;
}

// ParseNumber sees only the text, so without this check `tap "1" 2` would pass as a point.
bool AnyQuoted(const std::vector<Token>& args) {
  for (const Token& t : args)
    if (t.quoted) return true;
  return false;
}

// The command of one non-empty line; false with `error` set when the line is not one.
bool ParseCommand(const std::string& name, const std::vector<Token>& args, InputCommand& command, std::string& error) {
  using Kind = InputCommand::Kind;
  if (name == "tap" || name == "press") {
    command.kind = name == "tap" ? Kind::Tap : Kind::Press;
    if (args.size() == 1 && args[0].quoted) {
      if (args[0].text.empty()) {
        error = name + " needs a name inside the quotes";
        return false;
      }
      command.objectName = args[0].text;
      return true;
    }
    if (args.size() != 2 || AnyQuoted(args)) {
      error = name + " needs X Y or a quoted name";
      return false;
    }
    return ParsePoints(args, 2, command.points, error);
  }
  if (name == "release") {
    command.kind = Kind::Release;
    if (!args.empty()) error = "release takes no values";
    return args.empty();
  }
  if (name == "drag") {
    command.kind = Kind::Drag;
    if (args.size() < 4 || AnyQuoted(args)) {
      error = "drag needs two or more points X Y, then optionally the frames per segment";
      return false;
    }
    command.frames = 1;
    // Points come in pairs, so an odd count means that the last token is the frame count: 0 0 10 0
    // 10 10 5 is three points at 5 frames each. With an even count the last token is a coordinate,
    // and `drag 1 2 3 four` reports a bad number.
    if (args.size() % 2 == 1) {
      const std::optional<int> frames = ParseWhole(args.back().text);
      if (!frames || *frames < 1 || *frames > kMaxFramesPerSegment) {
        error = "drag's frames per segment must be a whole number from 1 to " + std::to_string(kMaxFramesPerSegment) +
                ", got '" + args.back().text + "'";
        return false;
      }
      command.frames = *frames;
    }
    return ParsePoints(args, args.size() - args.size() % 2, command.points, error);
  }
  if (name == "wait") {
    // A missing, quoted or surplus value becomes empty text, which fails both forms below and
    // leaves the "got" part out of the message.
    const std::string value = args.size() == 1 && !args[0].quoted ? args[0].text : "";
    // A lone s is too short for the seconds form; it goes to ParseWhole and fails there.
    if (value.size() > 1 && value.back() == 's') {
      command.kind = Kind::WaitSeconds;
      const std::optional<double> seconds = ParseNumber(value.substr(0, value.size() - 1));
      if (seconds && *seconds >= 0) {
        command.seconds = *seconds;
        return true;
      }
    } else if (const std::optional<int> frames = ParseWhole(value)) {
      command.kind = Kind::WaitFrames;
      command.frames = *frames;
      return true;
    }
    error = "wait needs a whole number of frames or seconds such as 1.5s";
    if (!value.empty()) error += ", got '" + value + "'";
    return false;
  }
  if (name == "screenshot") {
    command.kind = Kind::Screenshot;
    if (args.size() != 1 || args[0].text.empty()) {
      error = "screenshot needs one file name";
      return false;
    }
    command.file = args[0].text;
    return true;
  }
  error = "unknown command '" + name + "'";
  return false;
}

}  // namespace

InputScriptParse InputScript::Parse(std::string_view text) {
  InputScriptParse result;
  InputScript script;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    // find gives npos on a last line without a newline; the clamp makes that line end with the
    // text, and `start` then passes the end and stops the loop. A final newline adds no extra
    // line.
    const size_t newline = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, newline - start);
    start = newline + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::vector<Token> tokens;
    std::string error;
    InputCommand command;
    command.line = lineNumber;
    bool ok = Tokenize(line, tokens, error);
    // Blank and comment lines are skipped only after lineNumber has counted them.
    if (ok && tokens.empty()) continue;
    // The token text has lost its quotes, so `"tap" 1 2` would otherwise run as a tap.
    if (ok && tokens.front().quoted) {
      error = "a line starts with a command, not a quoted text";
      ok = false;
    }
    if (ok) {
      const std::vector<Token> args(tokens.begin() + 1, tokens.end());
      ok = ParseCommand(tokens.front().text, args, command, error);
    }
    if (!ok) {
      result.error = "line " + std::to_string(lineNumber) + ": " + error;
      return result;
    }
    script.commands.push_back(std::move(command));
  }
  result.script = std::move(script);
  return result;
}

InputScriptParse InputScript::Load(const std::filesystem::path& file) {
  InputScriptParse result;
  std::error_code ec;
  std::ifstream in;
  // NOTE: a folder opens like a file and reads as empty, so it is refused by name.
  if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
  std::string text;
  char buffer[4096];
  // The last read usually comes up short and sets the stream's fail state, so the bytes it did
  // deliver are appended before that state is tested.
  while (in.is_open()) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (!in) break;
  }
  // Reaching the end of the file also leaves the stream failed, so only bad() tells a real read
  // error from a normal end.
  if (!in.is_open() || in.bad()) {
    result.error = "cannot read the file";
    return result;
  }
  return Parse(text);
}

}  // namespace tovak::engine
