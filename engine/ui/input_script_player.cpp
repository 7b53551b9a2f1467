#include "engine/ui/input_script_player.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/async/awaitables.h"
#include "engine/async/cancellation.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_simulator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_input.h"

namespace tovak::engine {
namespace {

// NOTE: the scheduler's own time waits allow the same slack for a clock read back as a sum.
constexpr double kTimeTolerance = 1e-6;

GameObject* FindActive(GameObject* object, const std::string& name) {
  if (!object->activeInHierarchy() || object->IsDestroyRequested()) return nullptr;
  if (object->name() == name) return object;
  for (int i = 0; i < object->childCount(); ++i)
    if (GameObject* found = FindActive(object->GetChild(i), name)) return found;
  return nullptr;
}

// The first active object of that name, depth first in hierarchy order, the active scene before the
// kept one.
GameObject* FindActiveObject(const std::string& name) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (Scene* scene : {&engine->ActiveScene(), &engine->PersistentScene()})
    for (int i = 0; i < scene->rootCount(); ++i)
      if (GameObject* found = FindActive(scene->GetRoot(i), name)) return found;
  return nullptr;
}

std::string LinePrefix(const InputCommand& command) { return "Input script line " + std::to_string(command.line) + ": "; }

}  // namespace

struct InputScriptPlayer::State {
  InputScript script;
  std::unique_ptr<InputSimulator> finger = std::make_unique<InputSimulator>();
  ScreenshotHook screenshot;
  CancellationTokenSource stop;
  bool finished = false;

  // Where a tap or press goes: its point, or the centre of the named object now; nullopt (logged) when
  // no active object has that name.
  std::optional<Vector2> Target(const InputCommand& command) const {
    if (command.objectName.empty()) return command.points.front();
    GameObject* object = FindActiveObject(command.objectName);
    if (!object) {
      Debug::LogError(LinePrefix(command) + "no active object named \"" + command.objectName + "\"");
      return std::nullopt;
    }
    Canvas::ForceUpdateCanvases();  // layouts changed this frame place the object before it is read
    return ScreenPointOf(*object);
  }

  void TakeScreenshot(const InputCommand& command) const {
    const std::string file = command.file.string();
    if (!screenshot) {
      Debug::LogWarning(LinePrefix(command) + "no renderer runs, so no screenshot can be taken ('" + file + "')");
      return;
    }
    bool taken = false;
    try {
      taken = screenshot(command.file);
    } catch (const std::exception& e) {
      Debug::LogError(LinePrefix(command) + "the screenshot '" + file + "' failed: " + e.what());
      return;
    }
    if (!taken) Debug::LogError(LinePrefix(command) + "the screenshot '" + file + "' could not be taken");
  }

  // Starts what a command does with the pointer, or does all of it when it needs no frames.
  void Begin(const InputCommand& command) const {
    using Kind = InputCommand::Kind;
    switch (command.kind) {
      case Kind::Tap:
        if (const std::optional<Vector2> at = Target(command)) finger->Tap(*at);
        break;
      case Kind::Press:
        if (const std::optional<Vector2> at = Target(command)) finger->Press(*at);
        break;
      case Kind::Release:
        finger->Release();
        break;
      case Kind::Drag:
        finger->DragAlong(command.points, command.frames);
        break;
      case Kind::Screenshot:
        TakeScreenshot(command);
        break;
      case Kind::WaitFrames:
      case Kind::WaitSeconds:
        break;  // the player waits itself
    }
  }
};

InputScriptPlayer::InputScriptPlayer(InputScript script) : state_(std::make_shared<State>()) {
  state_->script = std::move(script);
}

InputScriptPlayer::~InputScriptPlayer() {
  state_->stop.Cancel();
  state_->finger.reset();  // no queued pointer step runs after this
}

void InputScriptPlayer::SetScreenshotHook(ScreenshotHook hook) { state_->screenshot = std::move(hook); }

void InputScriptPlayer::Start() {
  if (playing_.Valid()) return;
  playing_ = Play(state_);
  playing_.Forget();
}

bool InputScriptPlayer::IsFinished() const { return state_->finished; }

Task<void> InputScriptPlayer::Play(std::shared_ptr<State> state) {
  using Kind = InputCommand::Kind;
  const CancellationToken token = state->stop.Token();
  auto first = NextFrame(token);
  co_await first;
  for (const InputCommand& command : state->script.commands) {
    state->Begin(command);
    if (command.kind == Kind::WaitFrames) {
      for (int i = 0; i < command.frames; ++i) {
        auto next = NextFrame(token);
        co_await next;
      }
    } else if (command.kind == Kind::WaitSeconds && command.seconds > 0) {
      const double due = Time::unscaledTimeAsDouble() + command.seconds - kTimeTolerance;
      auto later = WaitUntil([due] { return Time::unscaledTimeAsDouble() >= due; }, token);
      co_await later;
    }
    State* s = state.get();
    auto idle = WaitUntil([s] { return !s->finger || s->finger->IsIdle(); }, token);
    co_await idle;
  }
  state->finished = true;
  Debug::Log("Input script: finished");
}

}  // namespace tovak::engine
