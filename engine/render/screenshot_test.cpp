#include "engine/render/screenshot_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/render_test_util.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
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

const std::filesystem::path kTestData = std::filesystem::path(TOVAK_SOURCE_DIR) / "engine/render/testdata";

// A triangle in one colour over the lower-left half of its rect: a custom mesh.
class Corner : public Graphic {
 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    vh.Clear();
    const Rect r = rectTransform()->rect();
    vh.AddVert({r.xMin(), r.yMin(), 0}, color, {0, 0});
    vh.AddVert({r.xMax(), r.yMin(), 0}, color, {1, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, color, {0, 1});
    vh.AddTriangle(0, 1, 2);
  }
};

SpritePtr SpriteNamed(const std::string& name, int size) {
  auto texture = std::make_shared<Texture2D>();
  texture->name = name;
  texture->width = size;
  texture->height = size;
  return Sprite::Create(texture);
}

// A 320 x 240 screen: a sprite with its picture, one without, a custom mesh, a rich text, a horizontal
// scroll view whose last item is clipped by its viewport, and a group faded to half.
struct FixedCanvas {
  UiScene ui{320, 240};
  std::filesystem::path savedRoot = Resources::Root();

  FixedCanvas() {
    Resources::SetRoot(kTestData);
    GameObject* root = ui.root->gameObject();
    ImageElement(ui.world, "Background", root, {0, 0, 320, 240})->color = {0.10f, 0.12f, 0.20f, 1};
    ImageElement(ui.world, "Checker", root, {16, 150, 64, 64})->SetSprite(SpriteNamed("checker", 8));
    Image* missing = ImageElement(ui.world, "Missing", root, {96, 150, 64, 64});
    missing->SetSprite(SpriteNamed("no-such-picture", 16));
    missing->color = {0.9f, 0.2f, 0.3f, 1};
    Element(ui.world, "Corner", root, {176, 150, 64, 64})->gameObject()->AddComponent<Corner>()->color = {1, 0.85f, 0.1f, 1};

    Text* text = Element(ui.world, "Label", root, {16, 104, 288, 40})->gameObject()->AddComponent<Text>();
    text->text = "Tovak <color=#FF4040>red</color> <size=28>big</size>";
    text->fontSize = 20;

    Image* viewport = ImageElement(ui.world, "Viewport", root, {16, 16, 140, 70});
    viewport->color = {0.3f, 0.3f, 0.35f, 1};
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = Element(ui.world, "Content", viewport->gameObject(), {0, 0, 200, 70});
    for (float x : {8.0f, 64.0f, 120.0f})
      ImageElement(ui.world, "Item", content->gameObject(), {x, 10, 48, 50})->color = {0.2f, 0.8f, 0.3f, 1};
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;

    RectTransform* group = Element(ui.world, "Faded", root, {176, 16, 128, 70});
    group->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    ImageElement(ui.world, "Panel", group->gameObject(), {0, 0, 128, 70});
    Text* faded = Element(ui.world, "FadedLabel", group->gameObject(), {8, 8, 112, 30})->gameObject()->AddComponent<Text>();
    faded->text = "faded";
    faded->fontSize = 18;
    faded->color = Color::black();
    ui.world.Step();
  }
  ~FixedCanvas() { Resources::SetRoot(savedRoot); }

  Picture Screenshot() const {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "tovak_fixed_canvas.png";
    ScreenshotDisplay display(file);
    EXPECT_TRUE(display.Finish());
    std::optional<Picture> picture = testing::ReadPng(file);
    std::filesystem::remove(file);
    return picture.value_or(Picture{});
  }
};

