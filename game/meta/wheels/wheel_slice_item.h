#pragma once
// One slice of a prize wheel: a radially filled image turned to its place, the reward amount, and three
// parts that live under the wheel's shared parents so they draw above every slice: the splitter line at
// the slice's edge, the dimming filter and the reward icon. The shared parts follow the slice's own
// activity (a hidden slice hides its filter too) and are destroyed with it. Main thread only.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/account/wheel_model.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class FortuneWheelItem : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> valueText;             // the reward amount
  engine::Ref<engine::Transform> valueItemsPivot;  // carries the icon along the slice's centre line
  engine::Ref<engine::Image> blackFilter;          // dims the slice while it is not selected
  engine::Ref<engine::Transform> rewardIcon;
  engine::Ref<engine::Image> splitterImage;        // the line at the slice's edge
  engine::Vector2 rewardIconDefaultPos;            // inside the pivot

  // Places slice `index` of `angle` degrees: turned to -(angle x index), coloured (the item's own colour
  // before `color`), showing the amount, its shared parts moved under the given parents, then made the
  // first child of its parent. The parents must outlive the slice.
  void SetArgs(const FortuneWheelItemModel& item, engine::Color color, float angle, int32_t index,
               const engine::SpritePtr& splitterSprite, bool isSelected, engine::Transform* rewardIconParent,
               engine::Transform* blackFilterParent, engine::Transform* splitterParent, float fillAmount);

  // True hides the dimming filter, false shows it.
  void SetIsSelected(bool isSelected);
  // The radial fill of the slice image and of the filter.
  void SetFillAmount(float fillAmount);

  // The slice's own image, on the slice's object.
  engine::Image* SliceImage();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The shared parts go with the slice.
  void OnDestroy() override;

 private:
  void SetSharedPartsActive(bool active);

  engine::Ref<engine::Image> image_;
};

}  // namespace tovak::game
