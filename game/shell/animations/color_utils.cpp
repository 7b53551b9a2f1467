/*
 * Builds the material that tints an image through masks, and recolours it later. Both operations
 * use one set of property ids, and the image and the caller hold the same material object, so a
 * later colour change needs no new assignment.
 */
#include "game/shell/animations/color_utils.h"

#include <memory>

namespace tovak::game {

namespace {

// The mask-tint shader's properties, each resolved once.
struct MaskTintProperties {
  int tintColor = engine::MaterialProperty::Id("tintColor");
  int tintStrength = engine::MaterialProperty::Id("tintStrength");
  int tintMask = engine::MaterialProperty::Id("tintMask");
  int excludeMask = engine::MaterialProperty::Id("excludeMask");
  int spriteRect = engine::MaterialProperty::Id("spriteRect");
};

const MaskTintProperties& Properties() {
  // The ids are resolved at the first call, not during program start-up, and reused from then on.
  static const MaskTintProperties properties;
  return properties;
}

}  // namespace

engine::MaterialPtr ColorUtils::CreateMaskTintMaterial(const std::string& maskTintShader,
                                                       engine::TexturePtr tintMaskTexture,
                                                       engine::TexturePtr excludeMaskTexture, float tintStrength,
                                                       engine::Image* targetImage) {
  const MaskTintProperties& ids = Properties();
  auto material = std::make_shared<engine::Material>(maskTintShader);
  material->SetTexture(ids.tintMask, std::move(tintMaskTexture));
  material->SetTexture(ids.excludeMask, std::move(excludeMaskTexture));
  material->SetFloat(ids.tintStrength, tintStrength);
  material->SetColor(ids.tintColor, engine::Color::white());
  // targetImage must not be null, but its sprite may be: the rectangle then covers the whole
  // texture, from 0, 0 with size 1, 1.
  const engine::SpritePtr& sprite = targetImage->sprite();
  material->SetVector(ids.spriteRect, sprite ? sprite->TextureRectFractions() : engine::Vector4{0, 0, 1, 1});
  targetImage->material = material;
  targetImage->color = engine::Color::white();
  return material;
}

void ColorUtils::SetMaskTintColor(engine::Material& material, engine::Color color) {
  // Changes the material in place, leaving masks and strength alone; everything that uses this
  // material takes the new tint.
  material.SetColor(Properties().tintColor, color);
}

}  // namespace tovak::game
