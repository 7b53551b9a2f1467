/*
 * Builds the speech bubble in code and registers that builder as the prefab for the dialogue
 * template path. Bubble creates the root, adds one hidden shape for each pair of side and type,
 * and then the single text that DialogueController moves between the shapes. The finished object
 * is inactive, so whoever takes one has to activate it.
 */
#include "game/tutorial/dialogue_template.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/tutorial_overlay.h"

namespace tovak::game {

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr engine::Color kBubbleColor{1, 1, 1, 1};
constexpr engine::Color kTextColor{0.12f, 0.12f, 0.16f, 1};
constexpr Vector2 kStandardSize{620, 200};
constexpr Vector2 kLongSize{760, 320};

engine::RectTransform* Rect(GameObject* parent, std::string name, Vector2 size) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  return rect;
}

DialogueBubbleVariant Shape(GameObject* bubble, DialogueBubbleSide side, DialogueBubbleType type) {
  // The content is 60 narrower and 50 lower than the shape: 560 x 150 for a standard one, 700 x
  // 270 for a long one.
  const Vector2 size = type == DialogueBubbleType::Long ? kLongSize : kStandardSize;
  // The shape leans towards its side of the screen.
  const float lean = side == DialogueBubbleSide::Left ? 0.0f : side == DialogueBubbleSide::Right ? 1.0f : 0.5f;
  engine::RectTransform* root = Rect(bubble, "Shape", size);
  // The pivot is the point that stays put when the size differs, so a long left shape gets its
  // extra 140 of width on the right, and a long right shape on the left.
  root->SetPivot({lean, 0.5f});
  root->gameObject()->AddComponent<engine::Image>()->color = kBubbleColor;
  engine::RectTransform* content = Rect(root->gameObject(), "Content", size - Vector2(60, 50));
  root->gameObject()->SetActive(false);
  return {side, type, root->gameObject(), content};
}

DialogueController* Bubble(GameObject* parent) {
  GameObject* object = Rect(parent, "DialogueBubble", kStandardSize)->gameObject();
  auto* bubble = object->AddComponent<DialogueController>();
  for (const auto side : {DialogueBubbleSide::Left, DialogueBubbleSide::Mid, DialogueBubbleSide::Right})
    for (const auto type : {DialogueBubbleType::Standard, DialogueBubbleType::Long})
      bubble->dialogueBubbleVariants.push_back(Shape(object, side, type));
  // Parent and size are provisional: Activate moves the text into the shown shape's content and
  // stretches it to fill that.
  auto* text = Rect(object, "Text", kStandardSize)->gameObject()->AddComponent<engine::Text>();
  text->fontSize = 34;
  text->color = kTextColor;
  text->raycastTarget = false;
  bubble->dialogueText = text;
  // The bubble itself takes the tap that advances it.
  auto* hit = object->AddComponent<engine::Image>();
  // Invisible, yet still a raycast target, while the text above lets pointers through.
  hit->color = engine::Color::clear();
  object->SetActive(false);
  return bubble;
}

}  // namespace

void RegisterDialogueBubbleTemplate() {
  engine::Resources::RegisterPrefab(std::string(TutorialTemplatePaths::Dialogue), engine::Prefab<DialogueController>::Make("DialogueBubble", Bubble));
}

}  // namespace tovak::game
