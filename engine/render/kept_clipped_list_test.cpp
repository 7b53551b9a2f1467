// The list a painter hands its renderer over seeded frames of a pooled, clipped scene is exactly the list
// a new painter makes of the same frame: images inside a moving rect mask and a stencil mask (its own
// graphic shown or not, the masks switched on and off), sprites whose texture's name or whose own name
// finds no picture (and sprites that swap between those), a panel of images taken from and put back into
// their pool, moved, recoloured and re-textured, and texts changed. What a painter keeps (pictures, missing
// names, placed vertices) never shows in what it draws.
#include <gtest/gtest.h>


#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/listed_frames_test_util.h"
#include "engine/render/render_test_util.h"
#include "engine/render/scene_painter.h"
#include "engine/ui/mask.h"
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

SpritePtr TexturedSprite(const char* textureName, const char* spriteName, std::vector<std::shared_ptr<Texture2D>>& textures) {
  auto texture = std::make_shared<Texture2D>();
  texture->name = textureName;
  texture->width = 8;
  texture->height = 8;
  textures.push_back(texture);
  return Sprite::Create(texture, {0, 0, 4, 8}, {0.5f, 0.5f}, 100, spriteName);
}

TEST(KeptClippedListTest, AKeptPainterListsClippedPooledScenesAsANewOne) {
  PictureRoot root;
  // Found by the texture's name, by the sprite's name after the texture's found none, by neither; a
  // picture sprite of a missing name; and none. The textures' names also change in place.
  std::vector<std::shared_ptr<Texture2D>> textures;
  const std::vector<SpritePtr> sprites{TexturedSprite("checker", "disc", textures),
                                       TexturedSprite("no such texture", "disc", textures),
                                       TexturedSprite("no such texture", "no such sprite", textures),
                                       PictureSprite("absent"), PictureSprite("disc"), nullptr};
  const std::vector<std::string> textureNames{"checker", "no such texture", "disc"};
  const std::vector<std::string> words{"7", "clip me", "<color=#00ff00>go</color> now", ""};
  for (const bool rasterised : {false, true}) {
    SCOPED_TRACE(rasterised ? "drawn" : "listed");
    UiScene ui{160, 160};
    RectTransform* viewport = Element(ui.world, "Viewport", ui.root->gameObject(), {10, 10, 90, 70});
    RectMask2D* rectMask = viewport->gameObject()->AddComponent<RectMask2D>();
    Image* frame = ImageElement(ui.world, "Frame", ui.root->gameObject(), {60, 60, 80, 80});
    Mask* mask = frame->gameObject()->AddComponent<Mask>();
    RectTransform* pool = Element(ui.world, "Pool", ui.root->gameObject(), {0, 0, 160, 160});
    std::vector<Image*> images;
    for (int i = 0; i < 12; ++i) {
      GameObject* parent = i % 3 == 0 ? viewport->gameObject() : i % 3 == 1 ? frame->gameObject() : pool->gameObject();
      Image* image = ImageElement(ui.world, "Chip", parent, {4.0f + 11 * i, 6.0f + 9 * i, 24, 24});
      image->SetSprite(sprites[static_cast<size_t>(i) % sprites.size()]);
      images.push_back(image);
    }
    std::vector<Text*> texts;
    for (int i = 0; i < 3; ++i) {
      Text* text = Element(ui.world, "Label", i == 0 ? viewport->gameObject() : frame->gameObject(), {2, 5.0f + 20 * i, 70, 18})
                       ->gameObject()
                       ->AddComponent<Text>();
      text->text = words[static_cast<size_t>(i)];
      text->fontSize = 12;
      texts.push_back(text);
    }

    SoftwareTarget keptTarget(160, 160), freshTarget(160, 160);
    ASSERT_TRUE(keptTarget.renderer() && freshTarget.renderer()) << SDL_GetError();
    ScenePainter kept(keptTarget.renderer());
    Draws draws{std::mt19937(rasterised ? 20270103u : 20270102u)};
    for (int frameNumber = 0; frameNumber < 200; ++frameNumber) {
      SCOPED_TRACE("frame " + std::to_string(frameNumber));
      for (int change = draws.Pick(4); change > 0; --change) {
        Image* image = images[static_cast<size_t>(draws.Pick(static_cast<int>(images.size())))];
        Text* text = texts[static_cast<size_t>(draws.Pick(static_cast<int>(texts.size())))];
        switch (draws.Pick(11)) {
          case 0: image->gameObject()->SetActive(!image->gameObject()->activeSelf()); break;  // the pool
          case 1: image->rectTransform()->SetAnchoredPosition({draws.Unit() * 130, draws.Unit() * 130}); break;
          case 2: image->color = {draws.Unit(), draws.Unit(), draws.Unit(), 0.2f + 0.8f * draws.Unit()}; break;
          case 3: image->SetSprite(sprites[static_cast<size_t>(draws.Pick(static_cast<int>(sprites.size())))]); break;
          case 4: viewport->SetAnchoredPosition({draws.Unit() * 60, draws.Unit() * 60}); break;  // the clip moves
          case 5: rectMask->SetEnabled(!rectMask->enabled()); break;
          case 6: mask->showMaskGraphic = !mask->showMaskGraphic; break;
          case 7: mask->SetEnabled(!mask->enabled()); break;
          case 8: text->text = words[static_cast<size_t>(draws.Pick(static_cast<int>(words.size())))]; break;
          case 9: frame->rectTransform()->SetLocalScale({0.5f + draws.Unit(), 0.5f + draws.Unit(), 1}); break;
          case 10:
            textures[static_cast<size_t>(draws.Pick(static_cast<int>(textures.size())))]->name =
                textureNames[static_cast<size_t>(draws.Pick(static_cast<int>(textureNames.size())))];
            break;
        }
      }
      ui.world.Step();
      const Listed keptList = Paint(kept, rasterised);
      ScenePainter fresh(freshTarget.renderer());
      ASSERT_TRUE(SameList(keptList, Paint(fresh, rasterised)));
    }
  }
}

}  // namespace
}  // namespace tovak::engine::render
