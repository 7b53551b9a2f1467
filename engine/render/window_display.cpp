#include "engine/render/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/application.h"
#include "engine/physics/physics_world.h"
#include "engine/render/clipboard.h"
#include "engine/render/scene_painter.h"
#include "engine/render/sdl_input.h"
#include "engine/render/sdl_session.h"

namespace tovak::engine::render {
namespace {

constexpr uint64_t kPacedFrameMs = 1000 / 60;

// The screen's size scaled down (never up) to fit 90% of the desktop's free area, keeping its shape.
void FitToDesktop(int& width, int& height) {
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return;
  const double scale = std::min({1.0, 0.9 * area.w / width, 0.9 * area.h / height});
  width = std::max(1, static_cast<int>(std::lround(width * scale)));
  height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

}  // namespace

class WindowDisplay::SdlClipboard final : public IClipboardBackend {
 public:
  SdlClipboard() { Clipboard::SetBackend(this); }
  ~SdlClipboard() override { Clipboard::SetBackend(nullptr); }

  std::string GetText() override {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }
  void SetText(std::string_view text) override { SDL_SetClipboardText(std::string(text).c_str()); }
};

WindowDisplay::WindowDisplay(const WindowSettings& settings) : settings_(settings) {}

std::unique_ptr<WindowDisplay> WindowDisplay::Open(const WindowSettings& settings, std::string& error) {
  std::unique_ptr<WindowDisplay> display(new WindowDisplay(settings));
  display->session_ = SdlSession::Open(true, settings.videoDriver, error);
  if (!display->session_) return nullptr;
  // NOTE: without a desktop SDL falls back to its drivers that show nothing; a window nobody can see is
  // only what someone asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (settings.videoDriver.empty() && !(asked && *asked) && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY reaches one)";
    return nullptr;
  }

  int width = settings.width, height = settings.height;
  if (width <= 0 || height <= 0) {
    width = std::max(1, Screen::width());
    height = std::max(1, Screen::height());
    FitToDesktop(width, height);
  }
  display->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!display->window_) {
    error = std::string("SDL cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!settings.softwareRenderer) {
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.paceFrames ? SDL_RENDERER_PRESENTVSYNC : 0);
    display->renderer_ = SDL_CreateRenderer(display->window_, -1, flags);
  }
  if (!display->renderer_) display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!display->renderer_) {
    error = std::string("SDL cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  display->vsync_ = SDL_GetRendererInfo(display->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);

  display->painter_ = std::make_unique<ScenePainter>(display->renderer_);
  // A window draws between the physics steps: a new size of a vector picture that has one (a resize
  // being dragged, a popup scaling in) is rasterised off the frame while an older size stands in.
  display->painter_->SetNewSizesOffFrame(true);
  // The loop paints right after each frame (Tick, then Present).
  display->painter_->SetPaintsAfterFrameEnd(true);
  PhysicsWorld2D::SetKeepsDrawnMotion(true);
  display->input_ = std::make_unique<SdlInput>();
  display->clipboard_ = std::make_unique<SdlClipboard>();
  display->ReadSize();
  return display;
}

WindowDisplay::~WindowDisplay() {
  if (painter_) PhysicsWorld2D::SetKeepsDrawnMotion(false);
  clipboard_.reset();
  painter_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void WindowDisplay::ReadSize() {
  int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &pixelWidth, &pixelHeight);
  // NOTE: the screen keeps its own size whatever the window's: the window shows it letterboxed, and
  // pointer input, --input scripts and screenshots all speak the screen's points.
  input_->SetWindowSize(windowWidth, windowHeight, pixelWidth, pixelHeight);
}

bool WindowDisplay::PumpEvents() {
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event)) {
    switch (input_->Handle(event)) {
      case SdlInput::Outcome::Resized: ReadSize(); break;
      case SdlInput::Outcome::Quit: open = false; break;
      default: break;
    }
  }
  return open;
}

void WindowDisplay::Present() {
  painter_->Draw(settings_.background);
  if (settings_.paceFrames && !vsync_) {
    const uint64_t elapsed = SDL_GetTicks64() - last_present_ms_;
    if (elapsed < kPacedFrameMs) SDL_Delay(static_cast<Uint32>(kPacedFrameMs - elapsed));
  }
  SDL_RenderPresent(renderer_);
  last_present_ms_ = SDL_GetTicks64();
}

}  // namespace tovak::engine::render
