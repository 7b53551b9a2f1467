#pragma once
// The renderer's copies of the RenderTextures it draws (engine/ui/render_texture.h): one streaming SDL
// texture per target, uploaded again only when the target's version changed; a target's picture is
// rasterised once at the target's size and multiplied in, pixel by pixel. Copies no frame used for a
// while are dropped. Main thread only; the renderer must outlive the cache.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/svg_pictures.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tovak::engine {
class RenderTexture;
}

namespace tovak::engine::render {

class RenderTextureUploads {
 public:
  explicit RenderTextureUploads(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RenderTextureUploads();
  RenderTextureUploads(const RenderTextureUploads&) = delete;
  RenderTextureUploads& operator=(const RenderTextureUploads&) = delete;

  // The texture showing `target` drawn over a rect of `units` (rect units, for the picture's layout);
  // null when SDL cannot make one.
  SDL_Texture* Find(const RenderTexture& target, Vector2 units);
  // Call once per drawn frame.
  void EndFrame();

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t version = 0;
    std::string pictureName;
    bool pictureTried = false;
    RasterPicture picture;  // empty: none, or it could not be drawn
    uint64_t lastUsed = 0;
  };

  void Upload(Entry& entry, const RenderTexture& target);

  SDL_Renderer* renderer_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::vector<uint8_t> rows_;  // the upload's pixels, reused
  uint64_t frame_ = 1;
};

}  // namespace tovak::engine::render
