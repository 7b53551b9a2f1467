// The painter keeps each graphic's placed vertices and its picture while its mesh and what it is drawn with
// stay the same: frame after frame of seeded random changes, a painter that drew every frame before shows
// exactly what a new painter drawing that frame first shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/render_test_util.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::Element;
using engine::testing::ImageElement;
using engine::testing::UiScene;

using testing::Draws;
using testing::PictureRoot;

// The kept painter's last picture against a new painter's picture of the same frame, pixel for pixel.
::testing::AssertionResult ShowsAsANewPainter(OffscreenPicture& kept, int width, int height) {
  const testing::Picture keptShot = testing::FromSurface(kept.Surface());
  const testing::Picture newShot = testing::DrawOffscreen(width, height);
  if (keptShot.rgba.size() == newShot.rgba.size() && keptShot.rgba == newShot.rgba) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the kept painter's picture differs from a new one's";
}

TEST(KeptVerticesTest, AKeptPainterDrawsEveryFrameAsANewOne) {
  PictureRoot root;
  UiScene ui{120, 120};
  RectTransform* panel = Element(ui.world, "Panel", ui.root->gameObject(), {10, 10, 100, 100});
  CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
  std::vector<Image*> images;
  for (int i = 0; i < 6; ++i) {
    Image* image = ImageElement(ui.world, "Item", i % 2 ? panel->gameObject() : ui.root->gameObject(),
                                {5.0f + 15 * i, 5.0f + 12 * i, 30, 24});
    if (i % 3 == 0) ShowPicture(image, "disc");
    images.push_back(image);
  }
  std::string error;
  std::unique_ptr<OffscreenPicture> kept = OffscreenPicture::Create(120, 120, error);
  ASSERT_TRUE(kept) << error;
  Draws draws{std::mt19937(20240611)};
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Some frames change nothing; the others change one or two things of one item or of the panel.
    for (int change = draws.Pick(3); change > 0; --change) {
      Image* image = images[static_cast<size_t>(draws.Pick(static_cast<int>(images.size())))];
      RectTransform* rect = image->rectTransform();
      switch (draws.Pick(7)) {
        case 0: rect->SetAnchoredPosition({draws.Unit() * 90, draws.Unit() * 90}); break;
        case 1: rect->SetSizeDelta({10 + draws.Unit() * 40, 10 + draws.Unit() * 40}); break;
        case 2: rect->SetLocalScale({0.5f + draws.Unit(), 0.5f + draws.Unit(), 1}); break;
        case 3: image->color = {draws.Unit(), draws.Unit(), draws.Unit(), 0.3f + 0.7f * draws.Unit()}; break;
        case 4: image->CrossFadeAlpha(draws.Unit(), 0, true); break;
        case 5:
          if (draws.Pick(2)) ShowPicture(image, "disc");
          else image->SetSprite(nullptr);
          break;
        case 6: group->alpha = 0.2f + 0.8f * draws.Unit(); break;
      }
    }
    ui.world.Step();
    kept->Draw();
    ASSERT_TRUE(ShowsAsANewPainter(*kept, 120, 120));
  }
}

