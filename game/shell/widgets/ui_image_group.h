#pragma once
// UIImageGroup: images switched together by a state number: every image shows the picture of its list
// at that index. Plain data set by the layout; main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace tovak::game {

class UIImageGroup {
 public:
  struct Element {
    engine::Ref<engine::Image> image;
    std::vector<engine::SpritePtr> graphic;  // one per state
  };

  std::vector<Element> elements;

  int32_t State() const { return state_; }
  // The same value again does nothing. std::invalid_argument "State can not smaller then zero ! value : N"
  // below 0; std::out_of_range for an element with no picture at that index (nothing is changed then).
  void SetState(int32_t value);

 private:
  int32_t state_ = -1;
};

}  // namespace tovak::game
