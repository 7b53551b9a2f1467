/*
 * Builds sprites with defaults taken from their texture, converts their rects to texture fractions
 * and finds them by name.
 */
#include "engine/ui/sprite.h"

namespace tovak::engine {

SpritePtr Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name) {
  auto sprite = std::make_shared<Sprite>();
  // One empty side is enough to drop the whole rect, its x and y included.
  if (rect.width <= 0 || rect.height <= 0) {
    rect = texture ? Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)} : Rect{};
  }
  // Must come before the texture is moved from on the next statement.
  sprite->name = name.empty() && texture ? texture->name : std::move(name);
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

Vector4 Sprite::TextureRectFractions() const {
  // Also avoids dividing by zero.
  if (!texture || texture->width <= 0 || texture->height <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

SpritePtr SpriteAtlas::GetSprite(std::string_view name) const {
  // Null entries are skipped.
  for (const SpritePtr& sprite : sprites_)
    if (sprite && sprite->name == name) return sprite;
  return nullptr;
}

}  // namespace tovak::engine
