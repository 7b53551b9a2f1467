/*
 * Keeps one sprite per name in a function-local map and hands the same one to each image asking.
 */
#include "engine/ui/picture_sprite.h"

#include <map>
#include <string>

#include "engine/ui/image.h"

namespace tovak::engine {

// The returned reference outlives later insertions, since map nodes do not move.
const SpritePtr& PictureSprite(std::string_view name) {
  static std::map<std::string, SpritePtr, std::less<>> sprites;
  auto it = sprites.find(name);
  if (it == sprites.end())
    it = sprites.emplace(std::string(name), Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, std::string(name))).first;
  return it->second;
}

void ShowPicture(Image* image, std::string_view name) {
  if (image) image->SetSprite(PictureSprite(name));
}

}  // namespace tovak::engine
