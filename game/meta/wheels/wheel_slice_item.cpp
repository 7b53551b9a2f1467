/*
 * Lays out one sector of a wheel and keeps the parts it has handed to shared parents in step with
 * it. SetArgs turns the slice, moves its parts out and sets selection and fill; the enable,
 * disable and destroy hooks then pass the slice's own state on to those parts, since the hierarchy
 * no longer does.
 */
#include "game/meta/wheels/wheel_slice_item.h"

#include "engine/core/game_object.h"
#include "game/foundation/text/string_utils.h"

namespace tovak::game {
namespace {

void SetLocalZ(engine::Transform* transform, float degrees) { transform->SetLocalEulerAngles({0, 0, degrees}); }

// A shared part that left the slice for a shared parent.
engine::GameObject* MovedOut(engine::Component* part, const engine::Transform* slice) {
  if (!part) return nullptr;
  // Walks up the ancestors: a part still below the slice gives null, because destroying the slice
  // takes it along.
  for (engine::Transform* up = part->transform()->parent(); up; up = up->parent())
    if (up == slice) return nullptr;
  return part->gameObject();
}

}  // namespace

void FortuneWheelItem::Awake() {
  TovakBehaviour::Awake();
  SliceImage();
}

// Looks the image up once and keeps it; null when the object carries none, which callers check.
engine::Image* FortuneWheelItem::SliceImage() {
  // NOTE: a view laid out while hidden has not been created yet, so the image is also looked up here.
  if (!image_) image_ = gameObject()->GetComponent<engine::Image>();
  return image_.get();
}

void FortuneWheelItem::SetArgs(const FortuneWheelItemModel& item, engine::Color color, float angle, int32_t index,
                               const engine::SpritePtr& splitterSprite, bool isSelected,
                               engine::Transform* rewardIconParent, engine::Transform* blackFilterParent,
                               engine::Transform* splitterParent, float fillAmount) {
  // Negative z is clockwise: with 45-degree slices, index 2 turns to -90.
  const float sliceTurn = -(angle * static_cast<float>(index));
  transform()->SetLocalPosition({0, 0, 0});
  SetLocalZ(transform(), sliceTurn);
  engine::Image* splitter = splitterImage.get();
  if (splitter) splitter->SetSprite(splitterSprite);
  if (engine::Text* text = valueText.get()) text->text = StringUtils::ToDotNumber(item.Reward.Value());
  if (engine::Image* image = SliceImage()) image->color = item.Color.value_or(color);

  engine::Transform* pivot = valueItemsPivot.get();
  engine::Transform* icon = rewardIcon.get();
  // Back under the pivot first, so that on a repeated call the default position below is again
  // measured from the pivot and not from the shared parent.
  if (icon && pivot) icon->SetParent(pivot, false);
  // Half a slice further clockwise is the centre line: -22.5 for a 45-degree slice.
  if (pivot) SetLocalZ(pivot, angle * -0.5f);

  if (splitter) {
    if (splitterParent) splitter->transform()->SetParent(splitterParent, true);
    // Outside the slice the part no longer inherits its turn, so it gets the same angle itself.
    SetLocalZ(splitter->transform(), sliceTurn);
  }
  SetIsSelected(isSelected);
  if (icon) {
    icon->SetLocalPosition({rewardIconDefaultPos.x, rewardIconDefaultPos.y, 0});
    // Keeps the world pose, so the icon stays on the centre line it was just placed on.
    if (rewardIconParent) icon->SetParent(rewardIconParent, true);
  }
  if (engine::Image* filter = blackFilter.get()) {
    if (blackFilterParent) filter->transform()->SetParent(blackFilterParent, true);
    SetLocalZ(filter->transform(), sliceTurn);
  }
  transform()->SetAsFirstSibling();
  SetFillAmount(fillAmount);
}

void FortuneWheelItem::SetIsSelected(bool isSelected) {
  if (engine::Image* filter = blackFilter.get()) filter->gameObject()->SetActive(!isSelected);
}

void FortuneWheelItem::SetFillAmount(float fillAmount) {
  if (engine::Image* image = SliceImage()) image->SetFillAmount(fillAmount);
  if (engine::Image* filter = blackFilter.get()) filter->SetFillAmount(fillAmount);
}

void FortuneWheelItem::SetSharedPartsActive(bool active) {
  if (engine::Image* splitter = splitterImage.get()) splitter->gameObject()->SetActive(active);
  if (engine::Transform* icon = rewardIcon.get()) icon->gameObject()->SetActive(active);
}

void FortuneWheelItem::OnEnable() {
  TovakBehaviour::OnEnable();
  SetSharedPartsActive(true);
}

void FortuneWheelItem::OnDisable() {
  // Deactivating the slice does not reach parts under other parents.
  SetSharedPartsActive(false);
  // NOTE: the filter lives under a shared parent too; a hidden slice must not leave its dimming behind.
  SetIsSelected(true);
  TovakBehaviour::OnDisable();
}

void FortuneWheelItem::OnDestroy() {
  for (engine::Component* part : {static_cast<engine::Component*>(splitterImage.get()),
                                  static_cast<engine::Component*>(rewardIcon.get()),
                                  static_cast<engine::Component*>(blackFilter.get())})
    if (engine::GameObject* moved = MovedOut(part, transform())) engine::Object::Destroy(moved);
  TovakBehaviour::OnDestroy();
}

}  // namespace tovak::game
