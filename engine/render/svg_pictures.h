#pragma once
// The vector pictures of the game: SVG files read once per run with librsvg and rasterised on demand at
// any size, so a picture is drawn sharp at the size it has on the output. Needs no display and no SDL
// video; the headless display never calls it. Any thread: one picture is drawn at a time.
//
// A picture's SVG is laid out in the units of the rect it is drawn in: one with a viewBox is fitted into
// that rect (circles, icons, flags); one without (width and height "100%") spans it, so its corner radii
// and strokes stay the same in rect units on every rect (rounded buttons, panels, plates).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tovak::engine::render {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct RasterPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class SvgPictures {
 public:
  // Reads `file` (once per path and run) and draws it into width x height pixels for a rect of
  // unitsWide x unitsHigh units. False, with the reason in `error`, when the file cannot be read or drawn.
  static bool Rasterise(const std::filesystem::path& file, int width, int height, float unitsWide, float unitsHigh,
                        RasterPicture& out, std::string& error);
  // Forgets every document read (their memory goes back).
  static void Clear();
};

}  // namespace tovak::engine::render
