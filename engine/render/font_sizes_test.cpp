// New sizes of the font off the frame: a run at a size the font is not open at comes at the nearest size
// open until the worker has opened it, and a window's painter, once those sizes are open, lists what a
// painter drawing every size on the frame lists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/render/listed_frames_test_util.h"
#include "engine/render/render_test_util.h"
#include "engine/render/scene_painter.h"
#include "engine/render/text_runs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::Element;
using engine::testing::UiScene;
using testing::Listed;
using testing::Paint;
using testing::PictureRoot;
using testing::SameList;
using testing::SoftwareTarget;

TEST(FontSizesTest, OffTheFrameANewSizeComesAtTheNearestOpenUntilTheWorkerHasOpenedIt) {
  SoftwareTarget target(64, 64);
  ASSERT_TRUE(target.renderer()) << SDL_GetError();
  TextRuns runs(target.renderer());
  if (!runs.IsAvailable()) GTEST_SKIP() << "no font";
  // On the frame every size is opened when it is first asked for.
  for (const int size : {10, 20}) {
    const TextRun* run = runs.Get("x 2.5", size);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->pixelSize, size);
  }
  runs.SetNewSizesOffFrame(true);
  struct Case {
    int asked, standIn;
  };
  // Each case with the sizes of the cases before it open; of two sizes as near, the larger stands in.
  for (const Case c : std::vector<Case>{{15, 20}, {14, 15}, {40, 20}, {3, 10}, {100, 40}, {70, 100}}) {
    SCOPED_TRACE("size " + std::to_string(c.asked));
    const TextRun* run = runs.Get("+12.50", c.asked);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->pixelSize, c.standIn);
    EXPECT_EQ(runs.Get("+12.50", c.standIn), run) << "the stand-in is the run at its own size";
    runs.DrainFonts();
    run = runs.Get("+12.50", c.asked);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->pixelSize, c.asked);
  }
}

TEST(FontSizesTest, AWindowsPainterOnceItsSizesAreOpenListsWhatAPainterOnTheFrameLists) {
  PictureRoot root;
  UiScene ui{240, 120};
  Text* text = Element(ui.world, "Amount", ui.root->gameObject(), {20, 20, 200, 80})->gameObject()->AddComponent<Text>();
  text->text = "+1,250.00";
  text->fontSize = 24;
  SoftwareTarget windowTarget(240, 120), frameTarget(240, 120);
  ASSERT_TRUE(windowTarget.renderer() && frameTarget.renderer()) << SDL_GetError();
  ScenePainter window(windowTarget.renderer());
  window.SetNewSizesOffFrame(true);
  window.SetPaintsAfterFrameEnd(true);
  // A popup scaling in and out: a new size of the font at nearly every frame.
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const float scale = 0.1f + 0.05f * static_cast<float>(frame < 20 ? frame : 40 - frame);
    text->rectTransform()->SetLocalScale({scale, scale, 1});
    ui.world.Step();
    const Listed shown = Paint(window, false);
    ASSERT_EQ(shown.size(), 1u) << "the text is drawn, at the nearest size open if not its own";
    window.DrainFontsForTests();
    ScenePainter onFrame(frameTarget.renderer());
    const Listed own = Paint(onFrame, false);
    ASSERT_TRUE(SameList(Paint(window, false), own));
    // A stand-in covers the place of the text at its own size, to the rounding of the two sizes' pictures.
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(shown[0].vertices.size(), own[0].vertices.size());
    for (size_t v = 0; v < own[0].vertices.size(); ++v) {
      EXPECT_NEAR(shown[0].vertices[v].position.x, own[0].vertices[v].position.x, 2.0f) << "vertex " << v;
      EXPECT_NEAR(shown[0].vertices[v].position.y, own[0].vertices[v].position.y, 2.0f) << "vertex " << v;
    }
  }
}

}  // namespace
}  // namespace tovak::engine::render
