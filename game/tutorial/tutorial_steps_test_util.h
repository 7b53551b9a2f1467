#pragma once
// Test material of the tutorial steps: the app started up to its main menu with the tutorial overlay
// built from the real bubble and pointer templates, a stage rect under the UI canvas (below the overlay)
// for the test's controls, and taps, drags and bus records driven through the engine's input simulator.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input_simulator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_input.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/dialogue_template.h"
#include "game/tutorial/tutorial_pointer_templates.h"
#include "game/tutorial/tutorial_settings.h"
#include "game/tutorial/tutorial_test_util.h"

namespace tovak::game::tutorial_steps_test {

// Every message of the type, in order.
template <class T>
class Recorded {
 public:
  Recorded()
      : subscription_(EventBus::Instance().Get<T>().Subscribe(EventHandler<T>([this](const T& e) { events.push_back(e); }))) {}
  std::vector<T> events;

 private:
  engine::Subscription subscription_;
};

class StepWorld {
 public:
  explicit StepWorld(std::initializer_list<nlohmann::json> tutorialsData = {tutorial_test::Entry(TutorialType::Play, true)})
      : run(TovakApp::Corvane, tutorial_test::StoredPlayer()) {
    RegisterTutorialPointerTemplates();
    RegisterDialogueBubbleTemplate();
    run.server->SetValues(
        {{"leaderboard_model", startup_test::OneLeaderboard()},
         {"tutorials", nlohmann::json{{"tutorials_data", std::vector<nlohmann::json>(tutorialsData)}}.dump()}});
    run.BuildScene([this](ShellScene& built) {
      engine::GameObject* canvas = built.canvas->gameObject();
      // The test's controls draw above the menus and below the overlay.
      stage = CenteredElement(canvas, "Stage", {1080, 1920});
      auto* stageCanvas = stage->gameObject()->AddComponent<engine::Canvas>();
      stageCanvas->SetOverrideSorting(true);
      stageCanvas->SetSortingOrder(kTutorialOverlaySortingOrder - 1);
      stage->gameObject()->AddComponent<engine::GraphicRaycaster>();
      overlay = BuildTutorialOverlay(canvas);
    });
    run.StepUntil([] { return TutorialUtils::IsTutorialsValid() && TutorialUtils::Account(); }, 1000);
  }

  TutorialController& Service() const { return *overlay.controller; }

  // A registered tutorial of the type on its own object on the stage.
  tutorial_test::ListedTutorial* AddTutorial(TutorialType type = TutorialType::Play) {
    engine::GameObject* object = engine::GameObject::Create("Tutorial", stage->gameObject());
    object->AddComponent<engine::RectTransform>();
    object->SetActive(false);
    auto* tutorial = object->AddComponent<tutorial_test::ListedTutorial>();
    tutorial->type = type;
    object->SetActive(true);
    return tutorial;
  }
  // Starts the tutorial with the stage as its UI root.
  bool Start(tutorial_test::ListedTutorial* tutorial) {
    return Service().StartTutorial(TutorialSettings(tutorial->type).SetRoot(stage).Force());
  }

  // A visible picture of 200 x 120 on the stage, centred at `position` from the screen's centre.
  engine::Image* Picture(const std::string& name, engine::Vector2 position) {
    auto* image = CenteredElement(stage->gameObject(), name, {200, 120}, position)->gameObject()->AddComponent<engine::Image>();
    return image;
  }
  engine::Button* MakeButton(const std::string& name, engine::Vector2 position, bool interactable = true) {
    engine::Image* image = Picture(name, position);
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = image;
    button->interactable = interactable;
    return button;
  }

  // A finger tap on the object's centre, played out.
  void Tap(const engine::GameObject& object) { TapAt(engine::ScreenPointOf(object)); }
  void TapAt(engine::Vector2 screenPoint) {
    engine::InputSimulator finger;
    finger.Tap(screenPoint);
    run.StepUntil([&] { return finger.IsIdle(); }, 20);
    run.Step();
  }
  void DragAlong(const std::vector<engine::Vector2>& path) {
    engine::InputSimulator finger;
    finger.DragAlong(path, 2);
    run.StepUntil([&] { return finger.IsIdle(); }, 100);
    run.Step();
  }
  // The screen point of the dim background that no test control covers.
  static engine::Vector2 Background() { return {100, 1800}; }

  startup_test::StartupWorld run;
  engine::RectTransform* stage = nullptr;
  TutorialOverlay overlay;
};

}  // namespace tovak::game::tutorial_steps_test
