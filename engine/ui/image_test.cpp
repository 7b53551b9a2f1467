/*
 * Checks how an image turns its settings into a mesh and layout sizes, along with the materials,
 * sprites and atlases used beside it. The mesh tests set members on one image in a small UI scene,
 * call Rebuild and measure the summed triangle area or the vertices. That image carries its state
 * from step to step, so the order of statements matters. The material and atlas tests need no
 * scene.
 */
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/material.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::ImageElement;
using testing::UiScene;

TEST(ImageTest, FillAmountIsClampedToTheUnitRange) {
  struct Case {
    float set, read;
  };
  // Neighbouring expected values differ, starting from the default 1: 0.5, 0, 1, 0, 1, 0, 1. A
  // setter that ignored an out-of-range amount instead of clamping it would leave the previous
  // value behind and fail here.
  const Case cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {-0.25f, 0}, {3, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 1}};
  testing::World world;
  auto* image = world.Create("Bar")->AddComponent<Image>();
  EXPECT_EQ(image->fillAmount(), 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    image->SetFillAmount(c.set);
    EXPECT_EQ(image->fillAmount(), c.read);
  }
}

// Adds half the absolute cross product of two edges per index triple, so winding does not matter
// and z is ignored. Overlapping triangles count twice. An empty mesh gives 0.
float MeshArea(const UIMesh& mesh) {
  float area = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vector3 a = mesh.vertices[static_cast<size_t>(mesh.indices[i])].position;
    const Vector3 b = mesh.vertices[static_cast<size_t>(mesh.indices[i + 1])].position;
    const Vector3 c = mesh.vertices[static_cast<size_t>(mesh.indices[i + 2])].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

TEST(ImageTest, FilledImagesCoverTheirShareOfTheRect) {
  using M = Image::FillMethod;
  struct Case {
    const char* name;
    M method;
    int origin;
    bool clockwise;
    float amount, area;
  };
  // The rect is 100 by 100, so an amount is expected to cover that share of 10000. Radial fills
  // divide the angle rather than the area; the two agree for these amounts by symmetry. An eighth
  // of 360 degrees is 45, a triangle of 50 * 50 / 2 = 1250, and half of Radial90 is cut off by the
  // diagonal, 5000.
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, 0, true, 0.25f, 2500},
      {"vertical from the top", M::Vertical, 1, true, 0.5f, 5000},
      {"radial 360 an eighth", M::Radial360, 0, true, 0.125f, 1250},
      {"radial 360 a quarter", M::Radial360, 2, false, 0.25f, 2500},
      {"radial 360 whole", M::Radial360, 3, true, 1, 10000},
      {"radial 180 half", M::Radial180, 0, true, 0.5f, 5000},
      {"radial 90 half", M::Radial90, 0, true, 0.5f, 5000},
      {"radial 90 whole", M::Radial90, 2, false, 1, 10000},
      {"nothing", M::Radial360, 0, true, 0, 0},
  };
  UiScene ui;
  Image* image = ImageElement(ui.world, "Fill", ui.root->gameObject(), {0, 0, 100, 100});
  image->type = Image::Type::Filled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    image->Rebuild();
    EXPECT_NEAR(MeshArea(image->mesh()), c.area, 1e-2f);
  }
  // Clockwise from the bottom: the first eighth is the triangle centre, bottom middle, lower-left corner.
  image->fillMethod = M::Radial360;
  image->fillOrigin = 0;
  image->fillClockwise = true;
  image->SetFillAmount(0.25f);
  image->Rebuild();
  // A quarter is two triangles sharing the centre and the corner, hence four vertices and not six.
  const UIMesh& m = image->mesh();
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[0].position, Vector3(50, 50, 0));
  EXPECT_EQ(m.vertices[1].position, Vector3(50, 0, 0));
  EXPECT_EQ(m.vertices[2].position, Vector3(0, 0, 0));
  EXPECT_EQ(m.vertices[3].position, Vector3(0, 50, 0));
  EXPECT_EQ(m.vertices[3].uv0, Vector2(0, 0.5f));
}

