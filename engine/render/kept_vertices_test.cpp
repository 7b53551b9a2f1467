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
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::Element;
using engine::testing::ImageElement;
using engine::testing::UiScene;

const std::filesystem::path kTestData = std::filesystem::path(TOVAK_SOURCE_DIR) / "engine/render/testdata";

struct PictureRoot {
  std::filesystem::path saved = Resources::Root();
  PictureRoot() { Resources::SetRoot(kTestData); }
  ~PictureRoot() { Resources::SetRoot(saved); }
};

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
  std::mt19937 random(20240611);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  const auto unit = [&] { return static_cast<float>(random() % 1000) / 1000.0f; };
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Some frames change nothing; the others change one or two things of one item or of the panel.
    for (int change = pick(3); change > 0; --change) {
      Image* image = images[static_cast<size_t>(pick(static_cast<int>(images.size())))];
      RectTransform* rect = image->rectTransform();
      switch (pick(7)) {
        case 0: rect->SetAnchoredPosition({unit() * 90, unit() * 90}); break;
        case 1: rect->SetSizeDelta({10 + unit() * 40, 10 + unit() * 40}); break;
        case 2: rect->SetLocalScale({0.5f + unit(), 0.5f + unit(), 1}); break;
        case 3: image->color = {unit(), unit(), unit(), 0.3f + 0.7f * unit()}; break;
        case 4: image->CrossFadeAlpha(unit(), 0, true); break;
        case 5:
          if (pick(2)) ShowPicture(image, "disc");
          else image->SetSprite(nullptr);
          break;
        case 6: group->alpha = 0.2f + 0.8f * unit(); break;
      }
    }
    ui.world.Step();
    kept->Draw();
    const testing::Picture keptShot = testing::FromSurface(kept->Surface());
    const testing::Picture newShot = testing::DrawOffscreen(120, 120);
    ASSERT_EQ(keptShot.rgba.size(), newShot.rgba.size());
    ASSERT_TRUE(keptShot.rgba == newShot.rgba);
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
  std::mt19937 random(20261229);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  const auto unit = [&] { return static_cast<float>(random() % 1000) / 1000.0f; };
  for (int frame = 0; frame < 420; ++frame) {
    // The large picture hidden for a while, so its size is dropped, then shown again as it was.
    if (frame % 140 == 0) large->CrossFadeAlpha(frame % 280 ? 0.0f : 1.0f, 0, true);
    for (int change = pick(3); change > 0; --change) {
      Image* image = images[static_cast<size_t>(pick(static_cast<int>(images.size())))];
      RectTransform* rect = image->rectTransform();
      switch (pick(5)) {
        case 0: rect->SetAnchoredPosition({unit() * 250, unit() * 250}); break;
        case 1: rect->SetLocalScale({0.5f + unit(), 0.5f + unit(), 1}); break;
        case 2: rect->SetLocalRotation(Quaternion::Euler(0, 0, 90 * unit())); break;
        case 3: rect->SetSizeDelta({20 + unit() * 60, 20 + unit() * 60}); break;
        case 4:
          if (pick(2)) ShowPicture(image, "disc");
          else image->SetSprite(nullptr);
          break;
      }
    }
    ui.world.Step();
    kept->Draw();
    // A new painter at the frames after the large picture's changes, and now and then.
    if (frame % 140 > 2 && frame % 140 != 125 && frame % 23 != 0) continue;
    SCOPED_TRACE("frame " + std::to_string(frame));
    const testing::Picture keptShot = testing::FromSurface(kept->Surface());
    const testing::Picture newShot = testing::DrawOffscreen(320, 320);
    ASSERT_EQ(keptShot.rgba.size(), newShot.rgba.size());
    ASSERT_TRUE(keptShot.rgba == newShot.rgba);
  }
}

}  // namespace
}  // namespace tovak::engine::render
