#pragma once
// InfoNotificationController: the snack bar that shows one in-game notification. It slides its rect
// between an on-screen and an off-screen anchored position (0.5 s in, the hide's duration out) on scaled
// game time and deactivates itself once out. The action button is hidden for every notification.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace tovak::game {

enum class ButtonColor : int32_t { Red = 0, Green = 1, Blue = 2, Gray = 3 };

// A call to action offered beside a notification's text.
struct SnackBarCallToActionArgs {
  std::string CallToActionText;
  std::function<void()> Action;
  ButtonColor ButtonColorType = ButtonColor::Green;
};

class InfoNotificationController final : public engine::Behaviour {
 public:
  static constexpr float kSlideSeconds = 0.5f;

  // ---- layout data
  engine::Vector2 showPos;
  engine::Vector2 hidePos;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> notificationText;
  engine::Ref<engine::Button> actionButton;
  engine::Ref<engine::Text> actionButtonText;
  std::vector<engine::SpritePtr> actionButtonStyles;  // by ButtonColor

  // The snack bar the game uses when the scene sets none: a top-centred bar on a canvas of its own under
  // `parent`, off screen and inactive.
  static InfoNotificationController* BuildDefault(engine::GameObject* parent);

  // Its own rect, looked up once.
  engine::RectTransform* rectTransform();

  // Activates it with the text and icon and slides it in; with autoHideTime > 0 it hides itself that many
  // seconds later.
  void Show(const std::string& text, const engine::SpritePtr& infoIcon, float autoHideTime = 0,
            const std::optional<SnackBarCallToActionArgs>& args = std::nullopt);
  // Slides it out, then deactivates it and runs onHide (when given). A slide under way is dropped
  // without completing, its onHide with it.
  void Hide(std::function<void()> onHide, float hideDuration);

 private:
  void SlideTo(engine::Vector2 position, float duration, std::function<void()> onComplete);
  engine::Task<void> AutoHide(float seconds, engine::CancellationToken token);

  engine::Ref<engine::RectTransform> rect_transform_;
  engine::RoutineHandle routine_ = 0;
};

}  // namespace tovak::game
