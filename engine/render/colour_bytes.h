#pragma once
// Colours as the renderer takes them: each channel from 0..1 to a byte, rounded half away from zero.

#include <SDL_pixels.h>

#include "engine/core/math.h"

namespace tovak::engine::render {

// NaN reads as 0. Rounds as lround does, without a library call: the float product plus a half is exact
// in double, so truncating the sum rounds the product.
inline Uint8 ToByte(float v) {
  if (!(v > 0)) return 0;
  return v >= 1 ? 255 : static_cast<Uint8>(static_cast<double>(v * 255.0f) + 0.5);
}

inline SDL_Color ToSdl(Color c, Color tint, float alpha) {
  return {ToByte(c.r * tint.r), ToByte(c.g * tint.g), ToByte(c.b * tint.b), ToByte(c.a * tint.a * alpha)};
}

}  // namespace tovak::engine::render
