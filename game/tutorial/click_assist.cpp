/*
 * Builds the pointer arguments for the assist's hand, choosing its side from where the target
 * stands on the screen.
 */
#include "game/tutorial/click_assist.h"

#include "engine/core/application.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

PointerArgs BaseClickAssist::GetPointerArgs() const {
  const engine::RectTransform* target = GetHintTarget();
  const engine::Vector2 screen = target ? RectTransformUtils::GetScreenPosition(target) : engine::Vector2{};
  // On a screen 1080 wide, x 539 gives RightPointerAngle and x 540 LeftPointerAngle.
  const float angle = screen.x < static_cast<float>(engine::Screen::width()) / 2 ? RightPointerAngle() : LeftPointerAngle();
  return PointerArgs(TutorialPointerType::Hand, {0, 0}, angle, PointerRadiusOffset(), true, ArrowPointerColor::Blue);
}

}  // namespace tovak::game