TEST(ImageTest, SpritesSizesSlicesAndOverrides) {
  UiScene ui;
  auto texture = std::make_shared<Texture2D>(Texture2D{"atlas", 200, 100});
  SpritePtr frame = Sprite::Create(texture, {0, 0, 30, 30}, {0.5f, 0.5f}, 100, "frame");
  auto bordered = std::make_shared<Sprite>(*frame);
  bordered->border = {10, 10, 10, 10};
  SpritePtr star = Sprite::Create(texture, {100, 50, 40, 20}, {0.5f, 0.5f}, 200, "star");
  // Offset and size over the 200 by 100 texture: 100/200, 50/100, 40/200, 20/100.
  EXPECT_EQ(star->TextureRectFractions(), (Vector4{0.5f, 0.5f, 0.2f, 0.2f}));

  Image* image = ImageElement(ui.world, "Frame", ui.root->gameObject(), {0, 0, 100, 60});
  image->SetSprite(bordered);
  image->type = Image::Type::Sliced;
  image->Rebuild();
  // Nine quads of four vertices; without the centre eight remain, which makes 32. The area is that
  // of the full 100 by 60 rect.
  EXPECT_EQ(image->mesh().vertices.size(), 36u);
  EXPECT_FLOAT_EQ(MeshArea(image->mesh()), 6000);
  image->fillCenter = false;
  image->Rebuild();
  EXPECT_EQ(image->mesh().vertices.size(), 32u);
  // The minimum is the left and right borders, 10 + 10, while the preferred width is the sprite's
  // own 30 pixels.
  EXPECT_EQ(image->minWidth(), 20);
  EXPECT_EQ(image->preferredWidth(), 30);

  // The override wins; at 200 pixels per unit on a canvas of 100 the star is half its pixel size.
  image->SetOverrideSprite(star);
  EXPECT_EQ(image->activeSprite(), star);
  EXPECT_EQ(image->mainTexture(), texture);
  image->type = Image::Type::Simple;
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(20, 10));
}

TEST(ImageTest, MaterialPropertiesByNameOrId) {
  Material m("ui.maskTint");
  m.SetColor("tintColor", {1, 0, 0, 1});
  m.SetFloat(MaterialProperty::Id("tintStrength"), 0.75f);
  EXPECT_EQ(MaterialProperty::Id("tintColor"), MaterialProperty::Id("tintColor"));
  EXPECT_EQ(MaterialProperty::Name(MaterialProperty::Id("tintStrength")), "tintStrength");
  EXPECT_EQ(m.GetColor(MaterialProperty::Id("tintColor")), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m.GetFloat("tintStrength"), 0.75f);
  EXPECT_FALSE(m.HasProperty("tintMask"));
  EXPECT_EQ(m.GetTexture("tintMask"), nullptr);
  EXPECT_EQ(m.GetFloat("tintColor"), 0) << "a colour read as a float";
  EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
  // Offset and scale are set apart: moving the offset must leave the scale at its default of 1.
  m.SetMainTextureOffset({0.25f, 0});
  EXPECT_EQ(m.mainTextureOffset(), Vector2(0.25f, 0));
  EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
}

TEST(ImageTest, AtlasFindsSpritesByName) {
  auto texture = std::make_shared<Texture2D>(Texture2D{"flags", 64, 32});
  SpriteAtlas atlas("Flags", {Sprite::Create(texture, {0, 0, 32, 32}, {0.5f, 0.5f}, 100, "flag-de"),
                              Sprite::Create(texture, {32, 0, 32, 32}, {0.5f, 0.5f}, 100, "flag-default")});
  // One name is a prefix of the other, so the lookup has to match whole names; the rect checked
  // next tells which sprite came back.
  ASSERT_NE(atlas.GetSprite("flag-de"), nullptr);
  EXPECT_EQ(atlas.GetSprite("flag-de")->rect, (Rect{0, 0, 32, 32}));
  EXPECT_EQ(atlas.GetSprite("flag-fr"), nullptr);
  EXPECT_EQ(atlas.GetSprite("FLAG-DE"), nullptr);
  EXPECT_EQ(atlas.spriteCount(), 2);
  EXPECT_EQ(Sprite::Create(texture)->rect, (Rect{0, 0, 64, 32}));
}

}  // namespace
}  // namespace tovak::engine
