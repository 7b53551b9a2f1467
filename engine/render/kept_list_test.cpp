// The list a painter hands its renderer, frame after frame of seeded random changes (graphics shown and
// hidden as a pool does, moved, scaled, recoloured, faded, their sprite swapped, texts changed and moved),
// is exactly the list a new painter makes of the same frame: what a painter keeps between frames never
// shows in what it draws. A painter that paints right after the frame's end, as a window's does, takes the
// canvases as the frame's end left them: the same list again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/listed_frames_test_util.h"
#include "engine/render/render_test_util.h"
#include "engine/render/scene_painter.h"
#include "engine/render/sdl_session.h"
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
using testing::Listed;
using testing::Paint;
using testing::SameList;
using testing::SoftwareTarget;
using testing::PictureRoot;

TEST(KeptListTest, AKeptPainterListsEveryFrameAsANewOne) {
  PictureRoot root;
  const std::vector<std::string> words{"win", "big win 250", "<color=#ff0000>red</color> and plain", "x 1.5", "+12"};
  struct Mode {
    bool rasterised, afterFrameEnd;
  };
  for (const auto [rasterised, afterFrameEnd] : {Mode{false, false}, Mode{false, true}, Mode{true, false}}) {
    SCOPED_TRACE(std::string(rasterised ? "drawn" : "listed") + (afterFrameEnd ? " after the frame's end" : ""));
    UiScene ui{200, 200};
    RectTransform* panel = Element(ui.world, "Panel", ui.root->gameObject(), {10, 10, 180, 180});
    CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
    std::vector<Image*> images;
    for (int i = 0; i < 8; ++i) {
      Image* image = ImageElement(ui.world, "Item", i % 2 ? panel->gameObject() : ui.root->gameObject(),
                                  {5.0f + 20 * i, 5.0f + 18 * i, 30, 24});
      if (i % 3 != 2) ShowPicture(image, i % 3 ? "checker" : "disc");
      images.push_back(image);
    }
    // Sprites named as a picture but shown through a texture: one the texture's name finds, one it does not.
    std::vector<SpritePtr> textured;
    for (const char* textureName : {"checker", "no such picture"}) {
      auto texture = std::make_shared<Texture2D>();
      texture->name = textureName;
      texture->width = 8;
      texture->height = 8;
      textured.push_back(Sprite::Create(texture, {0, 0, 4, 8}, {0.5f, 0.5f}, 100, "disc"));
    }
    std::vector<Text*> texts;
    for (int i = 0; i < 4; ++i) {
      Text* text = Element(ui.world, "Text", i % 2 ? panel->gameObject() : ui.root->gameObject(), {10, 10.0f + 45 * i, 150, 40})
                       ->gameObject()
                       ->AddComponent<Text>();
      text->text = words[static_cast<size_t>(i)];
      text->fontSize = 16;
      texts.push_back(text);
    }
    std::vector<GameObject*> objects;
    for (Image* image : images) objects.push_back(image->gameObject());
    for (Text* text : texts) objects.push_back(text->gameObject());

    SoftwareTarget keptTarget(200, 200), freshTarget(200, 200);
    ASSERT_TRUE(keptTarget.renderer() && freshTarget.renderer()) << SDL_GetError();
    ScenePainter kept(keptTarget.renderer());
    kept.SetPaintsAfterFrameEnd(afterFrameEnd);
    Draws draws{std::mt19937(rasterised ? 20261231u : 20261229u)};
    for (int frame = 0; frame < 240; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // Some frames change nothing; the others one to three things.
      for (int change = draws.Pick(4); change > 0; --change) {
        Image* image = images[static_cast<size_t>(draws.Pick(static_cast<int>(images.size())))];
        Text* text = texts[static_cast<size_t>(draws.Pick(static_cast<int>(texts.size())))];
        GameObject* object = objects[static_cast<size_t>(draws.Pick(static_cast<int>(objects.size())))];
        switch (draws.Pick(11)) {
          case 0: object->SetActive(!object->activeSelf()); break;  // taken from or returned to a pool
          case 1: image->rectTransform()->SetAnchoredPosition({draws.Unit() * 160, draws.Unit() * 160}); break;
          case 2: image->rectTransform()->SetLocalScale({0.5f + draws.Unit(), 0.5f + draws.Unit(), 1}); break;
          case 3: image->color = {draws.Unit(), draws.Unit(), draws.Unit(), 0.3f + 0.7f * draws.Unit()}; break;
          case 4: {
            const int sprite = draws.Pick(5);
            if (sprite == 4) image->SetSprite(nullptr);
            else if (sprite >= 2) image->SetSprite(textured[static_cast<size_t>(sprite - 2)]);
            else ShowPicture(image, sprite ? "checker" : "disc");
            break;
          }
          case 5: text->text = words[static_cast<size_t>(draws.Pick(static_cast<int>(words.size())))]; break;
          case 6: text->rectTransform()->SetAnchoredPosition({draws.Unit() * 60, draws.Unit() * 160}); break;
          case 7: text->color = {draws.Unit(), draws.Unit(), draws.Unit(), 0.3f + 0.7f * draws.Unit()}; break;
          case 8: text->rectTransform()->SetLocalScale({0.6f + draws.Unit(), 0.6f + draws.Unit(), 1}); break;
          case 9: text->CrossFadeAlpha(draws.Unit(), 0, true); break;
          case 10: group->alpha = 0.2f + 0.8f * draws.Unit(); break;
        }
      }
      ui.world.Step();
      const Listed keptList = Paint(kept, rasterised);
      ScenePainter fresh(freshTarget.renderer());
      // Unrecorded, a listed frame only counts its primitives: the count is the recorded list's.
      if (!rasterised) fresh.List();
      const int counted = fresh.Primitives();
      const Listed freshList = Paint(fresh, rasterised);
      if (!rasterised) {
        ASSERT_EQ(counted, static_cast<int>(freshList.size()));
      }
      ASSERT_TRUE(SameList(keptList, freshList));
    }
  }
}

}  // namespace
}  // namespace tovak::engine::render
