/*
 * Builds the material that tints an image through two mask textures and puts it on that image.
 * CreateMaskTintMaterial returns the same material it assigns, so the caller can recolour the
 * image later through SetMaskTintColor. Both take the property ids from one shared table.
 */
#include "game/shell/color_utils.h"

#include <memory>

namespace tovak::game {

namespace {

// The mask-tint shader's properties, each resolved once.
struct MaskTintProperties {
  int tintColor = engine::MaterialProperty::Id("_TintColor");
  int tintStrength = engine::MaterialProperty::Id("_TintStrength");
  int maskTint = engine::MaterialProperty::Id("_MaskTint");
  int maskExclude = engine::MaterialProperty::Id("_MaskExclude");
  int mainTexUvRect = engine::MaterialProperty::Id("_MainTexUVRect");
};

// The ids are resolved at the first call, not at program start.
const MaskTintProperties& Properties() {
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
  material->SetTexture(ids.maskTint, std::move(tintMaskTexture));
  material->SetTexture(ids.maskExclude, std::move(excludeMaskTexture));
  material->SetFloat(ids.tintStrength, tintStrength);
  material->SetColor(ids.tintColor, engine::Color::white());
  const engine::SpritePtr& sprite = targetImage->sprite();
  // An atlas sprite covers just part of its texture, so the shader is told which part; without a
  // sprite it is the whole, (0, 0, 1, 1). The image itself must not be null.
  material->SetVector(ids.mainTexUvRect, sprite ? sprite->TextureRectFractions() : engine::Vector4{0, 0, 1, 1});
  targetImage->material = material;
  targetImage->color = engine::Color::white();
  return material;
}

void ColorUtils::SetMaskTintColor(engine::Material& material, engine::Color color) {
  material.SetColor(Properties().tintColor, color);
}

}  // namespace tovak::game
