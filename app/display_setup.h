#pragma once
// The display the app's frame loop draws to, as the options choose it.

#include <memory>

#include "app/options.h"
#include "engine/audio/audio_output.h"
#include "engine/render/display.h"

namespace tovak::app {

enum class DisplayKind { Headless, Window, Screenshot };

// --screenshot: the off-screen screenshot; --window: a window; --headless: none; Auto: a window when
// `desktopPresent`, else none.
DisplayKind ChooseDisplay(const Options& options, bool desktopPresent);
// $DISPLAY or $WAYLAND_DISPLAY is set and not empty.
bool DesktopPresent();

// Opens the chosen display; a window sets the screen's size to its own, so call it after the device facts
// are set and before the first frame. Null, with an error line, when the asked-for window cannot be opened;
// a window chosen only because a desktop is present falls back to none with a warning. Main thread.
std::unique_ptr<engine::render::IDisplay> OpenDisplay(const Options& options);

// The window's sound, played through SDL_mixer: only for a window display (headless and screenshot runs
// stay silent and only record), and none, with a warning, when the desktop has no sound device. Install
// it with engine::AudioOutput::Set and destroy it before the display. Main thread.
std::unique_ptr<engine::IAudioOutput> OpenSound(const engine::render::IDisplay& display);

}  // namespace tovak::app
