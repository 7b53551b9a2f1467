#include "engine/render/sprite_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"

namespace tovak::engine::render {

SpriteTextures::~SpriteTextures() {
  for (auto& [name, texture] : textures_)
    if (texture) SDL_DestroyTexture(texture);
}

SDL_Texture* SpriteTextures::Find(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(name, Load(name)).first;
  return it->second;
}

SDL_Texture* SpriteTextures::Load(const std::string& name) const {
  if (name.empty() || !IsSafeResourcePath(name)) return nullptr;
  const std::filesystem::path file = Resources::Root() / "sprites" / (name + ".png");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (!surface) {
    Debug::LogWarning("render: cannot read the sprite picture " + file.string() + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) {
    Debug::LogWarning("render: cannot make a texture of " + file.string() + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

}  // namespace tovak::engine::render
