#include "engine/render/window_display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/render/clipboard.h"
#include "engine/render/render_test_util.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::ImageElement;
using engine::testing::UiScene;

// A 200 x 100 window on SDL's dummy driver (no display) with two buttons side by side.
struct TwoButtons {
  UiScene ui{200, 100};
  std::unique_ptr<WindowDisplay> display;
  Button* left = nullptr;
  Button* right = nullptr;
  int leftClicks = 0, rightClicks = 0;
  SubscriptionSet subscriptions;

  TwoButtons() {
    Input::ResetInputState();
    WindowSettings settings;
    settings.videoDriver = "dummy";
    settings.softwareRenderer = true;
    settings.paceFrames = false;
    settings.width = 200;
    settings.height = 100;
    std::string error;
    display = WindowDisplay::Open(settings, error);
    EXPECT_TRUE(display) << error;
    left = AddButton("Left", {10, 10, 80, 80}, {0.8f, 0.2f, 0.2f, 1}, leftClicks);
    right = AddButton("Right", {110, 10, 80, 80}, {0.2f, 0.2f, 0.8f, 1}, rightClicks);
    ui.world.Step();
  }
  ~TwoButtons() { Input::ResetInputState(); }

  Button* AddButton(const std::string& name, Rect r, Color color, int& clicks) {
    Image* image = ImageElement(ui.world, name, ui.root->gameObject(), r);
    image->color = color;
    auto* button = image->gameObject()->AddComponent<Button>();
    subscriptions.Add(button->onClick.Subscribe([&clicks] { ++clicks; }));
    return button;
  }

  // The window coordinates (upper left) of an object's centre.
  SDL_Point WindowPointOf(const Button& button) const {
    const Vector2 p = ScreenPointOf(*button.gameObject());
    return {static_cast<int>(p.x), Screen::height() - static_cast<int>(p.y)};
  }

  // Pumps the queued events into the input, then runs the frames a press and a release need.
  void PumpAndStep() {
    ASSERT_TRUE(display->PumpEvents());
    ui.world.Step(3);
  }
};

void PushMouseButton(Uint32 type, SDL_Point at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = at.x;
  e.button.y = at.y;
  SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, SDL_FingerID finger, SDL_Point at, int width, int height) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = static_cast<float>(at.x) / static_cast<float>(width);
  e.tfinger.y = static_cast<float>(at.y) / static_cast<float>(height);
  SDL_PushEvent(&e);
}

TEST(WindowTest, AClickOrATapInTheWindowReachesTheButtonUnderIt) {
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "finger" : "mouse");
    TwoButtons scene;
    ASSERT_TRUE(scene.display);
    const SDL_Point at = scene.WindowPointOf(*scene.right);
    if (touch) {
      PushFinger(SDL_FINGERDOWN, 77, at, 200, 100);
      PushFinger(SDL_FINGERUP, 77, at, 200, 100);
    } else {
      PushMouseButton(SDL_MOUSEBUTTONDOWN, at);
      PushMouseButton(SDL_MOUSEBUTTONUP, at);
    }
    scene.PumpAndStep();
    EXPECT_EQ(scene.rightClicks, 1);
    EXPECT_EQ(scene.leftClicks, 0);
  }
}

