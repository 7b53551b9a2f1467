#include "game/tutorial/text_utils.h"

#include <gtest/gtest.h>

#include "engine/async/awaitables.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

// Starts the typing inside the next frame, as a routine of the game would.
engine::Task<void> TypeFromNextFrame(engine::Text* text, std::string value, float charsPerSecond) {
  auto frame = engine::NextFrame();
  co_await frame;
  auto typing = TextUtils::TextWithTypeRoutine(text, std::move(value), charsPerSecond, true, {});
  co_await typing;
}

struct TypingScene {
  engine::testing::UiScene ui{1080, 1920};
  engine::Text* text = engine::testing::Element(ui.world, "Text", ui.root->gameObject(), {0, 0, 2000, 100})
                           ->gameObject()
                           ->AddComponent<engine::Text>();
};

TEST(TextUtilsTest, ThirtyCharactersAtSeventyFivePerSecondTypeInFourTenthsOfASecond) {
  struct Case {
    double frameMs;
    int fewest, most;      // characters added per frame
    int framesAfterStart;  // until the routine has ended
  };
  // At 30 frames per second 2 or 3 characters a frame; the clock's whole microseconds make 1/30 s a hair
  // short, so the last character comes one frame after 0.4 s. At 20 frames per second it ends at 0.4 s.
  for (const Case c : {Case{1000.0 / 30.0, 2, 3, 13}, Case{50, 3, 4, 8}}) {
    SCOPED_TRACE(c.frameMs);
    TypingScene scene;
    scene.ui.world.SetFrameMs(c.frameMs);
    scene.ui.world.Step();
    auto typing = TypeFromNextFrame(scene.text, std::string(30, 'x'), 75);
    scene.ui.world.Step();  // the frame the typing starts in
    int frames = 0;
    int previous = scene.text->maxVisibleCharacters;
    while (!typing.IsCompleted() && frames < 100) {
      scene.ui.world.Step();
      ++frames;
      const int step = scene.text->maxVisibleCharacters - previous;
      if (scene.text->maxVisibleCharacters < 30) {
        EXPECT_TRUE(step >= c.fewest && step <= c.most) << step;
      }
      previous = scene.text->maxVisibleCharacters;
    }
    EXPECT_EQ(scene.text->maxVisibleCharacters, 30);
    EXPECT_EQ(frames, c.framesAfterStart);
  }
}

TEST(TextUtilsTest, AnEmptyTextEndsAtOnceAndTheInstantFormShowsEverything) {
  TypingScene scene;
  scene.ui.world.Step();
  auto typing = TextUtils::TextWithTypeRoutine(scene.text, "", 75, true, {});
  EXPECT_TRUE(typing.IsCompleted());
  TextUtils::ShowAllTextInstantly(scene.text, "Hello <b>you</b>");
  EXPECT_EQ(scene.text->maxVisibleCharacters, 9);
}

}  // namespace
}  // namespace tovak::game
