/*
 * Builds the tutorial overlay's object tree in one pass and wires the tutorial controller to it.
 * The root gets its canvas and raycaster first, then the background, the parent rects and the
 * close button as children. The controller comes last, because it takes pointers to all of these.
 * The pointer and bubble templates are loaded from the resource registry during the build, so they
 * have to be registered by then.
 */
#include "game/tutorial/tutorial_overlay.h"

#include "engine/core/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/widgets/touch_expected_item.h"

namespace tovak::game {
namespace {

// Black with zero alpha: the background starts without a visible tint.
constexpr engine::Color kDimColor{0, 0, 0, 0};
constexpr engine::Vector2 kCloseButtonSize{120, 120};

engine::RectTransform* StretchedRect(const char* name, engine::GameObject* parent) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  RectTransformUtils::Stretch(rect);
  return rect;
}

}  // namespace

TutorialOverlay BuildTutorialOverlay(engine::GameObject* uiCanvas) {
  // Holds back the creation hooks while the tree is built. Without it the controller's hooks could
  // run at AddComponent, before its templates and parents are assigned below.
  engine::ConstructionScope scope;
  TutorialOverlay overlay;
  engine::RectTransform* rootRect = StretchedRect("TutorialOverlay", uiCanvas);
  overlay.root = rootRect->gameObject();
  overlay.canvas = overlay.root->AddComponent<engine::Canvas>();
  // A nested canvas follows its parent's sorting unless it overrides it, so the order set next
  // depends on this flag.
  overlay.canvas->SetOverrideSorting(true);
  overlay.canvas->SetSortingOrder(kTutorialOverlaySortingOrder);
  overlay.root->AddComponent<engine::GraphicRaycaster>();

  engine::GameObject* background = StretchedRect("Background", overlay.root)->gameObject();
  overlay.background = background->AddComponent<engine::Image>();
  overlay.background->color = kDimColor;
  overlay.backgroundClickRelay = background->AddComponent<TutorialBackgroundClickRelay>();
  // The background and the close button both start switched off, so an idle overlay neither shows
  // them nor takes clicks through them.
  background->SetActive(false);

  overlay.tutorialParent = StretchedRect("TutorialParent", overlay.root);
  engine::RectTransform* dialogueParent = StretchedRect("DialogueParent", overlay.root);
  engine::RectTransform* pointerParent = StretchedRect("PointerParent", overlay.root);

  overlay.closeButton = engine::GameObject::Create("CloseButton", overlay.root);
  auto* closeRect = overlay.closeButton->AddComponent<engine::RectTransform>();
  // Both anchors and the pivot sit at (1, 1), which pins the button's top right corner to the
  // overlay's. As the anchors coincide, the size delta is the button's real size, 120 x 120.
  closeRect->SetAnchorMin({1, 1});
  closeRect->SetAnchorMax({1, 1});
  closeRect->SetPivot({1, 1});
  closeRect->SetSizeDelta(kCloseButtonSize);
  overlay.closeButton->AddComponent<engine::Image>();
  overlay.closeButton->AddComponent<engine::Button>();
  overlay.closeButton->SetActive(false);

  // The click assist's guard, switched on while its hand shows.
  auto* touchGuard = overlay.root->AddComponent<TouchExpectedItem>();
  touchGuard->SetEnabled(false);

  TutorialController* controller = overlay.root->AddComponent<TutorialController>();
  controller->dialogueTemplate = engine::Resources::LoadPrefab<DialogueController>(TutorialTemplatePaths::Dialogue);
  controller->handPointerTemplate = engine::Resources::LoadPrefab<TutorialHandPointer>(TutorialTemplatePaths::HandPointer);
  controller->arrowPointerTemplate = engine::Resources::LoadPrefab<TutorialArrowPointer>(TutorialTemplatePaths::ArrowPointer);
  controller->swipePointerTemplate = engine::Resources::LoadPrefab<TutorialSwipePointer>(TutorialTemplatePaths::SwipePointer);
  controller->moveAndClickPointerTemplate =
      engine::Resources::LoadPrefab<TutorialMoveAndClickPointer>(TutorialTemplatePaths::MoveAndClickPointer);
  controller->dialogueParent = dialogueParent;
  controller->pointerParent = pointerParent;
  controller->backgroundClickRelay = overlay.backgroundClickRelay;
  controller->background = overlay.background;
  controller->closeButton = overlay.closeButton;
  controller->tutorialParentRect = overlay.tutorialParent;
  controller->touchGuard = touchGuard;
  overlay.controller = controller;
  return overlay;
}

}  // namespace tovak::game
