/*
 * Creates the start scene's objects in code and returns pointers to their main components. Order
 * matters: the canvas comes before what is placed on it or refers to it, and the menu service
 * before the application root. A construction scope spans the whole build, so components can be
 * added first and given their data afterwards. The main menu is the one optional part and stays
 * null without a registered template.
 */
#include "game/shell/startup/shell_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "game/identity/achievement_service.h"
#include "game/shell/startup/shipped_achievements.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/widgets/sound_library.h"
#include "game/shell/widgets/shell_sorting_layers.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

// Portrait units for the canvas scaler: sizes in the menu layouts are fractions of a 1080 by 1920
// screen, whatever the device's real resolution.
constexpr engine::Vector2 kReferenceResolution{1080, 1920};
constexpr engine::Color kBackgroundColor{0.08f, 0.06f, 0.16f, 1};


}  // namespace

ShellScene BuildShellScene(MenuType initialMenu) {
  // Holds back the creation hooks of everything below. Without it a component's hooks would run
  // inside AddComponent, before fields such as the menu service's initial menu and parent are set.
  engine::ConstructionScope scope;
  RegisterShellSortingLayers();
  ShellScene scene;
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  scene.canvas = canvas->AddComponent<engine::Canvas>();
  scene.scaler = canvas->AddComponent<engine::CanvasScaler>();
  scene.scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scene.scaler->referenceResolution = kReferenceResolution;
  canvas->AddComponent<engine::GraphicRaycaster>();

  engine::GameObject* background = engine::GameObject::Create("Background", canvas);
  RectTransformUtils::Stretch(background->AddComponent<engine::RectTransform>());
  scene.background = background->AddComponent<engine::Image>();
  scene.background->color = kBackgroundColor;
  // The background covers the whole canvas, so as a raycast target it would take touches meant for
  // nothing else.
  scene.background->raycastTarget = false;

  if (auto prefab = engine::Resources::LoadPrefab<BaseMainMenuWithoutType>(MenuManager::TemplatePath(MenuType::Main))) {
    scene.mainMenu = engine::Instantiate(prefab, canvas);
    // Hidden at once, still inside the scope, so the main menu does not appear before the menu
    // service shows it.
    scene.mainMenu->gameObject()->SetActive(false);
  }

  // Sounds and haptics: an entry for every feedback id.
  scene.feedbackManager = engine::GameObject::Create("FeedbackManager")->AddComponent<FeedbackManager>();
  scene.feedbackManager->feedbacks = ShippedFeedbacks();
  // Tooltips stand beside their targets, on the targets' canvases; the pool waits under the manager.
  scene.tooltipManager = engine::GameObject::Create("TooltipManager")->AddComponent<TooltipManager>();
  // The app's achievements count once the platform's game account is signed in.
  scene.achievementService = engine::GameObject::Create("AchievementService")->AddComponent<AchievementService>();
  scene.achievementService->appAchievements = ShippedAchievements();

  engine::GameObject* menus = engine::GameObject::Create("MenuManager");
  scene.menuManager = menus->AddComponent<MenuManager>();
  scene.menuManager->initialMenu = initialMenu;
  scene.menuManager->menuParent = canvas->transform();
  scene.menuManager->canvasScaler = {scene.scaler};
  // The existing instance is handed over as a constant menu, so the service uses the one on the
  // canvas. Without a main menu the list stays empty rather than holding a null entry.
  if (scene.mainMenu) scene.menuManager->constantMenus = {engine::Ref<BaseMenu>(scene.mainMenu)};

  scene.gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  // The root takes the background's object, while the returned scene keeps its image component.
  scene.gameManager->backgroundImage = background;
  return scene;
}

}  // namespace tovak::game