// Pictures moved, scaled, turned and swapped, and one hidden long enough for its large size to be dropped
// and shown again as it was: a kept answer never outlives its picture nor stands for another size.
TEST(KeptVerticesTest, AKeptPainterFindsEveryFramesPicturesAsANewOne) {
  PictureRoot root;
  UiScene ui{320, 320};
  std::vector<Image*> images;
  for (int i = 0; i < 5; ++i) {
    Image* image = ImageElement(ui.world, "Item", ui.root->gameObject(), {10.0f + 20 * i, 10.0f + 15 * i, 60, 50});
    ShowPicture(image, "disc");
    images.push_back(image);
  }
  Image* large = ImageElement(ui.world, "Large", ui.root->gameObject(), {10, 10, 300, 300});  // beyond the kept idle sizes
  ShowPicture(large, "disc");
  std::string error;
  std::unique_ptr<OffscreenPicture> kept = OffscreenPicture::Create(320, 320, error);
  ASSERT_TRUE(kept) << error;
  Draws draws{std::mt19937(20261229)};
  for (int frame = 0; frame < 420; ++frame) {
    // The large picture hidden for a while, so its size is dropped, then shown again as it was.
    if (frame % 140 == 0) large->CrossFadeAlpha(frame % 280 ? 0.0f : 1.0f, 0, true);
    for (int change = draws.Pick(3); change > 0; --change) {
      Image* image = images[static_cast<size_t>(draws.Pick(static_cast<int>(images.size())))];
      RectTransform* rect = image->rectTransform();
      switch (draws.Pick(5)) {
        case 0: rect->SetAnchoredPosition({draws.Unit() * 250, draws.Unit() * 250}); break;
        case 1: rect->SetLocalScale({0.5f + draws.Unit(), 0.5f + draws.Unit(), 1}); break;
        case 2: rect->SetLocalRotation(Quaternion::Euler(0, 0, 90 * draws.Unit())); break;
        case 3: rect->SetSizeDelta({20 + draws.Unit() * 60, 20 + draws.Unit() * 60}); break;
        case 4:
          if (draws.Pick(2)) ShowPicture(image, "disc");
          else image->SetSprite(nullptr);
          break;
      }
    }
    ui.world.Step();
    kept->Draw();
    // A new painter at the frames after the large picture's changes, and now and then.
    if (frame % 140 > 2 && frame % 140 != 125 && frame % 23 != 0) continue;
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(ShowsAsANewPainter(*kept, 320, 320));
  }
}

// Texts changed at random, and one left as it is but hidden long enough for its runs to be dropped (a stream
// of new numbers fills the text runs and takes their places), then shown again: drawn as a new painter draws
// them.
TEST(KeptVerticesTest, AKeptPainterDrawsEveryFramesTextsAsANewOne) {
  UiScene ui{200, 200};
  const std::vector<std::string> words{"win", "big win 250", "<color=#ff0000>red</color> and plain", "a b  c", "x",
                                       "<color=#ff0000>r</color>w<color=#00ff00>g</color>w<color=#0000ff>b</color>w"};
  std::vector<Text*> texts;
  for (int i = 0; i < 3; ++i) {
    Text* text = Element(ui.world, "Text", ui.root->gameObject(), {10, 10.0f + 60 * i, 150, 50})->gameObject()->AddComponent<Text>();
    text->text = words[static_cast<size_t>(i)];
    text->fontSize = 16;
    texts.push_back(text);
  }
  Text* counter = Element(ui.world, "Counter", ui.root->gameObject(), {120, 150, 80, 40})->gameObject()->AddComponent<Text>();
  Text* steady = texts[0];
  std::string error;
  std::unique_ptr<OffscreenPicture> kept = OffscreenPicture::Create(200, 200, error);
  ASSERT_TRUE(kept) << error;
  Draws draws{std::mt19937(20261230)};
  for (int frame = 0; frame < 460; ++frame) {
    counter->text = "+" + std::to_string(1000 + frame);  // a new run every frame
    // The steady text is never changed, only hidden and shown again.
    if (frame == 10) steady->CrossFadeAlpha(0, 0, true);
    if (frame == 300) steady->CrossFadeAlpha(1, 0, true);
    for (int change = draws.Pick(3); change > 0; --change) {
      Text* text = texts[1 + static_cast<size_t>(draws.Pick(static_cast<int>(texts.size()) - 1))];
      switch (draws.Pick(7)) {
        case 0: text->text = words[static_cast<size_t>(draws.Pick(static_cast<int>(words.size())))]; break;
        case 1: text->rectTransform()->SetAnchoredPosition({draws.Unit() * 150, draws.Unit() * 150}); break;
        case 2: text->color = {draws.Unit(), draws.Unit(), draws.Unit(), 0.3f + 0.7f * draws.Unit()}; break;
        case 3: text->CrossFadeAlpha(draws.Unit(), 0, true); break;
        case 4: text->alignment = static_cast<TextAnchor>(draws.Pick(9)); break;
        case 5: text->maxVisibleCharacters = draws.Pick(12); break;
        case 6: text->rectTransform()->SetLocalScale({0.6f + draws.Unit(), 0.6f + draws.Unit(), 1}); break;
      }
    }
    ui.world.Step();
    kept->Draw();
    if (frame % 20 != 0 && (frame < 300 || frame > 303)) continue;
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(ShowsAsANewPainter(*kept, 200, 200));
  }
}

}  // namespace
}  // namespace tovak::engine::render
