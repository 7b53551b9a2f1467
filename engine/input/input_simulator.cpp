/*
 * Plays a queue of pointer and text steps into InputFeed, one step for each action posted to the
 * scheduler. The public methods only append steps and call Schedule; RunNext later takes the front
 * step, runs it and calls Schedule for the next. At most one action is posted at a time for a
 * given engine run. The queue lives in a shared Script that posted actions hold weakly, so
 * destroying the simulator ends the playback.
 */
#include "engine/input/input_simulator.h"

#include <deque>
#include <stdexcept>

#include "engine/async/scheduler.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace tovak::engine {

// Keeps two views of the pointer. The end fields change when a step is queued and describe the
// state after the whole queue; `position` and `pressed` change when a step runs. New steps must be
// planned from the end fields, since earlier ones may still be waiting.
struct InputSimulator::Script {
  enum class Kind { Press, Move, Release, Scroll, Type, Wait };
  struct Step {
    Kind kind;
    Vector2 position;
    Vector2 delta;
    std::string text;
  };

  Device device;
  int fingerId;
  std::deque<Step> steps;
  bool scheduled = false;
  uint64_t scheduledRun = 0;  // the engine run whose scheduler holds the posted step
  // Where the script leaves the pointer once every queued step has run (what the next step starts from).
  Vector2 endPosition;
  bool endPressed = false;
  // Where the pointer is now.
  Vector2 position;
  bool pressed = false;

  void Run(const Step& step) {
    const bool touch = device == Device::Touch;
    switch (step.kind) {
      case Kind::Press:
        position = step.position;
        pressed = true;
        if (touch) {
          InputFeed::TouchDown(fingerId, position);
        } else {
          // The move comes first so that the button goes down at the new point, not at the old
          // one.
          InputFeed::MouseMove(position);
          InputFeed::MouseButton(0, true);
        }
        break;
      case Kind::Move:
        position = step.position;
        if (touch) InputFeed::TouchMove(fingerId, position);
        else InputFeed::MouseMove(position);
        break;
      // `position` already equals the step's own position here, because whatever queues a move or
      // a press sets endPosition to the same point.
      case Kind::Release:
        pressed = false;
        if (touch) InputFeed::TouchUp(fingerId, position);
        else InputFeed::MouseButton(0, false);
        break;
      case Kind::Scroll:
        position = step.position;
        InputFeed::MouseMove(position);
        InputFeed::MouseScroll(step.delta);
        break;
      case Kind::Type:
        InputFeed::Text(step.text);
        break;
      case Kind::Wait:
        break;
    }
    InputFeed::Apply();
  }
};

void InputSimulator::RunNext(const std::weak_ptr<Script>& weak) {
  std::shared_ptr<Script> script = weak.lock();
  if (!script) return;
  // Cleared before the call to Schedule below, which would otherwise take this step for one still
  // posted and stop the queue.
  script->scheduled = false;
  if (script->steps.empty()) return;
  Script::Step step = std::move(script->steps.front());
  script->steps.pop_front();
  script->Run(step);
  Schedule(script);
}

// Callers append their step before calling this, so when it throws for want of a scheduler the
// step stays queued.
void InputSimulator::Schedule(const std::shared_ptr<Script>& script) {
  Engine* engine = Engine::Current();
  const uint64_t run = engine ? engine->RunId() : 0;
  // A step posted to an engine that has gone since will never run: post it again.
  if ((script->scheduled && script->scheduledRun == run) || script->steps.empty()) return;
  Scheduler* scheduler = Scheduler::Current();
  if (!scheduler) throw std::logic_error("No scheduler is running");
  script->scheduled = true;
  script->scheduledRun = run;
  // A shared_ptr in the posted action would keep the script playing after its simulator is gone.
  std::weak_ptr<Script> weak = script;
  scheduler->Post([weak] { RunNext(weak); });
}

InputSimulator::InputSimulator(Device device, int fingerId) : script_(std::make_shared<Script>()) {
  script_->device = device;
  script_->fingerId = fingerId;
}

InputSimulator::~InputSimulator() = default;

// Takes two steps, or three when the pointer is still held at the end of the queue, as Press then
// queues a release first.
void InputSimulator::Tap(Vector2 at) {
  Press(at);
  Release();
}

void InputSimulator::Press(Vector2 at) {
  if (script_->endPressed) Release();
  script_->steps.push_back({Script::Kind::Press, at, {}, {}});
  script_->endPosition = at;
  script_->endPressed = true;
  Schedule(script_);
}

void InputSimulator::MoveTo(Vector2 to, int frames) {
  if (frames < 1) frames = 1;
  const Vector2 from = script_->endPosition;
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    // The last step uses `to` itself, so rounding cannot leave the pointer beside its target. From
    // (0,0) to (100,0) in 2 frames gives (50,0) and (100,0); the start is not repeated.
    const Vector2 p = i == frames ? to : from + (to - from) * t;
    script_->steps.push_back({Script::Kind::Move, p, {}, {}});
  }
  script_->endPosition = to;
  Schedule(script_);
}

void InputSimulator::Release() {
  if (!script_->endPressed) return;
  script_->steps.push_back({Script::Kind::Release, script_->endPosition, {}, {}});
  script_->endPressed = false;
  Schedule(script_);
}

// Queues one press, framesPerSegment moves for each further point, and one release: three points
// at 2 frames make 1 + 4 + 1 = 6 steps.
void InputSimulator::DragAlong(const std::vector<Vector2>& path, int framesPerSegment) {
  if (path.empty()) return;
  if (path.size() == 1) {
    Tap(path.front());
    return;
  }
  Press(path.front());
  for (size_t i = 1; i < path.size(); ++i) MoveTo(path[i], framesPerSegment);
  Release();
}

void InputSimulator::Scroll(Vector2 at, Vector2 delta) {
  // Returns before anything is queued, so for a finger the call does not use up a frame either.
  if (script_->device != Device::Mouse) return;
  script_->steps.push_back({Script::Kind::Scroll, at, delta, {}});
  script_->endPosition = at;
  Schedule(script_);
}

void InputSimulator::Type(std::string_view utf8) {
  // The text is copied because the step runs in a later frame, when the caller's view may no
  // longer be valid.
  script_->steps.push_back({Script::Kind::Type, {}, {}, std::string(utf8)});
  Schedule(script_);
}

void InputSimulator::Wait(int frames) {
  for (int i = 0; i < frames; ++i) script_->steps.push_back({Script::Kind::Wait, {}, {}, {}});
  Schedule(script_);
}

// Turns true in the frame that runs the last step, so after a tap the release is still visible to
// that frame's readers.
bool InputSimulator::IsIdle() const { return script_->steps.empty(); }
Vector2 InputSimulator::position() const { return script_->position; }
bool InputSimulator::IsPressed() const { return script_->pressed; }

}  // namespace tovak::engine