// The screen keeps its size in a window of another shape: it is letterboxed, and clicks land on the
// screen's points through the bars' offset.
TEST(WindowTest, AWideOrTallWindowLetterboxesTheScreenAndClicksFollowIt) {
  struct Case {
    int width, height;
    SDL_Point right;  // the right button's centre in the window
    SDL_Point bar;    // a point in a bar
  };
  // The screen is 200 x 100: twice as wide a window shows it at scale 1 between bars of 100 on each side;
  // a window of 200 x 300 at scale 1 between bars of 100 above and below.
  for (const Case& c : {Case{400, 100, {250, 50}, {50, 50}}, Case{200, 300, {150, 150}, {100, 30}}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    TwoButtons scene;
    ASSERT_TRUE(scene.display);
    SDL_SetWindowSize(scene.display->SdlWindow(), c.width, c.height);
    ASSERT_TRUE(scene.display->PumpEvents());
    EXPECT_EQ(Screen::width(), 200);
    EXPECT_EQ(Screen::height(), 100);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, c.right);
    PushMouseButton(SDL_MOUSEBUTTONUP, c.right);
    scene.PumpAndStep();
    EXPECT_EQ(scene.rightClicks, 1);
    EXPECT_EQ(scene.leftClicks, 0);

    scene.display->Present();
    const testing::Picture shown = testing::FromSurface(SDL_GetWindowSurface(scene.display->SdlWindow()));
    ASSERT_EQ(shown.width, c.width);
    EXPECT_TRUE(testing::Near(shown.At(c.right.x, c.right.y), {51, 51, 204}, 3)) << "the screen, whole";
    EXPECT_TRUE(testing::Near(shown.At(c.bar.x, c.bar.y), {0, 0, 0}, 3)) << "a bar";
  }
}

TEST(WindowTest, TheWindowShowsTheCanvas) {
  TwoButtons scene;
  ASSERT_TRUE(scene.display);
  scene.display->Present();
  // The dummy driver's window keeps what was presented in its surface.
  const testing::Picture shown = testing::FromSurface(SDL_GetWindowSurface(scene.display->SdlWindow()));
  ASSERT_EQ(shown.width, 200);
  EXPECT_TRUE(testing::Near(shown.At(50, 50), {204, 51, 51}, 3));
  EXPECT_TRUE(testing::Near(shown.At(150, 50), {51, 51, 204}, 3));
  EXPECT_TRUE(testing::Near(shown.At(100, 50), {0, 0, 0}, 3));
}

TEST(WindowTest, TheWheelAndTypingReachTheInput) {
  TwoButtons scene;
  ASSERT_TRUE(scene.display);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1;  // away from the user
  wheel.wheel.y = 1;
  SDL_PushEvent(&wheel);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "h\xc3\xa9", sizeof(text.text.text));
  SDL_PushEvent(&text);
  for (const SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_a}) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = key;
    SDL_PushEvent(&press);
  }
  ASSERT_TRUE(scene.display->PumpEvents());
  Vector2 scrolled;
  std::string typed;
  const Subscription reader = scene.ui.world.GetEngine().FrameEnded().Subscribe([&] {
    scrolled = Input::mouseScrollDelta();
    typed = Input::inputString();
  });
  scene.ui.world.Step();
  EXPECT_EQ(scrolled, Vector2(0, 1));
  EXPECT_EQ(typed, "h\xc3\xa9\b\n");
}

TEST(WindowTest, ClosingTheWindowEndsTheRun) {
  TwoButtons scene;
  ASSERT_TRUE(scene.display);
  EXPECT_TRUE(scene.display->PumpEvents());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(scene.display->PumpEvents());
}

// The window's clipboard is SDL's; without a window the copied text is kept in the process.
TEST(ClipboardTest, UsesTheWindowsClipboardWhileOneIsOpenAndKeepsTheTextHeadless) {
  Clipboard::SetText("kept");
  EXPECT_EQ(Clipboard::GetText(), "kept");
  {
    TwoButtons scene;
    ASSERT_TRUE(scene.display);
    Clipboard::SetText("from the game");
    char* sdl = SDL_GetClipboardText();
    EXPECT_STREQ(sdl, "from the game");
    SDL_free(sdl);
    SDL_SetClipboardText("from the desktop");
    EXPECT_EQ(Clipboard::GetText(), "from the desktop");
  }
  EXPECT_EQ(Clipboard::Backend(), nullptr);
  EXPECT_EQ(Clipboard::GetText(), "kept");
}

}  // namespace
}  // namespace tovak::engine::render
