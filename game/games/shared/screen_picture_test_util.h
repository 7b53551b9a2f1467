#pragma once
// For the games' screenshot tests: how many pixels of an off-screen drawing inside a component's rect
// are near a colour.

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_test_util.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game::games_test {

inline int CountInside(const engine::render::testing::Picture& shot, const engine::Component* component,
                       engine::render::testing::Rgba colour, int tolerance) {
  const std::array<engine::Vector3, 4> corners = component->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const int x0 = std::max(0, static_cast<int>(corners[0].x)), x1 = std::min(shot.width, static_cast<int>(corners[2].x));
  const int y0 = std::max(0, static_cast<int>(corners[0].y)), y1 = std::min(shot.height, static_cast<int>(corners[2].y));
  int found = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) found += engine::render::testing::Near(shot.At(x, y), colour, tolerance);
  return found;
}

// The same for each of `colours`, in their order.
inline std::vector<int> CountEachInside(const engine::render::testing::Picture& shot, const engine::Component* component,
                                        const std::vector<engine::render::testing::Rgba>& colours, int tolerance) {
  std::vector<int> found;
  for (const engine::render::testing::Rgba& colour : colours) found.push_back(CountInside(shot, component, colour, tolerance));
  return found;
}

}  // namespace tovak::game::games_test
