#pragma once
// Whether a placed position may be given to the renderer.
// NOTE: SDL turns positions into integers without checks; a point that is not finite, or far beyond any
// screen, would be undefined there, so geometry with one is not drawn.

#include <cmath>

#include <SDL_render.h>

namespace tovak::engine::render {

inline constexpr float kFarBeyondAnyScreen = 1e6f;

inline bool OnAnyScreen(SDL_FPoint p) {
  return std::fabs(p.x) < kFarBeyondAnyScreen && std::fabs(p.y) < kFarBeyondAnyScreen;
}

inline bool QuadOnAnyScreen(const SDL_Vertex (&quad)[4]) {
  return OnAnyScreen(quad[0].position) && OnAnyScreen(quad[1].position) && OnAnyScreen(quad[2].position) &&
         OnAnyScreen(quad[3].position);
}

}  // namespace tovak::engine::render