TEST(ScreenshotTest, DrawsImagesMeshesTextsClipsAndFadesWhereTheyAre) {
  FixedCanvas canvas;
  const Picture shot = canvas.Screenshot();
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);

  struct Probe {
    const char* what;
    int x, y;
    Rgba expected;
  };
  const Probe probes[] = {
      {"background", 310, 230, {26, 31, 51}},
      {"the picture's top-left texels at the image's top left", 20, 210, {250, 250, 250}},
      {"the picture's bottom row at the image's bottom", 20, 153, {20, 160, 170}},
      {"a sprite without a picture is a rectangle of its colour", 128, 182, {230, 51, 77}},
      {"inside the custom triangle", 184, 158, {255, 217, 26}},
      {"beyond the triangle's long side", 234, 208, {26, 31, 51}},
      {"the viewport behind its items", 20, 20, {77, 77, 89}},
      {"the last item, inside the viewport", 150, 40, {51, 204, 77}},
      {"the last item, past the viewport's edge: clipped", 166, 40, {26, 31, 51}},
      {"the faded group's white panel at half over the background", 296, 80, {140, 143, 153}},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    const Rgba got = shot.At(p.x, p.y);
    EXPECT_TRUE(Near(got, p.expected, 3)) << "got " << got.r << "," << got.g << "," << got.b;
  }

  // The rich text: white glyphs, and red ones for the coloured word, on the label's line.
  int white = 0, red = 0;
  for (int y = 104; y < 144; ++y)
    for (int x = 16; x < 304; ++x) {
      const Rgba c = shot.At(x, y);
      if (c.r > 220 && c.g > 220 && c.b > 220) ++white;
      if (c.r > 220 && c.g < 100 && c.b < 100) ++red;
    }
  EXPECT_GT(white, 60);
  EXPECT_GT(red, 30);
}

// The whole picture against the one reviewed and kept beside the tests, within a small tolerance for the
// glyphs' edges. TOVAK_UPDATE_REFERENCE_IMAGES=1 writes the reference anew (review it before committing).
TEST(ScreenshotTest, MatchesTheReviewedReferenceImage) {
  FixedCanvas canvas;
  const Picture shot = canvas.Screenshot();
  const std::filesystem::path reference = kTestData / "fixed_canvas.png";
  if (const char* update = std::getenv("TOVAK_UPDATE_REFERENCE_IMAGES"); update && std::string(update) == "1") {
    ScreenshotDisplay display(reference);
    ASSERT_TRUE(display.Finish());
    GTEST_SKIP() << "wrote " << reference;
  }
  const std::optional<Picture> expected = testing::ReadPng(reference);
  ASSERT_TRUE(expected) << "no reference image at " << reference;
  ASSERT_EQ(shot.width, expected->width);
  ASSERT_EQ(shot.height, expected->height);
  const testing::Difference d = testing::Compare(shot, *expected, 24);
  EXPECT_LE(d.pixelsBeyond, shot.rgba.size() / 4 / 200) << "largest channel difference " << d.largest;
  if (::testing::Test::HasFailure()) {
    const std::filesystem::path actual = std::filesystem::path(::testing::TempDir()) / "fixed_canvas.actual.png";
    ScreenshotDisplay(actual).Finish();
    ADD_FAILURE() << "this run's picture: " << actual;
  }
}

// A Mask that hides its own graphic still clips what is below it; a culled graphic is not drawn.
TEST(ScreenshotTest, AHiddenMaskGraphicClipsWithoutShowing) {
  UiScene ui{100, 100};
  Image* frame = ImageElement(ui.world, "Frame", ui.root->gameObject(), {20, 20, 40, 40});
  frame->color = {1, 0, 0, 1};
  frame->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  ImageElement(ui.world, "Inside", frame->gameObject(), {10, 10, 60, 20})->color = {0, 1, 0, 1};
  ImageElement(ui.world, "Culled", ui.root->gameObject(), {70, 70, 20, 20})->canvasRenderer().cull = true;
  ui.world.Step();
  const Picture shot = testing::DrawOffscreen(100, 100);
  ASSERT_EQ(shot.width, 100);
  EXPECT_TRUE(Near(shot.At(25, 25), {0, 0, 0}, 3)) << "the mask's own graphic is hidden";
  EXPECT_TRUE(Near(shot.At(50, 40), {0, 255, 0}, 3)) << "the child inside the mask";
  EXPECT_TRUE(Near(shot.At(70, 40), {0, 0, 0}, 3)) << "the child past the mask";
  EXPECT_TRUE(Near(shot.At(80, 80), {0, 0, 0}, 3)) << "the culled graphic";
}

