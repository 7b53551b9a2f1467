#pragma once
// A script of pointer input, read from a small text format: one command a line, in the order they play.
//
//   # a round of the menu                 '#' starts a comment (outside quotes), to the end of the line
//   tap 540 960                           press and release at a screen point (pixels, origin lower left)
//   tap "Play Button"                     ... at the centre of the active object of that name
//   press 540 960 | press "Name"          press and hold there (a held pointer is released first)
//   release                               let go where the pointer is (nothing when it is not held)
//   drag 100 200 400 200 400 600 [N]      press at the first point, move through the others in N frames
//                                         each (a whole number, 1 to 10000; default 1), release at the last
//   wait 30                               30 frames without input (a whole number >= 0)
//   wait 1.5s                             1.5 seconds of unscaled game time (a number >= 0, then 's')
//   screenshot shots/menu.png             take a screenshot into that file (quote a name with spaces)
//
// Commands are lower case. Numbers are decimal (`-12`, `0.5`). Names and file names in double quotes may
// hold spaces and '#'; inside them `\"` is a quote and `\\` a backslash. Tokens are separated by spaces or
// tabs; blank lines and comment lines count for the line numbers only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tovak::engine {

struct InputCommand {
  enum class Kind { Tap, Press, Release, Drag, WaitFrames, WaitSeconds, Screenshot };

  Kind kind = Kind::Tap;
  int line = 0;                 // where it stands in the script, from 1
  std::vector<Vector2> points;  // Tap and Press at a point: one; Drag: two or more
  std::string objectName;       // Tap and Press at an object: its name (points is empty then)
  int frames = 0;               // WaitFrames: the frames; Drag: the frames of each segment
  double seconds = 0;           // WaitSeconds
  std::filesystem::path file;   // Screenshot
};

struct InputScriptParse;

struct InputScript {
  std::vector<InputCommand> commands;

  // The whole script, or the first fault as one line: "line N: what is wrong".
  static InputScriptParse Parse(std::string_view text);
  // Reads and parses a script file; an unreadable file is a fault too ("cannot read the file").
  static InputScriptParse Load(const std::filesystem::path& file);
};

struct InputScriptParse {
  std::optional<InputScript> script;
  std::string error;  // empty when script is set
};

}  // namespace tovak::engine
