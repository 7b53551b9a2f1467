// A raw image showing a render texture: its pixels drawn as they are, or multiplied into its picture,
// and drawn again once code changed them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/render/render_test_util.h"
#include "engine/resources/resources.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::Element;
using engine::testing::UiScene;
using testing::Near;
using testing::Picture;

using testing::PictureRoot;
using testing::kTestData;

RawImage* RawImageElement(UiScene& ui, Rect rect) {
  RectTransform* element = Element(ui.world, "Raw", ui.root->gameObject(), rect);
  return element->gameObject()->AddComponent<RawImage>();
}

TEST(RenderTextureDrawingTest, TheTargetsPixelsAreDrawnAndAnErasedHoleShowsWhatIsBehind) {
  UiScene ui{100, 100};
  RawImage* raw = RawImageElement(ui, {0, 0, 100, 100});
  auto target = std::make_shared<RenderTexture>(50, 50);
  target->Clear({0, 0, 1, 1});
  raw->SetRenderTexture(target);
  ui.world.Step();
  Picture shot = testing::DrawOffscreen(100, 100);
  EXPECT_TRUE(Near(shot.At(50, 50), {0, 0, 255}, 3));
  EXPECT_TRUE(Near(shot.At(10, 90), {0, 0, 255}, 3));

  // A hole in the middle, the lower left quarter of the target kept.
  EXPECT_TRUE(target->EraseEllipse({0.25f, 0.25f, 0.5f, 0.5f}));
  ui.world.Step();
  shot = testing::DrawOffscreen(100, 100);
  EXPECT_TRUE(Near(shot.At(50, 50), {0, 0, 0}, 3)) << "the erased middle shows the black background";
  EXPECT_TRUE(Near(shot.At(5, 5), {0, 0, 255}, 3));
  EXPECT_TRUE(Near(shot.At(95, 95), {0, 0, 255}, 3));
}

// testdata/pictures/disc.svg is a red disc filling its square: drawn into the target, the target's
// alpha cuts it.
TEST(RenderTextureDrawingTest, APictureDrawnIntoTheTargetIsShownThroughItsAlpha) {
  PictureRoot root;
  UiScene ui{100, 100};
  RawImage* raw = RawImageElement(ui, {0, 0, 100, 100});
  auto target = std::make_shared<RenderTexture>(100, 100);
  target->DrawPicture(std::make_shared<const Texture2D>(Texture2D{"disc", 0, 0}));
  raw->SetRenderTexture(target);
  ui.world.Step();
  Picture shot = testing::DrawOffscreen(100, 100);
  EXPECT_TRUE(Near(shot.At(50, 50), {255, 0, 0}, 3));
  EXPECT_TRUE(Near(shot.At(2, 2), {0, 0, 0}, 3)) << "off the disc";
  target->EraseEllipse({0.4f, 0.4f, 0.2f, 0.2f}, 0.9f);
  ui.world.Step();
  shot = testing::DrawOffscreen(100, 100);
  EXPECT_TRUE(Near(shot.At(50, 50), {0, 0, 0}, 3));
  EXPECT_TRUE(Near(shot.At(50, 25), {255, 0, 0}, 3));
}

}  // namespace
}  // namespace tovak::engine::render
