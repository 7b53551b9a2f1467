/*
 * Turns the parsed options into a display and, for a window, a sound output. ChooseDisplay decides
 * from its arguments alone, so it can be tested without a desktop; OpenDisplay gives it the
 * environment's answer and carries out the choice. OpenSound then takes the display that was
 * really opened, so a window that fell back to headless gets no sound.
 */
#include "app/display_setup.h"

#include <cstdlib>
#include <string>

#include "engine/audio/sdl_mixer_output.h"
#include "engine/core/debug.h"
#include "engine/render/screenshot_display.h"
#include "engine/render/window_display.h"

namespace tovak::app {

DisplayKind ChooseDisplay(const Options& options, bool desktopPresent) {
  // Tested before the display option, so a screenshot wins even over an explicit window.
  // OpenDisplay may dereference options.screenshot only because this kind implies it is set.
  if (options.screenshot) return DisplayKind::Screenshot;
  switch (options.display) {
    case Options::Display::Window: return DisplayKind::Window;
    case Options::Display::Auto: return desktopPresent ? DisplayKind::Window : DisplayKind::Headless;
    case Options::Display::Headless: break;
  }
  return DisplayKind::Headless;
}

bool DesktopPresent() {
  // An empty value counts as unset: with DISPLAY="" the loop still goes on to WAYLAND_DISPLAY.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

std::unique_ptr<engine::render::IDisplay> OpenDisplay(const Options& options) {
  using namespace engine::render;
  switch (ChooseDisplay(options, DesktopPresent())) {
    case DisplayKind::Headless: return std::make_unique<HeadlessDisplay>();
    case DisplayKind::Screenshot: return std::make_unique<ScreenshotDisplay>(*options.screenshot);
    case DisplayKind::Window: break;
  }
  WindowSettings settings;
  settings.title = "Tovak - " + options.app;
  std::string error;
  if (std::unique_ptr<WindowDisplay> window = WindowDisplay::Open(settings, error)) return window;
  // Looks at the option, not the chosen kind, since Auto on a desktop also arrives here as Window.
  if (options.display == Options::Display::Window) {
    engine::Debug::LogError("tovak: no window: " + error);
    return nullptr;
  }
  engine::Debug::LogWarning("tovak: no window (" + error + "), running headless");
  return std::make_unique<HeadlessDisplay>();
}

std::unique_ptr<engine::IAudioOutput> OpenSound(const engine::render::IDisplay& display) {
  if (!dynamic_cast<const engine::render::WindowDisplay*>(&display)) return nullptr;
  std::string error;
  std::unique_ptr<engine::SdlMixerOutput> sound = engine::SdlMixerOutput::Open("", error);
  if (!sound) engine::Debug::LogWarning("tovak: no sound (" + error + ")");
  return sound;
}

}  // namespace tovak::app
