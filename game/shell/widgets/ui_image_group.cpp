/*
 * Checks a new state against every element's picture list before it swaps any override sprite, so
 * a refused state leaves the images and state_ untouched.
 */
#include "game/shell/widgets/ui_image_group.h"

#include <stdexcept>
#include <string>

namespace tovak::game {

void UIImageGroup::SetState(int32_t value) {
  if (value == state_) return;
  if (value < 0) throw std::invalid_argument("State can not smaller then zero ! value : " + std::to_string(value));
  const auto index = static_cast<size_t>(value);
  // Elements without an image are checked too.
  for (const Element& element : elements)
    if (index >= element.graphic.size())
      throw std::out_of_range("An image of the group has no picture for state " + std::to_string(value));
  for (const Element& element : elements)
    if (element.image) element.image->SetOverrideSprite(element.graphic[index]);
  state_ = value;
}

}  // namespace tovak::game
