#pragma once
// Test scaffolding for the configured animations: a world of 1/8 s frames (so frame times add up
// exactly), rects to animate and animation components set up as a layout would, before their creation
// hooks run. For tests only.

#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/animations/rect_animations.h"

namespace tovak::game::testing {

inline constexpr double kFrameMs = 125;

struct AnimationWorld {
  engine::testing::World world{kFrameMs};

  engine::RectTransform* Rect(const std::string& name, engine::Vector2 at = {}, engine::GameObject* parent = nullptr) {
    auto* rect = world.Create(name, parent)->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(at);
    return rect;
  }

  // An animation of kind A on `owner`'s object; a rect animation targets `owner`. `setup` runs before
  // the component's creation and enable hooks, as the layout's values do.
  template <class A>
  A* Add(engine::RectTransform* owner, std::function<void(A&)> setup = {}) {
    engine::ConstructionScope scope;
    auto* animation = owner->gameObject()->AddComponent<A>();
    if constexpr (std::is_base_of_v<BaseRectAnimation, A>) animation->targetRect = owner;
    animation->duration = 1;
    if (setup) setup(*animation);
    return animation;
  }
};

}  // namespace tovak::game::testing
