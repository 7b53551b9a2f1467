#pragma once
// Where the screen stands on an output of another size: scaled by one factor to fit it whole, and centred,
// with bars on the two sides it does not fill (a landscape window shows the portrait screen between bars
// left and right, a short one between bars above and below). Output pixels have their origin at the upper
// left, screen points at the lower left.

#include <algorithm>

#include "engine/core/math.h"

namespace tovak::engine::render {

struct Letterbox {
  float scale = 1;
  float left = 0, top = 0;  // the screen's upper-left corner on the output
  float screenHeight = 0;

  static Letterbox Fit(float outputWidth, float outputHeight, float screenWidth, float screenHeight) {
    Letterbox box;
    box.screenHeight = screenHeight;
    if (screenWidth <= 0 || screenHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return box;
    box.scale = std::min(outputWidth / screenWidth, outputHeight / screenHeight);
    box.left = (outputWidth - screenWidth * box.scale) / 2;
    box.top = (outputHeight - screenHeight * box.scale) / 2;
    return box;
  }

  // A screen point on the output, and back.
  Vector2 ToOutput(Vector2 screen) const { return {left + screen.x * scale, top + (screenHeight - screen.y) * scale}; }
  Vector2 ToScreen(Vector2 output) const { return {(output.x - left) / scale, screenHeight - (output.y - top) / scale}; }
};

}  // namespace tovak::engine::render
