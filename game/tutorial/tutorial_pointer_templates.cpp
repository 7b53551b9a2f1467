/*
 * Builds the object trees of the tutorial pointers in code and registers each as a prefab.
 * RegisterTutorialPointerTemplates ties a path to a build function, which makes an inactive root
 * with its pointer component and then hangs the images below it. The paths are the constants
 * BuildTutorialOverlay loads from, so the two sides meet without repeating the strings.
 */
#include "game/tutorial/tutorial_pointer_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/tutorial_arrow_pointer.h"
#include "game/tutorial/tutorial_hand_pointer.h"
#include "game/tutorial/tutorial_move_and_click_pointer.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_swipe_pointer.h"

namespace tovak::game {

namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kPointerColor{1, 1, 1, 0.95f};

engine::RectTransform* CentredRect(GameObject* parent, std::string name, engine::Vector2 size) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  // Leaves the anchors at the rect's defaults. The pointers rely on centred anchors, because
  // BaseTutorialPointer::Place writes a position in the parent's local space as the anchored
  // position.
  rect->SetSizeDelta(size);
  return rect;
}

engine::Image* PointerImage(GameObject* parent, std::string name) {
  auto* image = CentredRect(parent, std::move(name), {80, 80})->gameObject()->AddComponent<engine::Image>();
  image->color = kPointerColor;
  image->raycastTarget = false;
  return image;
}

// The pointer's root object, inactive until its pool hands it out.
template <class T>
T* PointerRoot(GameObject* parent, std::string name) {
  // The root is switched off before T is added, so the component begins on an inactive object.
  GameObject* root = CentredRect(parent, std::move(name), {80, 80})->gameObject();
  root->SetActive(false);
  return root->AddComponent<T>();
}

// Callers name T explicitly: it cannot be deduced from a lambda, but once it is given, a lambda
// without captures converts to the plain function pointer.
template <class T>
void Register(const std::string& path, std::string name, T* (*build)(GameObject*)) {
  engine::Resources::RegisterPrefab(path, engine::Prefab<T>::Make(std::move(name), build));
}

// T needs members named rightHandImage and leftHandImage; the two hand pointers declare them
// separately and share no base that has them.
template <class T>
T* HandPointer(GameObject* parent, std::string name) {
  auto* pointer = PointerRoot<T>(parent, std::move(name));
  pointer->rightHandImage = PointerImage(pointer->gameObject(), "RightHand");
  pointer->leftHandImage = PointerImage(pointer->gameObject(), "LeftHand");
  // One hand is visible from the start; HandImages::Configure picks the side again at each Show.
  pointer->leftHandImage->gameObject()->SetActive(false);
  return pointer;
}

}  // namespace

void RegisterTutorialPointerTemplates() {
  Register<TutorialHandPointer>(std::string(TutorialTemplatePaths::HandPointer), "HandPointer", [](GameObject* parent) {
    return HandPointer<TutorialHandPointer>(parent, "HandPointer");
  });
  Register<TutorialMoveAndClickPointer>(std::string(TutorialTemplatePaths::MoveAndClickPointer), "MoveAndClickPointer", [](GameObject* parent) {
    return HandPointer<TutorialMoveAndClickPointer>(parent, "MoveAndClickPointer");
  });
  Register<TutorialArrowPointer>(std::string(TutorialTemplatePaths::ArrowPointer), "ArrowPointer", [](GameObject* parent) {
    auto* pointer = PointerRoot<TutorialArrowPointer>(parent, "ArrowPointer");
    pointer->image = PointerImage(pointer->gameObject(), "Arrow");
    return pointer;
  });
  Register<TutorialSwipePointer>(std::string(TutorialTemplatePaths::SwipePointer), "SwipePointer", [](GameObject* parent) {
    auto* pointer = PointerRoot<TutorialSwipePointer>(parent, "SwipePointer");
    pointer->handImage = PointerImage(pointer->gameObject(), "Hand");
    return pointer;
  });
}

}  // namespace tovak::game
