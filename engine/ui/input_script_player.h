#pragma once
// Plays an InputScript against the running engine with one touch pointer, as a person would: each command
// starts once the one before it has played out, so a tap on a name finds the object as it is at that
// moment (the centre of its rect, see ScreenPointOf).
//
//   InputScriptPlayer player(*InputScript::Parse("tap \"Play Button\"\nwait 1.5s\n").script);
//   player.Start();
//   world.StepUntil([&] { return player.IsFinished(); });
//
// A tap or press on a name with no active object logs an error naming the line and the name, and the
// script goes on with its next command. A screenshot goes to the hook; without one it logs that no
// screenshot can be taken. At the end it logs "Input script: finished".

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/async/task.h"
#include "engine/input/input_script.h"

namespace tovak::engine {

class InputScriptPlayer {
 public:
  // Writes a screenshot of the current picture to the file; false when it could not.
  using ScreenshotHook = std::function<bool(const std::filesystem::path&)>;

  explicit InputScriptPlayer(InputScript script);
  // Stops the script (a held pointer stays held).
  ~InputScriptPlayer();
  InputScriptPlayer(const InputScriptPlayer&) = delete;
  InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

  // Called on the main thread at the step's frame; may be set or replaced at any time.
  void SetScreenshotHook(ScreenshotHook hook);
  // Main thread, while an engine runs; once. The first command plays in the next frame.
  void Start();
  bool IsFinished() const;

 private:
  struct State;
  static Task<void> Play(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  Task<void> playing_;
};

}  // namespace tovak::engine
