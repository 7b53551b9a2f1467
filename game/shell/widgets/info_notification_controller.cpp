/*
 * Builds a notification bar and moves it between a shown and a hidden position. Show and Hide both
 * go through SlideTo, which drops the rect's running tween before starting the next, so the latest
 * call decides where the bar goes. A timed Show also starts a routine that ends in Hide, and the
 * object is deactivated when the slide out completes.
 */
#include "game/shell/widgets/info_notification_controller.h"

#include <cmath>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"

namespace tovak::game {
namespace {

constexpr int kDefaultSortingOrder = 100;  // above the menus

// Uses one point as both anchors and as the pivot, so the size is absolute and a position is the
// offset from that point of the parent. With {0, 0.5f} and {32, 0}, the left edge sits 32 units
// inside the parent's left edge.
engine::RectTransform* MakeRect(engine::GameObject* object, engine::Vector2 anchor, engine::Vector2 size) {
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(anchor);
  rect->SetSizeDelta(size);
  return rect;
}

}  // namespace

InfoNotificationController* InfoNotificationController::BuildDefault(engine::GameObject* parent) {
  // NOTE: a root canvas's rect is driven to the screen, so the bar sits under its canvas, not on it.
  engine::GameObject* layer = engine::GameObject::Create("NotificationCanvas", parent);
  layer->AddComponent<engine::RectTransform>();
  auto* canvas = layer->AddComponent<engine::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(kDefaultSortingOrder);

  engine::GameObject* bar = engine::GameObject::Create("InfoNotification", layer);
  engine::RectTransform* rect = MakeRect(bar, {0.5f, 1}, {960, 160});
  bar->AddComponent<engine::Image>()->color = engine::Color{0.1f, 0.1f, 0.1f, 0.9f};

  auto* view = bar->AddComponent<InfoNotificationController>();
  // The pivot is the top edge, so -40 leaves a 40 unit gap below the screen's top. At 200 the 160
  // unit tall bar has its bottom edge 40 units above the screen.
  view->showPos = {0, -40};
  view->hidePos = {0, 200};
  // Starting at the hidden position makes the first Show slide in from off screen.
  rect->SetAnchoredPosition(view->hidePos);

  engine::GameObject* iconObject = engine::GameObject::Create("Icon", bar);
  MakeRect(iconObject, {0, 0.5f}, {96, 96})->SetAnchoredPosition({32, 0});
  view->icon = iconObject->AddComponent<engine::Image>();

  engine::GameObject* textObject = engine::GameObject::Create("Text", bar);
  MakeRect(textObject, {0, 0.5f}, {760, 140})->SetAnchoredPosition({150, 0});
  auto* text = textObject->AddComponent<engine::Text>();
  text->fontSize = 36;
  text->alignment = engine::TextAnchor::MiddleLeft;
  view->notificationText = text;

  engine::GameObject* buttonObject = engine::GameObject::Create("ActionButton", bar);
  MakeRect(buttonObject, {1, 0.5f}, {200, 100})->SetAnchoredPosition({-24, 0});
  buttonObject->AddComponent<engine::Image>();
  view->actionButton = buttonObject->AddComponent<engine::Button>();
  engine::GameObject* labelObject = engine::GameObject::Create("Label", buttonObject);
  MakeRect(labelObject, {0.5f, 0.5f}, {200, 100});
  view->actionButtonText = labelObject->AddComponent<engine::Text>();
  buttonObject->SetActive(false);

  bar->SetActive(false);
  return view;
}

engine::RectTransform* InfoNotificationController::rectTransform() {
  if (!rect_transform_) rect_transform_ = gameObject()->GetComponent<engine::RectTransform>();
  return rect_transform_.get();
}

void InfoNotificationController::Show(const std::string& text, const engine::SpritePtr& infoIcon, float autoHideTime,
                                      const std::optional<SnackBarCallToActionArgs>& /*args*/) {
  gameObject()->SetActive(true);
  if (notificationText) notificationText->text = text;
  if (icon) icon->SetSprite(infoIcon);
  if (actionButton) actionButton->gameObject()->SetActive(false);
  SlideTo(showPos, kSlideSeconds, nullptr);
  if (autoHideTime <= 0) return;
  // Ends the countdown of an earlier timed Show, which would otherwise hide this notification too
  // soon.
  StopRoutine(routine_);
  routine_ = StartRoutine([this, autoHideTime](engine::CancellationToken token) { return AutoHide(autoHideTime, token); });
}

engine::Task<void> InfoNotificationController::AutoHide(float seconds, engine::CancellationToken token) {
  // The countdown starts together with the slide in, so the 0.5 s slide counts towards it; 2.5 s
  // becomes 2500 ms.
  auto wait = engine::Delay(static_cast<int>(std::lround(seconds * 1000)), engine::DelayType::DeltaTime, token);
  co_await wait;
  Hide(nullptr, kSlideSeconds);
}

void InfoNotificationController::Hide(std::function<void()> onHide, float hideDuration) {
  engine::Ref<InfoNotificationController> self(this);
  SlideTo(hidePos, hideDuration, [self, onHide = std::move(onHide)] {
    // Deactivation comes before the callback, so an onHide that calls Show again leaves the bar
    // active. The reference is tested because the object may be gone by then, and onHide runs
    // either way.
    if (self) self->gameObject()->SetActive(false);
    if (onHide) onHide();
  });
}

void InfoNotificationController::SlideTo(engine::Vector2 position, float duration, std::function<void()> onComplete) {
  engine::RectTransform* rect = rectTransform();
  // Without a rect there is nothing to animate; completing at once still lets Hide deactivate the
  // bar and call onHide.
  if (!rect) {
    if (onComplete) onComplete();
    return;
  }
  // Two live tweens would both write the anchored position. Dropping the old one also keeps a Hide
  // overtaken by Show from deactivating the bar.
  engine::tween::Kill(rect);
  engine::Tween slide = engine::tween::AnchoredPositionTo(rect, position, duration);
  if (onComplete) slide.OnComplete(std::move(onComplete));
}

}  // namespace tovak::game
