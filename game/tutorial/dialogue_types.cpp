/*
 * Maps an anchor preset to a normalised point on the parent, with x growing from left to right and
 * y from bottom to top, so TopLeft gives (0, 1) and LowerCenter gives (0.5, 0).
 */
#include "game/tutorial/dialogue_types.h"

namespace tovak::game {

std::optional<engine::Vector2> ScreenAnchorPoint(ScreenAnchorPreset preset) {
  switch (preset) {
    case ScreenAnchorPreset::TopLeft: return engine::Vector2{0, 1};
    case ScreenAnchorPreset::TopCenter: return engine::Vector2{0.5f, 1};
    case ScreenAnchorPreset::TopRight: return engine::Vector2{1, 1};
    case ScreenAnchorPreset::MiddleLeft: return engine::Vector2{0, 0.5f};
    case ScreenAnchorPreset::MiddleCenter: return engine::Vector2{0.5f, 0.5f};
    case ScreenAnchorPreset::MiddleRight: return engine::Vector2{1, 0.5f};
    case ScreenAnchorPreset::LowerLeft: return engine::Vector2{0, 0};
    case ScreenAnchorPreset::LowerCenter: return engine::Vector2{0.5f, 0};
    case ScreenAnchorPreset::LowerRight: return engine::Vector2{1, 0};
  }
  // Reached when a number outside the list was cast to the enum.
  return std::nullopt;
}

}  // namespace tovak::game
