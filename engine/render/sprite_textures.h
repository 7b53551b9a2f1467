#pragma once
// The sprite pictures a renderer draws: "sprites/<name>.png" under the resource root, loaded on first use
// and kept as textures of that renderer. A name with no picture (or one that is not a safe resource name)
// is remembered as missing, so the disk is asked once per name. Main thread only; the renderer must
// outlive the cache.

#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace tovak::engine::render {

class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The picture named `name`, or null when there is none.
  SDL_Texture* Find(const std::string& name);

 private:
  SDL_Texture* Load(const std::string& name) const;

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, SDL_Texture*> textures_;  // null: no picture
};

}  // namespace tovak::engine::render
