#pragma once
// The tutorial overlay of the scene: a stretched rect under the UI canvas with its own canvas drawn above
// the menus (highlights go higher still, to the "Tutorial" sorting layer), holding the full-screen dim
// image with its click relay, the parent rect tutorials may be moved to, the parents of the pooled
// bubbles and pointers, the close button and the tutorial service. The bubble and pointer templates are
// the layouts registered under the paths below (a kind without one has an empty pool).

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/tutorial_controller.h"

namespace tovak::game {

namespace TutorialTemplatePaths {
inline constexpr std::string_view Dialogue = "Tutorial/DialogueBubble";
inline constexpr std::string_view HandPointer = "Tutorial/HandPointer";
inline constexpr std::string_view ArrowPointer = "Tutorial/ArrowPointer";
inline constexpr std::string_view SwipePointer = "Tutorial/SwipePointer";
inline constexpr std::string_view MoveAndClickPointer = "Tutorial/MoveAndClickPointer";
}  // namespace TutorialTemplatePaths

struct TutorialOverlay {
  engine::GameObject* root = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::Image* background = nullptr;
  TutorialBackgroundClickRelay* backgroundClickRelay = nullptr;
  engine::GameObject* closeButton = nullptr;
  engine::RectTransform* tutorialParent = nullptr;
  TutorialController* controller = nullptr;
};

// The overlay's draw order among the menus' canvases (on the default layer).
inline constexpr int kTutorialOverlaySortingOrder = 100;

// Builds the overlay as the last child of `uiCanvas`; its creation hooks (the service registering
// itself) run when the outermost open engine::ConstructionScope closes, or at once. Main thread, once
// per scene, after the menus' canvas exists.
TutorialOverlay BuildTutorialOverlay(engine::GameObject* uiCanvas);

}  // namespace tovak::game
