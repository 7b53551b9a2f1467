#include "engine/ui/input_script_player.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::ImageElement;
using testing::LogCapture;
using testing::UiScene;

InputScript Script(const std::string& text) {
  InputScriptParse parsed = InputScript::Parse(text);
  EXPECT_EQ(parsed.error, "");
  return parsed.script ? std::move(*parsed.script) : InputScript{};
}

// A screen with a button that counts its clicks and notes the frame and time of each.
struct ButtonScreen {
  UiScene ui{1000, 1000};
  std::vector<int64_t> clickFrames;
  std::vector<double> clickTimes;
  Subscription clicked;

  Button* AddButton(const std::string& name, Rect r) {
    auto* button = ImageElement(ui.world, name, ui.root->gameObject(), r)->gameObject()->AddComponent<Button>();
    clicked = button->onClick.Subscribe([this] {
      clickFrames.push_back(Time::frameCount());
      clickTimes.push_back(Time::unscaledTimeAsDouble());
    });
    return button;
  }
};

TEST(InputScriptPlayerTest, ATapByNameClicksTheActiveButtonOfThatNameWhereItIsAtItsStep) {
  ButtonScreen s;
  LogCapture log;
  // An inactive namesake comes first and sits elsewhere: the tap must not go to it.
  ImageElement(s.ui.world, "Play Button", s.ui.root->gameObject(), {0, 0, 100, 100})->gameObject()->SetActive(false);
  InputScriptPlayer player(Script("wait 2\ntap \"Play Button\"\n"));
  player.Start();
  s.ui.world.Step();
  // The button appears while the script waits.
  s.AddButton("Play Button", {600, 700, 200, 100});
  ASSERT_TRUE(s.ui.world.StepUntil([&] { return player.IsFinished(); }, 100));
  s.ui.world.Step();
  EXPECT_EQ(s.clickFrames.size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Input script: finished"));
}

TEST(InputScriptPlayerTest, ANameWithNoActiveObjectLogsTheLineAndTheScriptGoesOn) {
  ButtonScreen s;
  s.AddButton("Play Button", {600, 700, 200, 100});
  LogCapture log;
  InputScriptPlayer player(Script("# first a typo\ntap \"Play Buton\"\ntap \"Play Button\"\n"));
  player.Start();
  ASSERT_TRUE(s.ui.world.StepUntil([&] { return player.IsFinished(); }, 100));
  s.ui.world.Step();
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Input script line 2: no active object named \"Play Buton\""});
  EXPECT_EQ(s.clickFrames.size(), 1u);
}

// Writes where each drag event finds the pointer, and the frame the drag began in.
class DragTrail : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  std::vector<Vector2> trail;
  int64_t beganFrame = 0;
  int ended = 0;
  void OnBeginDrag(PointerEventData&) override { beganFrame = Time::frameCount(); }
  void OnDrag(PointerEventData& e) override { trail.push_back(e.position); }
  void OnEndDrag(PointerEventData&) override { ++ended; }
};

TEST(InputScriptPlayerTest, ADragMovesThroughItsPointsInEqualStepsAfterTheFramesWaited) {
  UiScene ui(1000, 1000);
  auto* area = ImageElement(ui.world, "Area", ui.root->gameObject(), {0, 0, 1000, 1000})->gameObject()->AddComponent<DragTrail>();
  InputScriptPlayer player(Script("wait 3\ndrag 100 100 300 100 300 500 2\n"));
  player.Start();
  ASSERT_TRUE(ui.world.StepUntil([&] { return player.IsFinished(); }, 100));
  ui.world.Step();
  EXPECT_EQ(area->trail, (std::vector<Vector2>{{200, 100}, {300, 100}, {300, 300}, {300, 500}}));
  EXPECT_EQ(area->ended, 1);
  // Frame 1 starts the wait, frames 2 to 4 pass without input, frame 5 presses and frame 6 moves.
  EXPECT_EQ(area->beganFrame, 6);
}

TEST(InputScriptPlayerTest, AWaitInSecondsCountsUnscaledGameTimeOnTheManualClock) {
  ButtonScreen s;
  s.ui.world.SetFrameMs(100);
  s.AddButton("Play Button", {600, 700, 200, 100});
  InputScriptPlayer player(Script("wait 0.5s\ntap \"Play Button\"\n"));
  player.Start();
  s.ui.world.Step();
  const double started = Time::unscaledTimeAsDouble();
  Time::SetTimeScale(0);  // a paused game does not hold the script up
  s.ui.world.StepFor(450);
  EXPECT_TRUE(s.clickFrames.empty());
  ASSERT_TRUE(s.ui.world.StepUntil([&] { return player.IsFinished(); }, 100));
  ASSERT_EQ(s.clickTimes.size(), 1u);
  // The wait ends 0.5 s after it began; the tap presses in the next frame and releases in the one after.
  EXPECT_NEAR(s.clickTimes.front() - started, 0.7, 1e-9);
}

TEST(InputScriptPlayerTest, AScreenshotGoesToTheHookOrSaysNoneCanBeTaken) {
  UiScene ui;
  LogCapture log;
  InputScriptPlayer headless(Script("screenshot shot.png\n"));
  headless.Start();
  ASSERT_TRUE(ui.world.StepUntil([&] { return headless.IsFinished(); }, 10));
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"Input script line 1: no renderer runs, so no screenshot can be taken ('shot.png')"});

  std::vector<std::filesystem::path> asked;
  InputScriptPlayer windowed(Script("screenshot shots/menu.png\nscreenshot \"shots/full disk.png\"\n"));
  windowed.SetScreenshotHook([&](const std::filesystem::path& file) {
    asked.push_back(file);
    return asked.size() == 1;
  });
  windowed.Start();
  ASSERT_TRUE(ui.world.StepUntil([&] { return windowed.IsFinished(); }, 10));
  EXPECT_EQ(asked, (std::vector<std::filesystem::path>{"shots/menu.png", "shots/full disk.png"}));
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Input script line 2: the screenshot 'shots/full disk.png' could not be taken"});
}

TEST(InputScriptPlayerTest, DestroyingThePlayerStopsTheScript) {
  ButtonScreen s;
  s.AddButton("Play Button", {600, 700, 200, 100});
  {
    InputScriptPlayer player(Script("wait 5\ntap \"Play Button\"\n"));
    player.Start();
    s.ui.world.Step(2);
  }
  {
    // Mid-tap: the release still queued does not run.
    InputScriptPlayer player(Script("tap \"Play Button\"\n"));
    player.Start();
    s.ui.world.Step(2);
  }
  s.ui.world.Step(20);
  EXPECT_TRUE(s.clickFrames.empty());
}

}  // namespace
}  // namespace tovak::engine
