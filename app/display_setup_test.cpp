#include "app/display_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "app/runner.h"
#include "engine/audio/sdl_mixer_output.h"
#include "engine/core/application.h"
#include "engine/render/render_test_util.h"
#include "engine/render/window_display.h"

namespace tovak::app {
namespace {

TEST(DisplaySetupTest, TheOptionsAndTheDesktopPickTheDisplay) {
  struct Case {
    std::vector<std::string> args;
    bool desktop;
    DisplayKind expected;
  };
  const Case cases[] = {
      {{}, true, DisplayKind::Window},
      {{}, false, DisplayKind::Headless},
      {{"--headless"}, true, DisplayKind::Headless},
      {{"--window"}, false, DisplayKind::Window},
      {{"--screenshot", "a.png", "--frames", "3"}, true, DisplayKind::Screenshot},
      {{"--screenshot", "a.png", "--frames", "3"}, false, DisplayKind::Screenshot},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = ParseOptions(c.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(ChooseDisplay(parsed.options, c.desktop), c.expected) << (c.args.empty() ? "no options" : c.args.front());
  }
  // Options made in code, as tests make them, never open a window.
  EXPECT_EQ(ChooseDisplay(Options{}, true), DisplayKind::Headless);
}

// The app's --screenshot: after the frames, a PNG of the screen's size, with no display at all.
TEST(DisplaySetupTest, TheAppWritesAScreenshotAfterItsFrames) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tovak_screenshot_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const ParseResult parsed = ParseOptions({"--app", "Quenby", "--data-dir", dir.string(), "--frames", "2", "--screenshot",
                                           (dir / "shot.png").string()});
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(tovak::app::Run(parsed.options), 0);
  const auto shot = engine::render::testing::ReadPng(dir / "shot.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, engine::DeviceFacts{}.screenWidth);
  EXPECT_EQ(shot->height, engine::DeviceFacts{}.screenHeight);
  std::filesystem::remove_all(dir);
}

// Where the app draws, an input script's screenshot is drawn off-screen at its step.
TEST(DisplaySetupTest, AnInputScriptTakesItsScreenshotsWhereTheAppDraws) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tovak_script_shot_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "script.txt";
  {
    std::ofstream out(script);
    out << "wait 1\nscreenshot \"" << (dir / "step.png").string() << "\"\n";
  }
  const ParseResult parsed = ParseOptions({"--app", "Quenby", "--data-dir", dir.string(), "--frames", "4", "--screenshot",
                                           (dir / "shot.png").string(), "--input", script.string()});
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(tovak::app::Run(parsed.options), 0);
  EXPECT_TRUE(engine::render::testing::ReadPng(dir / "step.png"));
  std::filesystem::remove_all(dir);
}

// Only a window plays sound; headless and screenshot runs stay silent. SDL's dummy drivers stand in for
// the desktop's display and sound card.
TEST(DisplaySetupTest, OnlyAWindowGetsTheSoundOutput) {
  engine::render::HeadlessDisplay headless;
  EXPECT_EQ(OpenSound(headless), nullptr);
  engine::render::WindowSettings settings;
  settings.videoDriver = "dummy";
  settings.width = 90;
  settings.height = 160;
  std::string error;
  std::unique_ptr<engine::render::WindowDisplay> window = engine::render::WindowDisplay::Open(settings, error);
  ASSERT_TRUE(window) << error;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<engine::IAudioOutput> sound = OpenSound(*window);
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(dynamic_cast<engine::SdlMixerOutput*>(sound.get()), nullptr);
  sound.reset();  // before the window, which ends SDL
}

}  // namespace
}  // namespace tovak::app
