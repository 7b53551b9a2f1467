#pragma once
// The sprite that shows the game's picture of a name ("gem", "button", "flag-gr"): a sprite without a
// texture, which the drawing finds by its name (engine/render/sprite_textures.h), shared by every image
// that shows that picture. Main thread only.

#include <string_view>

#include "engine/ui/sprite.h"

namespace tovak::engine {

// The shared sprite named `name` (made on the first call for that name).
const SpritePtr& PictureSprite(std::string_view name);

class Image;
// Shows the picture named `name` in `image` (null: nothing), tinted by the image's colour.
void ShowPicture(Image* image, std::string_view name);

}  // namespace tovak::engine
