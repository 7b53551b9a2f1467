#pragma once
// RenderTexture: a picture that code draws into at run time, width x height pixels of straight RGBA
// (rows from the bottom, as rect space runs), shown by a RawImage. What a pixel shows is its colour
// times, when one is set, the pixel of `picture()` at that place (a texture by name, drawn by the
// renderer at the target's size): Clear fills a plain colour; DrawPicture puts a picture in at full
// strength; EraseEllipse takes away the alpha under a soft-edged ellipse. version() counts the changes
// so a renderer knows when to upload again. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace tovak::engine {

class RenderTexture {
 public:
  // The largest side a target may have.
  static constexpr int kMaxSide = 4096;

  // A target of the given size (each side clamped to 1..kMaxSide), transparent.
  RenderTexture(int width, int height);

  // Unique for the process: a renderer's caches key on it, never on the address.
  uint64_t id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t version() const { return version_; }
  const TexturePtr& picture() const { return picture_; }
  // RGBA, 4 bytes a pixel, rows from the bottom.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Every pixel `color`; forgets the picture.
  void Clear(Color color);
  // Shows `picture` over the whole target: every pixel opaque white over it (null: plain white).
  void DrawPicture(TexturePtr picture);
  // Multiplies the alpha of each pixel by how far it lies outside the ellipse inscribed in `area` (in
  // fractions of the target, lower-left origin; parts outside the target are ignored): 0 inside the inner
  // `hardness` of the radius, rising to 1 at the edge. True when any pixel changed.
  bool EraseEllipse(const Rect& area, float hardness = 0.8f);

  Color GetPixel(int x, int y) const;  // clear outside the target
  // The mean alpha of all pixels, 0 to 1.
  float MeanAlpha() const;

 private:
  uint64_t id_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  TexturePtr picture_;
  uint64_t version_ = 1;
};

}  // namespace tovak::engine
