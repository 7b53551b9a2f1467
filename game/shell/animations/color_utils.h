#pragma once
// ColorUtils: the mask-tint material of images: a tint colour applied with a strength where one mask
// allows and another does not, over the image's own sprite. The shader reads "tintMask", "excludeMask",
// "tintStrength", "tintColor" and "spriteRect". Main thread only.

#include <string>

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/material.h"
#include "engine/ui/sprite.h"

namespace tovak::game {

class ColorUtils {
 public:
  // A new material of that shader with the masks, the strength, an opaque white tint and the image's
  // sprite rectangle (fractions of its texture); the image takes it and turns opaque white. The image
  // and its caller share the returned material.
  static engine::MaterialPtr CreateMaskTintMaterial(const std::string& maskTintShader,
                                                    engine::TexturePtr tintMaskTexture,
                                                    engine::TexturePtr excludeMaskTexture, float tintStrength,
                                                    engine::Image* targetImage);
  static void SetMaskTintColor(engine::Material& material, engine::Color color);
};

}  // namespace tovak::game
