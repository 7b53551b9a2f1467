#pragma once
// Pictures for the drawing's tests: a PNG read into RGBA bytes, pixels addressed in screen pixels from the
// lower left, and a comparison with a per-channel tolerance; the test pictures as the resource root, and
// seeded draws for frames of random changes. For tests only.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/render/offscreen_picture.h"
#include "engine/resources/resources.h"

namespace tovak::engine::render::testing {

inline const std::filesystem::path kTestData = std::filesystem::path(TOVAK_SOURCE_DIR) / "engine/render/testdata";

// engine/render/testdata as the resource root for the scope's life.
struct PictureRoot {
  std::filesystem::path saved = Resources::Root();
  PictureRoot() { Resources::SetRoot(kTestData); }
  ~PictureRoot() { Resources::SetRoot(saved); }
};

// Seeded draws for the frames' changes.
struct Draws {
  std::mt19937 random;
  int Pick(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }
  float Unit() { return static_cast<float>(random() % 1000) / 1000.0f; }
};

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom

  // The pixel at (x, y) pixels from the lower left.
  Rgba At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

inline Picture FromSurface(SDL_Surface* surface) {
  Picture p;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!converted) return p;
  p.width = converted->w;
  p.height = converted->h;
  p.rgba.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  for (int row = 0; row < p.height; ++row) {
    const auto* line = static_cast<const uint8_t*>(converted->pixels) + static_cast<ptrdiff_t>(row) * converted->pitch;
    std::copy(line, line + p.width * 4, p.rgba.begin() + static_cast<ptrdiff_t>(row) * p.width * 4);
  }
  SDL_FreeSurface(converted);
  return p;
}

// The running engine's picture drawn off-screen at width x height; an empty picture when SDL cannot make one.
inline Picture DrawOffscreen(int width, int height) {
  std::string error;
  std::unique_ptr<OffscreenPicture> picture = OffscreenPicture::Create(width, height, error);
  if (!picture) return {};
  picture->Draw();
  return FromSurface(picture->Surface());
}

inline std::optional<Picture> ReadPng(const std::filesystem::path& file) {
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (!surface) return std::nullopt;
  Picture p = FromSurface(surface);
  SDL_FreeSurface(surface);
  return p;
}

// How two pictures of one size differ: the pixels with a channel off by more than the tolerance, and the
// largest difference of any channel.
struct Difference {
  size_t pixelsBeyond = 0;
  int largest = 0;
};

inline Difference Compare(const Picture& a, const Picture& b, int tolerance) {
  Difference d;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]}));
    d.largest = std::max(d.largest, worst);
    if (worst > tolerance) ++d.pixelsBeyond;
  }
  return d;
}

inline bool Near(Rgba actual, Rgba expected, int tolerance) {
  return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
         std::abs(actual.b - expected.b) <= tolerance;
}

}  // namespace tovak::engine::render::testing
