/*
 * Turns a queue of fed events into a picture of the input that stays steady while a frame polls
 * it. InputFeed appends events; the first read in a new frame goes through Synced(), where Roll()
 * retires the last frame's touches, wheel and text and Drain() applies the queue in order. An
 * event that would hide a press or release of the same frame waits, and so does everything behind
 * it. All of it shares one static State, whose frame number decides which down and up flags count.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace tovak::engine {
namespace {

enum class FedKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseDown, MouseUp, Scroll, Text };

// For Scroll, position carries the wheel movement and not a place on the screen.
struct Fed {
  FedKind kind;
  int id = 0;  // finger id or mouse button
  Vector2 position;
  std::string text;
};

// Down and up are kept as frame numbers, so the flags lapse when the frame moves on and Roll() has
// no need to clear them.
struct Button {
  bool held = false;
  int64_t downFrame = -1;
  int64_t upFrame = -1;
};

struct State {
  uint64_t runId = 0;
  int64_t frame = -1;
  std::vector<Touch> touches;
  std::vector<double> touchChangedAt;  // beside touches: unscaled time of the last change
  Vector2 mousePosition;
  std::array<Button, 3> buttons;
  Vector2 scroll;
  std::string typed;
  bool mousePresent = false;
  bool simulateMouse = true;
  int primaryFinger = -1;  // the finger that drives mouse button 0
  // Fed events in order from queue_head on; emptied (keeping its memory) once all have been applied.
  // NOTE: not a deque, which takes and frees a block every few events and so allocates in steady input.
  std::vector<Fed> queue;
  size_t queue_head = 0;
};

State& S() {
  static State state;
  return state;
}

int64_t CurrentFrame() { return Time::frameCount(); }

// A new engine starts with no input; a new frame drops ended touches and this frame's flags.
void Roll(State& s) {
  Engine* engine = Engine::Current();
  const uint64_t runId = engine ? engine->RunId() : 0;
  if (runId != s.runId) {
    const bool simulate = s.simulateMouse;
    // Drops queued events as well as touches and buttons; only the simulate setting outlives a
    // run.
    s = State{};
    s.runId = runId;
    s.simulateMouse = simulate;
  }
  const int64_t frame = CurrentFrame();
  if (frame == s.frame) return;
  s.frame = frame;
  // Goes backwards so that an erase does not shift entries still to be visited. Both vectors lose
  // the same index, as they must stay aligned.
  for (size_t i = s.touches.size(); i-- > 0;) {
    const TouchPhase phase = s.touches[i].phase;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
      s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
      s.touchChangedAt.erase(s.touchChangedAt.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      s.touches[i].phase = TouchPhase::Stationary;
      s.touches[i].deltaPosition = Vector2::zero();
    }
  }
  s.scroll = Vector2::zero();
  s.typed.clear();
}

int FindTouch(const State& s, int fingerId) {
  for (size_t i = 0; i < s.touches.size(); ++i)
    if (s.touches[i].fingerId == fingerId) return static_cast<int>(i);
  return -1;
}

bool Ended(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// What a mouse button change would do in this frame.
enum class Outcome { Apply, Drop, Wait };

// Lets a button change once per frame, so polling code can see both edges. A press and a release
// fed before frame 5 give a press in 5; the release finds downFrame equal to 5, waits, and applies
// in 6. Repeated presses, releases of a button not held and unknown buttons are dropped.
Outcome ButtonChange(const State& s, int button, bool down) {
  if (button < 0 || button >= static_cast<int>(s.buttons.size())) return Outcome::Drop;
  const Button& b = s.buttons[static_cast<size_t>(button)];
  if (down) {
    if (b.held) return Outcome::Drop;
    return b.upFrame == s.frame ? Outcome::Wait : Outcome::Apply;
  }
  if (!b.held) return Outcome::Drop;
  return b.downFrame == s.frame ? Outcome::Wait : Outcome::Apply;
}

void SetButton(State& s, int button, bool down) {
  Button& b = s.buttons[static_cast<size_t>(button)];
  b.held = down;
  (down ? b.downFrame : b.upFrame) = s.frame;
}

// Adds to the delta, so moves from x 10 to 14 and on to 20 in one frame report 10. Roll() zeroes
// it for the next frame.
void Touched(State& s, size_t index, Vector2 position) {
  Touch& t = s.touches[index];
  t.deltaPosition += position - t.position;
  t.position = position;
  const double now = Time::unscaledTimeAsDouble();
  t.deltaTime = static_cast<float>(now - s.touchChangedAt[index]);
  s.touchChangedAt[index] = now;
}

// Applies one fed event to this frame; false when it has to wait for the next one.
bool ApplyOne(State& s, const Fed& e) {
  switch (e.kind) {
    case FedKind::TouchDown: {
      const int i = FindTouch(s, e.id);
      if (i >= 0) return !Ended(s.touches[static_cast<size_t>(i)].phase);  // held: dropped; ended now: waits
      const bool drivesMouse = s.simulateMouse && s.primaryFinger < 0;
      if (drivesMouse) {
        const Outcome o = ButtonChange(s, 0, true);
        // Has to return before anything is changed, because the whole event is tried again in the
        // next frame.
        if (o == Outcome::Wait) return false;
        // Not applied when button 0 is already held by a real mouse. The finger still becomes
        // primary, and lifting it releases the button if it is held then.
        if (o == Outcome::Apply) SetButton(s, 0, true);
        s.primaryFinger = e.id;
        s.mousePosition = e.position;
      }
      Touch t;
      t.fingerId = e.id;
      t.position = e.position;
      t.phase = TouchPhase::Began;
      s.touches.push_back(t);
      s.touchChangedAt.push_back(Time::unscaledTimeAsDouble());
      return true;
    }
    case FedKind::TouchMove: {
      const int i = FindTouch(s, e.id);
      if (i < 0) return true;
      Touch& t = s.touches[static_cast<size_t>(i)];
      // Waits one frame and is then dropped, since Roll() has removed the touch by the time it is
      // tried again.
      if (Ended(t.phase)) return false;
      Touched(s, static_cast<size_t>(i), e.position);
      // A move in the touch's first frame must not hide Began; it shows in the position and delta
      // alone.
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
      if (e.id == s.primaryFinger) s.mousePosition = e.position;
      return true;
    }
    case FedKind::TouchUp:
    case FedKind::TouchCancel: {
      const int i = FindTouch(s, e.id);
      if (i < 0) return true;
      Touch& t = s.touches[static_cast<size_t>(i)];
      if (Ended(t.phase)) return true;
      // A touch lives for at least two frames: one that began in frame 5 ends in 6 at the
      // earliest.
      if (t.phase == TouchPhase::Began) return false;
      const bool primary = e.id == s.primaryFinger;
      if (primary) {
        const Outcome o = ButtonChange(s, 0, false);
        if (o == Outcome::Wait) return false;
        if (o == Outcome::Apply) SetButton(s, 0, false);
        s.primaryFinger = -1;
      }
      if (e.kind == FedKind::TouchUp) {
        Touched(s, static_cast<size_t>(i), e.position);
        if (primary) s.mousePosition = e.position;
        t.phase = TouchPhase::Ended;
      } else {
        // Keeps the last known position, because a cancel is fed without one.
        t.phase = TouchPhase::Canceled;
      }
      return true;
    }
    case FedKind::MouseMove:
      s.mousePresent = true;
      s.mousePosition = e.position;
      return true;
    case FedKind::MouseDown:
    case FedKind::MouseUp: {
      const bool down = e.kind == FedKind::MouseDown;
      const Outcome o = ButtonChange(s, e.id, down);
      if (o == Outcome::Wait) return false;
      s.mousePresent = true;
      if (o == Outcome::Apply) SetButton(s, e.id, down);
      return true;
    }
    case FedKind::Scroll:
      s.mousePresent = true;
      s.scroll += e.position;
      return true;
    case FedKind::Text:
      s.typed += e.text;
      return true;
  }
  return true;
}

// Stops at the first event that has to wait and leaves queue_head on it. Skipping ahead would
// break the order: a second press could overtake the release before it.
void Drain(State& s) {
  while (s.queue_head < s.queue.size()) {
    if (!ApplyOne(s, s.queue[s.queue_head])) return;
    ++s.queue_head;
  }
  s.queue.clear();
  s.queue_head = 0;
}

// Every read: a new frame first rolls over and takes what waited.
State& Synced() {
  State& s = S();
  const int64_t before = s.frame;
  const uint64_t runBefore = s.runId;
  Roll(s);
  // Drains only on a new frame or run, so events fed after a frame's first read stay queued until
  // the next frame or Apply().
  if (s.frame != before || s.runId != runBefore) Drain(s);
  return s;
}

void Queue(Fed e) {
  State& s = S();
  Engine* engine = Engine::Current();
  // Rolls over to a new run before storing the event; otherwise the first read would reset the
  // state and lose it.
  if (engine && engine->RunId() != s.runId) Roll(s);
  s.queue.push_back(std::move(e));
}

}  // namespace

int Input::touchCount() { return static_cast<int>(Synced().touches.size()); }

Touch Input::GetTouch(int index) {
  const State& s = Synced();
  if (index < 0 || index >= static_cast<int>(s.touches.size())) return Touch{};
  return s.touches[static_cast<size_t>(index)];
}

std::span<const Touch> Input::touches() { return Synced().touches; }

bool Input::mousePresent() { return Synced().mousePresent; }
Vector3 Input::mousePosition() { return Vector3(Synced().mousePosition); }
Vector2 Input::mouseScrollDelta() { return Synced().scroll; }

bool Input::GetMouseButton(int button) {
  const State& s = Synced();
  return button >= 0 && button < 3 && s.buttons[static_cast<size_t>(button)].held;
}

bool Input::GetMouseButtonDown(int button) {
  const State& s = Synced();
  return button >= 0 && button < 3 && s.buttons[static_cast<size_t>(button)].downFrame == s.frame;
}

bool Input::GetMouseButtonUp(int button) {
  const State& s = Synced();
  return button >= 0 && button < 3 && s.buttons[static_cast<size_t>(button)].upFrame == s.frame;
}

bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
// Takes effect for touches that go down later. A finger already driving the mouse goes on doing so
// until it ends.
void Input::SetSimulateMouseWithTouches(bool simulate) { S().simulateMouse = simulate; }

const std::string& Input::inputString() { return Synced().typed; }

void Input::ResetInputState() {
  State& s = S();
  const bool simulate = s.simulateMouse;
  const uint64_t runId = s.runId;
  s = State{};
  s.runId = runId;
  s.simulateMouse = simulate;
  // Marks the current frame as already rolled; with -1 the next read would count as a new frame
  // and drain events fed after the reset.
  s.frame = CurrentFrame();
}

void InputFeed::TouchDown(int fingerId, Vector2 position) { Queue({FedKind::TouchDown, fingerId, position, {}}); }
void InputFeed::TouchMove(int fingerId, Vector2 position) { Queue({FedKind::TouchMove, fingerId, position, {}}); }
void InputFeed::TouchUp(int fingerId, Vector2 position) { Queue({FedKind::TouchUp, fingerId, position, {}}); }
void InputFeed::TouchCancel(int fingerId) { Queue({FedKind::TouchCancel, fingerId, {}, {}}); }
void InputFeed::MouseMove(Vector2 position) { Queue({FedKind::MouseMove, 0, position, {}}); }
void InputFeed::MouseButton(int button, bool down) {
  Queue({down ? FedKind::MouseDown : FedKind::MouseUp, button, {}, {}});
}
void InputFeed::MouseScroll(Vector2 delta) { Queue({FedKind::Scroll, 0, delta, {}}); }
void InputFeed::Text(std::string_view utf8) { Queue({FedKind::Text, 0, {}, std::string(utf8)}); }

// Synced() may have drained already in this frame. The second pass takes what was fed since, and a
// waiting event just waits again.
void InputFeed::Apply() { Drain(Synced()); }

bool InputFeed::HasPending() {
  // Reads the state without Synced(), so that asking does not itself apply the events.
  const State& s = S();
  return s.queue_head < s.queue.size();
}

}  // namespace tovak::engine
