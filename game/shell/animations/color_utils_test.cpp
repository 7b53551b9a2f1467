/*
 * Creates a tint material for an image whose sprite is part of a larger atlas, then checks each
 * property by name, the changes made to the image and a later recolouring.
 */
#include "game/shell/animations/color_utils.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/world.h"

namespace tovak::game {
namespace {

TEST(ColorUtilsTest, MaskTintMaterialCarriesTheMasksAndTheSpritesPlaceInItsTexture) {
  engine::testing::World world;
  auto* image = world.Create("Icon")->AddComponent<engine::Image>();
  auto atlas = std::make_shared<engine::Texture2D>(engine::Texture2D{"atlas", 200, 100});
  image->SetSprite(engine::Sprite::Create(atlas, {50, 25, 100, 50}));
  // Half-transparent red, so that the reset to opaque white can be seen.
  image->color = {1, 0, 0, 0.5f};
  auto tint = std::make_shared<engine::Texture2D>(engine::Texture2D{"tint", 8, 8});
  auto exclude = std::make_shared<engine::Texture2D>(engine::Texture2D{"exclude", 8, 8});

  engine::MaterialPtr material = ColorUtils::CreateMaskTintMaterial("ui.maskTint", tint, exclude, 0.7f, image);
  EXPECT_EQ(material->shaderName(), "ui.maskTint");
  EXPECT_EQ(material->GetTexture("tintMask"), tint);
  EXPECT_EQ(material->GetTexture("excludeMask"), exclude);
  EXPECT_FLOAT_EQ(material->GetFloat("tintStrength"), 0.7f);
  EXPECT_EQ(material->GetColor("tintColor"), engine::Color::white());
  // The sprite's place divided by the atlas size: 50/200, 25/100, 100/200 and 50/100.
  EXPECT_EQ(material->GetVector("spriteRect"), (engine::Vector4{0.25f, 0.25f, 0.5f, 0.5f}));
  // Compares pointers: the image must hold the returned material itself, not a copy.
  EXPECT_EQ(image->material, material);
  EXPECT_EQ(image->color, engine::Color::white());

  ColorUtils::SetMaskTintColor(*material, {0, 1, 0, 1});
  EXPECT_EQ(material->GetColor("tintColor"), (engine::Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace tovak::game
