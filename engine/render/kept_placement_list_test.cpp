// A kept painter compares what reaches the output of a placement (each column's x and y) and a mark of the
// view instead of the whole matrix and view. Its list stays exactly a new painter's over seeded frames
// whose changes reach only the parts it leaves out (depth, depth scale, the depth rows of a turn out of
// the screen's plane), the parts it keeps, and the screen's size changed and changed back, so a view
// comes back after another. Every other listed frame the kept painter only counts what it lists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/render/listed_frames_test_util.h"
#include "engine/render/render_test_util.h"
#include "engine/render/scene_painter.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::Element;
using engine::testing::ImageElement;
using engine::testing::UiScene;

using testing::Draws;
using testing::Listed;
using testing::Paint;
using testing::PictureRoot;
using testing::SameList;
using testing::SoftwareTarget;

TEST(KeptPlacementListTest, AKeptPainterListsDepthAndViewChangesAsANewOne) {
  PictureRoot root;
  const std::vector<std::string> words{"win", "+15", "<color=#ffcc00>50</color> x2"};
  const int sizes[][2] = {{200, 200}, {260, 200}, {200, 240}};
  for (const bool rasterised : {false, true}) {
    SCOPED_TRACE(rasterised ? "drawn" : "listed");
    UiScene ui{200, 200};
    std::vector<Transform*> placed;
    std::vector<Image*> images;
    for (int i = 0; i < 6; ++i) {
      Image* image = ImageElement(ui.world, "Item", ui.root->gameObject(), {10.0f + 28 * i, 20.0f + 25 * i, 30, 24});
      if (i % 3 != 2) ShowPicture(image, i % 3 ? "checker" : "disc");
      images.push_back(image);
      placed.push_back(image->transform());
    }
    // A sprite named as a picture but shown through a texture no picture is named after: its part of the
    // texture maps the mesh's texture coordinates (a map other than the identity).
    auto texture = std::make_shared<Texture2D>();
    texture->name = "no such picture";
    texture->width = 8;
    texture->height = 8;
    images[5]->SetSprite(Sprite::Create(texture, {2, 0, 4, 8}, {0.5f, 0.5f}, 100, "disc"));
    for (int i = 0; i < 3; ++i) {
      Text* text = Element(ui.world, "Text", ui.root->gameObject(), {10, 30.0f + 50 * i, 150, 40})
                       ->gameObject()
                       ->AddComponent<Text>();
      text->text = words[static_cast<size_t>(i)];
      text->fontSize = 16;
      placed.push_back(text->transform());
    }

    SoftwareTarget keptTarget(240, 240), freshTarget(240, 240);
    ASSERT_TRUE(keptTarget.renderer() && freshTarget.renderer()) << SDL_GetError();
    ScenePainter kept(keptTarget.renderer());
    Draws draws{std::mt19937(rasterised ? 20261230u : 20261227u)};
    for (int frame = 0; frame < 200; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      for (int change = draws.Pick(3); change > 0; --change) {
        Transform* t = placed[static_cast<size_t>(draws.Pick(static_cast<int>(placed.size())))];
        const Vector3 at = t->localPosition(), scale = t->localScale();
        switch (draws.Pick(7)) {
          case 0: t->SetLocalPosition({at.x, at.y, draws.Unit() * 40 - 20}); break;  // depth alone
          case 1: t->SetLocalScale({scale.x, scale.y, 0.5f + draws.Unit()}); break;  // depth scale alone
          case 2: t->SetLocalPosition({draws.Unit() * 160, draws.Unit() * 160, at.z}); break;
          case 3: t->SetLocalScale({0.5f + draws.Unit(), 0.5f + draws.Unit(), scale.z}); break;
          case 4: t->SetLocalEulerAngles({draws.Unit() * 60, draws.Unit() * 60, 0}); break;  // out of the plane
          case 5: t->SetLocalEulerAngles({0, 0, draws.Unit() * 90}); break;
          case 6: {
            const int* size = sizes[draws.Pick(3)];
            Screen::SetSize(size[0], size[1]);
            break;
          }
        }
      }
      ui.world.Step();
      ScenePainter fresh(freshTarget.renderer());
      const Listed freshList = Paint(fresh, rasterised);
      if (!rasterised && frame % 2 == 1) {
        // Unrecorded, a listed frame only counts its primitives, from what the kept painter keeps.
        kept.List();
        ASSERT_EQ(kept.Primitives(), static_cast<int>(freshList.size()));
        continue;
      }
      ASSERT_TRUE(SameList(Paint(kept, rasterised), freshList));
    }
  }
}

}  // namespace
}  // namespace tovak::engine::render
