#pragma once
// Scripted input for tests and the headless app: one pointer (a finger or the mouse) that taps, presses,
// moves, drags along a path, scrolls and types, one step per frame, at screen points. Each step runs at
// the start of a frame (a posted main-thread action), so what it feeds counts in that frame.
//
//   InputSimulator finger;
//   finger.Tap({540, 960});     // pressed in the next frame, released in the one after
//   world.StepUntil([&] { return finger.IsIdle(); });
//
// Main thread only, while an engine runs; the script stops when the simulator is destroyed (a held
// pointer stays held).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tovak::engine {

class InputSimulator {
 public:
  enum class Device { Touch, Mouse };

  // A touch pointer uses `fingerId`; a mouse pointer presses button 0 and leaves the id unused.
  explicit InputSimulator(Device device = Device::Touch, int fingerId = 0);
  ~InputSimulator();
  InputSimulator(const InputSimulator&) = delete;
  InputSimulator& operator=(const InputSimulator&) = delete;

  // Press at `at` in one frame, release there in the next.
  void Tap(Vector2 at);
  // Press and hold at `at`.
  void Press(Vector2 at);
  // While pressed (or, for the mouse, at any time): moves in `frames` equal steps, one a frame.
  void MoveTo(Vector2 to, int frames = 1);
  void Release();
  // Press at the first point, move through the others (`framesPerSegment` steps each) and release at the
  // last one. Fewer than two points: a tap at the one point, nothing for none.
  void DragAlong(const std::vector<Vector2>& path, int framesPerSegment = 1);
  // Mouse only (ignored for a finger): moves to `at` and turns the wheel by `delta` in one frame.
  void Scroll(Vector2 at, Vector2 delta);
  // Feeds the characters of `utf8` in one frame (see Input::inputString).
  void Type(std::string_view utf8);
  // Does nothing for `frames` frames.
  void Wait(int frames);

  // Every scripted step has run.
  bool IsIdle() const;
  Vector2 position() const;
  bool IsPressed() const;

 private:
  struct Script;
  // Posts the next step to the coming frame unless one is posted already.
  static void Schedule(const std::shared_ptr<Script>& script);
  static void RunNext(const std::weak_ptr<Script>& weak);

  std::shared_ptr<Script> script_;
};

}  // namespace tovak::engine
