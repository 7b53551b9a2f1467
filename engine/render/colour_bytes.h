#pragma once
// Colours as the renderer takes them: each channel from 0..1 to a byte, rounded half away from zero.

#include <SDL_pixels.h>

#include "engine/core/math.h"
#include "engine/render/rounding.h"

namespace tovak::engine::render {

// NaN reads as 0.
inline Uint8 ToByte(float v) {
  if (!(v > 0)) return 0;
  return v >= 1 ? 255 : static_cast<Uint8>(RoundToLong(v * 255.0f));
}

inline SDL_Color ToSdl(Color c, Color tint, float alpha) {
  return {ToByte(c.r * tint.r), ToByte(c.g * tint.g), ToByte(c.b * tint.b), ToByte(c.a * tint.a * alpha)};
}

}  // namespace tovak::engine::render
