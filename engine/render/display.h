#pragma once
// What the app's frame loop draws to: one display per run, made before the loop and kept until after its
// last frame. Per frame the loop calls PumpEvents() before the engine's Tick() (so what a person did counts
// in that frame) and Present() after it; after the last frame, Finish().
//
//   HeadlessDisplay   draws nothing and never touches SDL (tests, CI, --headless)
//   WindowDisplay     an SDL window (window_display.h)
//   ScreenshotDisplay draws off-screen once, after the last frame, into a PNG (screenshot_display.h)
//
// Main thread only.

namespace tovak::engine::render {

class IDisplay {
 public:
  virtual ~IDisplay() = default;

  // Feeds what happened since the last call (pointer and text input, resizes, focus) into the engine.
  // False once the person asked to close the display: the loop then quits.
  virtual bool PumpEvents() = 0;
  // Shows the frame the engine just finished.
  virtual void Present() = 0;
  // After the last frame: completes what the display owes (the screenshot). False when that failed.
  virtual bool Finish() { return true; }
};

class HeadlessDisplay final : public IDisplay {
 public:
  bool PumpEvents() override { return true; }
  void Present() override {}
};

}  // namespace tovak::engine::render
