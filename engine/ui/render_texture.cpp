/*
 * Keeps a block of RGBA bytes on the CPU that is filled, covered by a picture or erased in soft
 * ellipses. The picture is held only by reference and never copied into the bytes: DrawPicture
 * makes the pixels opaque white so that later erasing cuts into the picture through their alpha.
 * Changes raise version_, while id_ stays fixed for the life of the target.
 */
#include "engine/ui/render_texture.h"

#include <algorithm>
#include <cmath>

namespace tovak::engine {
namespace {

uint8_t ToByte(float v) {
  // Written as a negated test so that NaN also becomes 0. In range, the value is rounded: 0.5 *
  // 255 = 127.5 gives 128.
  if (!(v > 0)) return 0;
  return v >= 1 ? 255 : static_cast<uint8_t>(std::lround(v * 255.0f));
}

uint64_t NextId() {
  static uint64_t next = 1;  // main thread only
  return next++;
}

}  // namespace

// The buffer is sized from the clamped members, not the arguments, so width_ and height_ must stay
// declared before pixels_.
RenderTexture::RenderTexture(int width, int height)
    : id_(NextId()),
      width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

void RenderTexture::Clear(Color color) {
  const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
  picture_.reset();
  ++version_;
}

void RenderTexture::DrawPicture(TexturePtr picture) {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{255});
  picture_ = std::move(picture);
  ++version_;
}

bool RenderTexture::EraseEllipse(const Rect& area, float hardness) {
  if (!(area.width > 0) || !(area.height > 0)) return false;
  // The cap below 1 keeps the division by 1 - hardness further down from dividing by zero. A
  // hardness that is not finite counts as 0.
  hardness = std::clamp(std::isfinite(hardness) ? hardness : 0.0f, 0.0f, 0.999f);
  const float cx = area.center().x * static_cast<float>(width_), cy = area.center().y * static_cast<float>(height_);
  const float rx = area.width * static_cast<float>(width_) / 2, ry = area.height * static_cast<float>(height_) / 2;
  // A NaN position, or a scaling that overflows to infinity, leaves the target as it was.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return false;
  // The ellipse's box is cut to the target. An area wholly outside gives an empty range: on a
  // 40-wide target, x 2 and width 0.5 give x0 = 80 and x1 = 39, and the loop never runs.
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx))), x1 = std::min(width_ - 1, static_cast<int>(std::ceil(cx + rx)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry))), y1 = std::min(height_ - 1, static_cast<int>(std::ceil(cy + ry)));
  bool changed = false;
  for (int y = y0; y <= y1; ++y) {
    // The half samples the pixel's centre. Dividing by the radius makes the distance 1 on the edge
    // in both directions, whatever the ellipse's shape.
    const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
    for (int x = x0; x <= x1; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d >= 1) continue;
      // The share of alpha that stays: with hardness 0.8, a pixel at distance 0.9 keeps about
      // half, so 255 becomes 127.
      const float keep = d <= hardness ? 0.0f : (d - hardness) / (1 - hardness);
      uint8_t& alpha = pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4 + 3];
      // Rounding down lets repeated passes bring a soft pixel to 0 at last; rounding to nearest
      // could leave it stuck at a low alpha.
      const auto next = static_cast<uint8_t>(std::min<float>(alpha, std::floor(static_cast<float>(alpha) * keep)));
      if (next != alpha) {
        alpha = next;
        changed = true;
      }
    }
  }
  // One step per call, and none when nothing changed, which spares a renderer a needless upload.
  if (changed) ++version_;
  return changed;
}

Color RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

float RenderTexture::MeanAlpha() const {
  uint64_t sum = 0;
  for (size_t i = 3; i < pixels_.size(); i += 4) sum += pixels_[i];
  // The constructor allows no side below 1, so the pixel count is never zero.
  return static_cast<float>(static_cast<double>(sum) / (255.0 * static_cast<double>(pixels_.size() / 4)));
}

}  // namespace tovak::engine
