#pragma once
// Textures, sprites (a rectangle of a texture with a pivot) and sprite atlases (sprites looked up by name).
// They are assets: shared, immutable once built, and kept alive by whoever holds them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tovak::engine {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

struct Texture2D {
  std::string name;
  int width = 0;
  int height = 0;
};
using TexturePtr = std::shared_ptr<const Texture2D>;

struct Sprite {
  std::string name;
  TexturePtr texture;
  Rect rect;                // in texture pixels
  Vector2 pivot{0.5f, 0.5f};  // fractions of the rect
  float pixelsPerUnit = 100;
  Vector4 border;           // left, bottom, right, top in pixels, for sliced images

  // A sprite over `rect` of `texture` (the whole texture when rect is empty).
  static std::shared_ptr<const Sprite> Create(TexturePtr texture, Rect rect = {}, Vector2 pivot = {0.5f, 0.5f},
                                              float pixelsPerUnit = 100, std::string name = {});
  // The rect as fractions of the texture's size: (x / w, y / h, width / w, height / h); the unit rect without
  // a texture.
  Vector4 TextureRectFractions() const;
};
using SpritePtr = std::shared_ptr<const Sprite>;

// Sprites packed together, found by name.
class SpriteAtlas {
 public:
  SpriteAtlas() = default;
  SpriteAtlas(std::string name, std::vector<SpritePtr> sprites) : name_(std::move(name)), sprites_(std::move(sprites)) {}

  const std::string& name() const { return name_; }
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  const std::vector<SpritePtr>& sprites() const { return sprites_; }
  void Add(SpritePtr sprite) { sprites_.push_back(std::move(sprite)); }
  // The first sprite of that exact name, or null.
  SpritePtr GetSprite(std::string_view name) const;

 private:
  std::string name_;
  std::vector<SpritePtr> sprites_;
};

}  // namespace tovak::engine
