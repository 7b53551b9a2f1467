#pragma once
// Raw pointer and keyboard input as game code polls it: touches with finger ids and phases, the mouse
// buttons and position, the wheel and the characters typed. Main thread only.
//
// A frame sees the input that arrived before it: the window back end feeds events between frames
// (InputFeed), the simulator during them. Each pointer makes at most one press or release per frame, so a
// press and a release fed together show as a press in one frame and a release in the next; moves fed in
// the same frame add up. Down and up flags hold for the frame in which they happened. Positions are
// screen pixels from the lower-left corner.
//
// With simulateMouseWithTouches (on by default) the first finger down also drives mouse button 0 and
// the mouse position; mousePresent() stays false until a real mouse is fed.

#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace tovak::engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  float deltaTime = 0;    // unscaled seconds since the touch's previous change
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static int touchCount();
  // The touch at `index` in 0 .. touchCount() - 1; a default touch outside.
  static Touch GetTouch(int index);
  // Valid until the next read in another frame or the next feed.
  static std::span<const Touch> touches();
  static bool touchSupported() { return true; }

  static bool mousePresent();
  static Vector3 mousePosition();
  // This frame's wheel movement; y positive when the wheel turns away from the user.
  static Vector2 mouseScrollDelta();
  // Buttons 0 (primary), 1 (secondary), 2 (middle); false for others.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool simulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool simulate);

  // The characters typed this frame, UTF-8; "\b" is a backspace and "\n" a return.
  static const std::string& inputString();

  // Forgets every pointer, button and queued event (between tests, or when the window loses focus).
  static void ResetInputState();
};

// What the window back end and the simulator feed in. Events wait for the next frame; Apply() lets one
// fed during a frame (the simulator) count in that frame. Main thread only.
class InputFeed {
 public:
  static void TouchDown(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchUp(int fingerId, Vector2 position);
  static void TouchCancel(int fingerId);
  static void MouseMove(Vector2 position);
  static void MouseButton(int button, bool down);
  static void MouseScroll(Vector2 delta);
  static void Text(std::string_view utf8);

  // Applies what was fed to the running frame, as far as each pointer's one press or release allows.
  static void Apply();
  // True while fed events wait for a later frame.
  static bool HasPending();
};

}  // namespace tovak::engine
