#pragma once
// The pixel sizes pictures are made at (vector pictures and text runs). Something that grows or shrinks
// frame by frame (a popup's punch, a glow scaling in) would need a new picture every frame: sizes are exact
// up to 16 pixels and above that go by steps of at most an eighth, rounded up, the picture of the step
// above drawn a little smaller.

namespace tovak::engine::render {

// The size at or above `wanted` (at least 1) that a picture is made at.
constexpr long SteppedPixels(long wanted) {
  long step = 1;
  while (step * 16 <= wanted) step *= 2;
  return (wanted + step - 1) / step * step;
}

}  // namespace tovak::engine::render
