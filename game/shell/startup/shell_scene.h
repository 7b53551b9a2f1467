#pragma once
// The scene the app starts in, as its layout holds it: an event system; a screen-space canvas with its
// scaler and raycaster, a full-screen background and the main menu placed on it as a scene menu (built
// from its template, hidden); the feedback service with an entry for every feedback id; the tooltip
// manager; the achievement service with the shipped achievements; the menu service over the canvas,
// showing `initialMenu` first; then the application root. The menu service is made before the root, so
// it is registered when the root starts it.

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/foundation/events/menu_type.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/startup/game_manager.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

class AchievementService;
class FeedbackManager;
class TooltipManager;

struct ShellScene {
  engine::Canvas* canvas = nullptr;
  engine::CanvasScaler* scaler = nullptr;
  engine::Image* background = nullptr;
  BaseMainMenuWithoutType* mainMenu = nullptr;  // none when no main menu template is registered
  FeedbackManager* feedbackManager = nullptr;
  TooltipManager* tooltipManager = nullptr;
  AchievementService* achievementService = nullptr;
  MenuManager* menuManager = nullptr;
  GameManager* gameManager = nullptr;
};

// The main menu's and the initial menu's templates must be registered first. The creation hooks run
// when the outermost open engine::ConstructionScope closes (at once when none is open), so a caller may
// set scene data inside a scope of its own first. Main thread, once per scene.
ShellScene BuildShellScene(MenuType initialMenu = MenuType::Boot);

}  // namespace tovak::game
