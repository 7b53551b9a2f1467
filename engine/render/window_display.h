#pragma once
// The display for people: an SDL window with an SDL renderer (accelerated with the display's refresh
// when there is one, else SDL's software renderer) that shows the engine's picture every frame.
//
// The window's size in pixels is the screen's size: the window opens at the screen's size from the device
// facts, fitted into the desktop (keeping its shape), sets Screen to what it got (a window wider than high
// is a landscape screen), and every resize sets it again, so the canvas scalers follow at the next canvas
// update. Mouse, touch and typed text become the
// engine's input (sdl_input.h); closing the window ends the run; while it is open the clipboard is the
// desktop's. Main thread only; one window at a time.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/display.h"

struct SDL_Renderer;
struct SDL_Window;

namespace tovak::engine::render {

class ScenePainter;
class SdlInput;
class SdlSession;

struct WindowSettings {
  std::string title = "Tovak";
  std::string videoDriver;  // SDL's video driver ("dummy" in tests); empty: SDL's choice
  bool softwareRenderer = false;
  // Present() waits for the display's refresh, or paces itself to 60 frames a second without one.
  bool paceFrames = true;
  // The window's size in window coordinates; 0: the screen's size fitted into the desktop.
  int width = 0;
  int height = 0;
  Color background = Color::black();
};

class WindowDisplay final : public IDisplay {
 public:
  // Null, with the reason in `error`, when SDL cannot open a window (no display, no driver).
  static std::unique_ptr<WindowDisplay> Open(const WindowSettings& settings, std::string& error);
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  bool PumpEvents() override;
  void Present() override;

  SDL_Window* SdlWindow() const { return window_; }
  SDL_Renderer* SdlRenderer() const { return renderer_; }

 private:
  class SdlClipboard;
  explicit WindowDisplay(const WindowSettings& settings);
  void ReadSize();

  WindowSettings settings_;
  std::unique_ptr<SdlSession> session_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  uint64_t last_present_ms_ = 0;
  std::unique_ptr<ScenePainter> painter_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<SdlClipboard> clipboard_;
};

}  // namespace tovak::engine::render