// Geometry far off the screen or not finite (a runaway tween, a broken layout) is left out, not handed to
// SDL's integer arithmetic; a mask whose far edge lies beyond any int still clips what is inside it.
TEST(ScreenshotTest, GeometryFarOffTheScreenOrNotFiniteIsLeftOut) {
  UiScene ui{100, 100};
  RectTransform* wide = Element(ui.world, "Wide", ui.root->gameObject(), {10, 10, 3e9f, 20});
  wide->gameObject()->AddComponent<RectMask2D>();
  ImageElement(ui.world, "InWide", wide->gameObject(), {0, 0, 20, 20})->color = {0, 1, 0, 1};
  ImageElement(ui.world, "Far", ui.root->gameObject(), {3e9f, -3e9f, 10, 10});
  Image* broken = ImageElement(ui.world, "Broken", ui.root->gameObject(), {0, 0, 10, 10});
  broken->rectTransform()->SetLocalScale({std::nanf(""), 1, 1});
  Image* fine = ImageElement(ui.world, "Fine", ui.root->gameObject(), {60, 60, 20, 20});
  fine->color = {0, 0, 1, 1};
  ui.world.Step();
  const Picture shot = testing::DrawOffscreen(100, 100);
  ASSERT_EQ(shot.width, 100);
  EXPECT_TRUE(Near(shot.At(70, 70), {0, 0, 255}, 3));
  EXPECT_TRUE(Near(shot.At(20, 20), {0, 255, 0}, 3)) << "inside the wide mask";
  EXPECT_TRUE(Near(shot.At(5, 5), {0, 0, 0}, 3));
}

// A screenshot into a folder that does not exist yet makes it; one whose folder cannot be made (a file
// stands in its path) is an error, not a success.
TEST(ScreenshotTest, AMissingFolderIsMadeAndOneThatCannotBeIsAnError) {
  FixedCanvas canvas;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tovak_shots_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::filesystem::path file = dir / "shots" / "menus" / "shot.png";
  ScreenshotDisplay display(file);
  EXPECT_TRUE(display.Finish());
  EXPECT_TRUE(std::filesystem::is_regular_file(file));

  engine::testing::LogCapture log;
  const std::filesystem::path blocked = file / "below-a-file" / "shot.png";
  EXPECT_FALSE(ScreenshotDisplay(blocked).Finish());
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "render: no screenshot: the folder '" + blocked.parent_path().string() +
                                                         "' cannot be made: "));
  std::filesystem::remove_all(dir);
}

// A picture of another shape than the screen shows the whole screen between bars, never cropped.
TEST(ScreenshotTest, AnOutputOfAnotherShapeLetterboxesTheScreenBothWays) {
  UiScene ui{100, 200};
  Image* whole = ImageElement(ui.world, "Whole", ui.root->gameObject(), {0, 0, 100, 200});
  whole->color = {1, 0, 0, 1};
  Image* top = ImageElement(ui.world, "Top", ui.root->gameObject(), {0, 180, 100, 20});
  top->color = {0, 0, 1, 1};
  ui.world.Step();

  struct Case {
    int width, height;  // the picture
    Vector2 inside, top, bar1, bar2;  // points on the picture: the screen, its top band, a bar on each side
  };
  const Case cases[] = {
      {400, 200, {200, 100}, {200, 195}, {50, 100}, {350, 100}},  // scale 1, bars of 150 left and right
      {50, 400, {25, 200}, {25, 245}, {25, 100}, {25, 300}},      // scale 0.5, bars of 150 below and above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const Picture shot = testing::DrawOffscreen(c.width, c.height);
    ASSERT_EQ(shot.width, c.width);
    const auto at = [&](Vector2 p) { return shot.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
    EXPECT_TRUE(Near(at(c.inside), {255, 0, 0}, 3));
    EXPECT_TRUE(Near(at(c.top), {0, 0, 255}, 3)) << "the screen's top, not cropped";
    EXPECT_TRUE(Near(at(c.bar1), {0, 0, 0}, 3));
    EXPECT_TRUE(Near(at(c.bar2), {0, 0, 0}, 3));
  }
}

}  // namespace
}  // namespace tovak::engine::render
