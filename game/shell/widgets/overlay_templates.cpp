/*
 * Builds the fallback tooltip and floating popup in code. Each function returns a prefab made from
 * a builder that creates the object tree under a given parent, points the component's fields at
 * the children and returns the component. The images and texts switch off raycastTarget so that
 * the overlays do not catch pointer input meant for what lies beneath.
 */
#include "game/shell/widgets/overlay_templates.h"

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tovak::game {

namespace {

constexpr engine::Color kTooltipColor{0.1f, 0.1f, 0.14f, 0.92f};

// Sets the size delta alone; a child that stretches, such as the tooltip's message, changes its
// anchors afterwards.
engine::RectTransform* Rect(engine::GameObject* go, engine::Vector2 size) {
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  return rect;
}

engine::Text* CentredText(engine::GameObject* go, float fontSize) {
  auto* text = go->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  return text;
}

}  // namespace

engine::Prefab<Tooltip> DefaultTooltipTemplate() {
  return engine::Prefab<Tooltip>::Make("Tooltip", [](engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create("Tooltip", parent);
    // The root has no size of its own. Box and arrow are siblings under it, so either can be
    // placed without moving the other.
    Rect(go, {0, 0});
    auto* tooltip = go->AddComponent<Tooltip>();

    engine::GameObject* box = engine::GameObject::Create("Box", go);
    tooltip->boxRect = Rect(box, {420, 120});
    auto* background = box->AddComponent<engine::Image>();
    background->color = kTooltipColor;
    background->raycastTarget = false;

    engine::GameObject* message = engine::GameObject::Create("Message", box);
    auto* messageRect = Rect(message, {0, 0});
    messageRect->SetAnchorMin({0, 0});
    messageRect->SetAnchorMax({1, 1});
    // With the anchors stretched over the box, the size delta is relative to it: the message
    // measures 420 - 24 = 396 by 120 - 16 = 104.
    messageRect->SetSizeDelta({-24, -16});
    tooltip->messageText = CentredText(message, 30);

    engine::GameObject* arrow = engine::GameObject::Create("Arrow", go);
    tooltip->arrow = Rect(arrow, {36, 36});
    auto* arrowImage = arrow->AddComponent<engine::Image>();
    arrowImage->color = kTooltipColor;
    arrowImage->raycastTarget = false;
    return tooltip;
  });
}

engine::Prefab<FloatingPopupEffectItem> DefaultFloatingPopupTemplate() {
  return engine::Prefab<FloatingPopupEffectItem>::Make("FloatingPopup", [](engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create("FloatingPopup", parent);
    Rect(go, {240, 90});
    auto* item = go->AddComponent<FloatingPopupEffectItem>();

    engine::GameObject* icon = engine::GameObject::Create("Icon", go);
    Rect(icon, {72, 72})->SetAnchoredPosition({-90, 0});
    item->icon = icon->AddComponent<engine::Image>();
    item->icon->raycastTarget = false;

    engine::GameObject* text = engine::GameObject::Create("Amount", go);
    Rect(text, {240, 90});
    item->displayText = CentredText(text, 44);

    engine::GameObject* decorations = engine::GameObject::Create("Decorations", go);
    Rect(decorations, {240, 90});
    // The group sits on the decorations rather than on the root, so its alpha leaves the icon and
    // the amount alone.
    item->canvasGroup = decorations->AddComponent<engine::CanvasGroup>();
    // The loop includes AttractedArcMove, and an entry's index in winObjects equals its effect's
    // numeric value. A kind numbered above AttractedArcMove would get no entry unless this bound
    // moves.
    for (int type = 0; type <= static_cast<int>(EffectType::AttractedArcMove); ++type) {
      engine::GameObject* win =
          engine::GameObject::Create(std::string(EffectTypeName(static_cast<EffectType>(type))), decorations);
      Rect(win, {240, 90});
      // A new popup therefore shows no decoration until one is activated.
      win->SetActive(false);
      item->winObjects.emplace_back(win);
    }
    return item;
  });
}

}  // namespace tovak::game
