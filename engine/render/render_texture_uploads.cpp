/*
 * Keeps one SDL texture per RenderTexture id and brings it up to date when it is asked for. Find
 * remakes the texture if the size changed, rasterises the picture if its name changed, and calls
 * Upload if the versions differ. Setting an entry's version to 0 is how the earlier steps ask for
 * that upload, which relies on a target's own version not being 0. EndFrame moves the frame count
 * by which unused entries age.
 */
#include "engine/render/render_texture_uploads.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"
#include "engine/ui/render_texture.h"

namespace tovak::engine::render {
namespace {

// An entry last used in frame 10 survives the EndFrame that moves the count to 130 and is dropped
// by the next, at 131.
constexpr uint64_t kIdleFrames = 120;

}  // namespace

RenderTextureUploads::~RenderTextureUploads() {
  for (auto& [id, entry] : entries_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* RenderTextureUploads::Find(const RenderTexture& target, Vector2 units) {
  Entry& entry = entries_[target.id()];
  entry.lastUsed = frame_;
  if (entry.texture && (entry.width != target.width() || entry.height != target.height())) {
    SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.version = 0;
  }
  if (!entry.texture) {
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, target.width(), target.height());
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    entry.width = target.width();
    entry.height = target.height();
    entry.version = 0;
    // The picture was rasterised for the old size, so a new texture has it made again.
    entry.pictureTried = false;
  }
  const std::string name = target.picture() ? target.picture()->name : std::string();
  // A picture that could not be made is not tried, or logged, again on each call; a new name or a
  // new texture allows another try.
  if (name != entry.pictureName || !entry.pictureTried) {
    entry.pictureName = name;
    entry.pictureTried = true;
    entry.picture = {};
    entry.version = 0;
    if (!name.empty() && IsSafeResourcePath(name)) {
      const std::filesystem::path svg = Resources::Root() / "pictures" / (name + ".svg");
      std::error_code ec;
      std::string error;
      // A file that is not there brings no warning: the target is then shown with its own pixels
      // alone.
      if (std::filesystem::is_regular_file(svg, ec) &&
          !SvgPictures::Rasterise(svg, entry.width, entry.height, units.x > 0 ? units.x : static_cast<float>(entry.width),
                                  units.y > 0 ? units.y : static_cast<float>(entry.height), entry.picture, error)) {
        Debug::LogWarning("render: the picture \"" + name + "\" of a render texture could not be drawn: " + error);
        entry.picture = {};
      }
    }
  }
  if (entry.version != target.version()) Upload(entry, target);
  return entry.texture;
}

void RenderTextureUploads::Upload(Entry& entry, const RenderTexture& target) {
  const int w = target.width(), h = target.height();
  const std::vector<uint8_t>& pixels = target.pixels();
  const bool withPicture = entry.picture.width == w && entry.picture.height == h;
  rows_.resize(pixels.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // The target's rows run from the bottom, SDL's from the top.
    const uint8_t* from = &pixels[static_cast<size_t>(h - 1 - y) * row];
    uint8_t* to = &rows_[static_cast<size_t>(y) * row];
    if (!withPicture) {
      std::copy(from, from + row, to);
      continue;
    }
    const uint8_t* picture = &entry.picture.rgba[static_cast<size_t>(y) * row];
    // Adding 127 rounds to the nearest value: 200 times 130 is 26000, which gives 102 where plain
    // division would give 101. A picture byte of 255 leaves the target's byte as it is.
    for (size_t i = 0; i < row; ++i) to[i] = static_cast<uint8_t>((from[i] * picture[i] + 127) / 255);
  }
  // The version is noted only on success, so a failed upload is tried again at the next Find.
  if (SDL_UpdateTexture(entry.texture, nullptr, rows_.data(), static_cast<int>(row)) == 0) entry.version = target.version();
}

void RenderTextureUploads::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kIdleFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tovak::engine::render
