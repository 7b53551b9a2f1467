#pragma once
// The display of `--screenshot FILE`: nothing while the frames run; after the last one it draws the
// engine's picture off-screen at the screen's size (offscreen_picture.h) and writes it to the file as a
// PNG. No window and no display are needed. Main thread only.

#include <filesystem>

#include "engine/core/math.h"
#include "engine/render/display.h"

namespace tovak::engine::render {

// Draws the engine's picture off-screen at the screen's size and writes it to `file` as a PNG; false, with
// an error line, when either fails. Main thread, while an engine runs.
bool WriteScreenshot(const std::filesystem::path& file, Color background = Color::black());

class ScreenshotDisplay final : public IDisplay {
 public:
  explicit ScreenshotDisplay(std::filesystem::path file, Color background = Color::black())
      : file_(std::move(file)), background_(background) {}

  bool PumpEvents() override { return true; }
  void Present() override {}
  // Draws and writes the file (WriteScreenshot). Call while the engine runs.
  bool Finish() override { return WriteScreenshot(file_, background_); }

 private:
  std::filesystem::path file_;
  Color background_;
};

}  // namespace tovak::engine::render
