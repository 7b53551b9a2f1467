// Vector pictures in the drawing: rasterised at the size they have on the output, tinted by their
// image's colour, inline in texts, and a missing name drawn in its colour and reported once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/render_test_util.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::Element;
using engine::testing::ImageElement;
using engine::testing::UiScene;
using testing::Near;
using testing::Picture;
using testing::Rgba;

using testing::PictureRoot;
using testing::kTestData;

bool IsBetween(Rgba c) { return c.r > 20 && c.r < 235; }

// testdata/pictures/disc.svg is a red disc that fills its square. Drawn on a 100 x 100 screen over
// outputs of one and of three times its size, its rim is smooth at both: a thin band of blended pixels
// one or two output pixels wide, not a stretched staircase.
TEST(PictureDrawingTest, AVectorPictureIsDrawnSharpAndSmoothAtTheOutputsSize) {
  PictureRoot root;
  UiScene ui{100, 100};
  Image* disc = ImageElement(ui.world, "Disc", ui.root->gameObject(), {20, 20, 60, 60});
  ShowPicture(disc, "disc");
  ui.world.Step();
  for (int scale : {1, 3}) {
    SCOPED_TRACE("output x" + std::to_string(scale));
    const Picture shot = testing::DrawOffscreen(100 * scale, 100 * scale);
    ASSERT_EQ(shot.width, 100 * scale);
    EXPECT_TRUE(Near(shot.At(50 * scale, 50 * scale), {255, 0, 0}, 3)) << "the centre";
    EXPECT_TRUE(Near(shot.At(22 * scale, 22 * scale), {0, 0, 0}, 3)) << "the square's corner, off the disc";
    // Along the diagonal from the square's corner inwards: dark, a blend where the rim crosses, then red.
    int blended = 0;
    for (int k = 20 * scale; k < 50 * scale; ++k) blended += IsBetween(shot.At(k, k));
    EXPECT_GE(blended, 1);
    EXPECT_LE(blended, 2);
  }
}

TEST(PictureDrawingTest, TheImagesColourTintsItsPicture) {
  PictureRoot root;
  UiScene ui{100, 100};
  Image* disc = ImageElement(ui.world, "Disc", ui.root->gameObject(), {0, 0, 100, 100});
  ShowPicture(disc, "disc");
  disc->color = {0.5f, 1, 1, 1};
  ui.world.Step();
  const Picture shot = testing::DrawOffscreen(100, 100);
  EXPECT_TRUE(Near(shot.At(50, 50), {128, 0, 0}, 3));
}

TEST(PictureDrawingTest, ASpriteNameInRichTextDrawsThePictureInline) {
  PictureRoot root;
  UiScene ui{200, 100};
  Text* text = Element(ui.world, "Amount", ui.root->gameObject(), {0, 0, 200, 100})->gameObject()->AddComponent<Text>();
  text->text = "<sprite name=\"disc\">12";
  text->fontSize = 60;
  text->color = {0, 1, 0, 1};  // the glyphs' colour; the picture keeps its own
  ui.world.Step();
  const Picture shot = testing::DrawOffscreen(200, 100);
  int red = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) red += Near(shot.At(x, y), {255, 0, 0}, 10);
  EXPECT_GT(red, 400) << "the disc beside the number";
}

// A name with no picture draws the image as its coloured rectangle, and says so once in the run however
// often it is drawn and by however many renderers.
TEST(PictureDrawingTest, AMissingPictureFallsBackToItsColourAndIsLoggedOnce) {
  PictureRoot root;
  engine::testing::LogCapture log;
  UiScene ui{100, 100};
  Image* image = ImageElement(ui.world, "Missing", ui.root->gameObject(), {0, 0, 100, 100});
  ShowPicture(image, "no-picture-of-this-name");
  image->color = {0, 1, 0, 1};
  ui.world.Step();
  for (int draw = 0; draw < 3; ++draw) {
    const Picture shot = testing::DrawOffscreen(100, 100);
    EXPECT_TRUE(Near(shot.At(50, 50), {0, 255, 0}, 3));
  }
  size_t said = 0;
  for (const std::string& line : log.Texts(LogLevel::Warning))
    said += line.find("\"no-picture-of-this-name\"") != std::string::npos;
  EXPECT_EQ(said, 1u);
}

}  // namespace
}  // namespace tovak::engine::render
