#include "engine/render/sprite_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <unordered_set>

#include "engine/core/debug.h"
#include "engine/render/address_slots.h"
#include "engine/render/picture_sizes.h"
#include "engine/render/svg_pictures.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"

namespace tovak::engine::render {
namespace {

// The error code form does not throw: a path that cannot be looked up counts as no file.
bool IsFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

void SpriteTextures::ReportMissing(const std::string& name) {
  static std::unordered_set<std::string> reported;
  if (reported.contains(name)) return;  // looked up first: a known name allocates nothing
  reported.insert(name);
  Debug::LogWarning("render: no picture named \"" + name + "\" (pictures/" + name + ".svg): drawn in its colour");
}

SpriteTextures::SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {
  idle_.reserve(kIdleReserved);
}

SpriteTextures::~SpriteTextures() {
  worker_.reset();  // joined first: no job draws for a source that goes
  for (auto& [name, source] : sources_) {
    if (source.fixed) SDL_DestroyTexture(source.fixed);
    for (Raster& raster : source.rasters) SDL_DestroyTexture(raster.texture);
  }
}

SpriteTextures::Source& SpriteTextures::SourceOf(const std::string& name) {
  // Graphics drawn one after another often share a picture: the last one found is checked first, then
  // the one last found for a name string at the same address (a sprite's or texture's own name).
  if (last_ && last_->first == name) return last_->second;
  Entry*& known = by_address_[AddressSlot(&name, by_address_.size())];
  if (known && known->first == name) {
    last_ = known;
    return known->second;
  }
  auto it = sources_.find(name);
  if (it != sources_.end()) {
    last_ = known = &*it;
    return it->second;
  }
  Source source;
  if (!name.empty() && IsSafeResourcePath(name)) {
    const std::filesystem::path& root = Resources::Root();
    // A vector picture wins over a PNG of the same name. Its path is merely stored, to be read
    // when a size is first made, while the PNG is loaded here.
    if (std::filesystem::path svg = root / "pictures" / (name + ".svg"); IsFile(svg)) source.svg = std::move(svg);
    else if (std::filesystem::path png = root / "sprites" / (name + ".png"); IsFile(png)) source.fixed = LoadPng(png);
  }
  last_ = known = &*sources_.emplace(name, std::move(source)).first;
  return last_->second;
}

SDL_Texture* SpriteTextures::Noted(Kept* kept, size_t raster, SDL_Texture* texture) const {
  if (kept) *kept = {last_, raster, changes_, texture};
  return texture;
}

SDL_Texture* SpriteTextures::Find(const std::string& name, float wide, float high, float unitsWide, float unitsHigh,
                                  Kept* kept) {
  if (kept) {
    kept->texture = nullptr;
    kept->missing = false;
  }
  Source& source = SourceOf(name);  // last_ is its entry
  // A size the worker finished for this picture is found as one made (or its failure stands).
  if (source.job >= 0) TakeFinished(source);
  if (source.svg.empty() || source.failed) {
    Noted(kept, kFixed, source.fixed);
    // Neither kind of picture comes later: a source is made once and a failed picture stays failed.
    if (kept) kept->missing = source.fixed == nullptr;
    return source.fixed;
  }
  // One scale for both sides, so a picture scaling evenly keeps one shape per step.
  const float larger = std::max(wide, high);
  const long wanted = std::max(1L, static_cast<long>(std::ceil(larger - 0.01f)));
  const float scale = larger > 0 ? static_cast<float>(SteppedPixels(wanted)) / larger : 1;
  const auto side = [scale](float v) {
    return static_cast<int>(std::clamp(std::ceil(v * scale - 0.01f), 1.0f, static_cast<float>(kMaxSide)));
  };
  const int width = side(wide), height = side(high);
  // Most asks are for the size asked last (the same picture on many items, an item frame after frame).
  if (source.lastRaster < source.rasters.size()) {
    Raster& last = source.rasters[source.lastRaster];
    if (last.width == width && last.height == height) {
      last.lastUsed = frame_;
      return Noted(kept, source.lastRaster, last.texture);
    }
  }
  Raster* nearest = nullptr;
  int nearestDistance = 0;
  for (Raster& raster : source.rasters) {
    const int distance = std::abs(raster.width - width) + std::abs(raster.height - height);
    if (distance == 0) {
      raster.lastUsed = frame_;
      source.lastRaster = static_cast<size_t>(&raster - source.rasters.data());
      return Noted(kept, source.lastRaster, raster.texture);
    }
    if (!nearest || distance < nearestDistance) {
      nearest = &raster;
      nearestDistance = distance;
    }
  }
  // Off the frame: the nearest size stands in while the worker draws this one. A size asked again while
  // its job waits is not queued twice; a job not begun follows the picture to the size it wants now. With
  // every job taken, the ask comes again next frame.
  if (nearest && worker_) {
    nearest->lastUsed = frame_;
    if (source.job >= 0) {
      worker_->Retarget(source.job, width, height, unitsWide, unitsHigh);
    } else if (const int job = worker_->Queue(source.svg, width, height, unitsWide, unitsHigh); job >= 0) {
      source.job = job;
      job_sources_[static_cast<size_t>(job)] = &source;
    }
    return nearest->texture;
  }
  if (SDL_Texture* texture = Rasterise(source, width, height, unitsWide, unitsHigh))
    return Noted(kept, source.lastRaster, texture);
  return nearest ? nearest->texture : nullptr;
}

SDL_Texture* SpriteTextures::Rasterise(Source& source, int width, int height, float unitsWide, float unitsHigh) {
  ++rasterised_;
  ++changes_;
  RasterPicture& picture = raster_pixels_;
  std::string error;
  if (!SvgPictures::Rasterise(source.svg, width, height, unitsWide, unitsHigh, picture, error)) {
    Debug::LogWarning("render: " + error);
    source.failed = true;
    return nullptr;
  }
  SDL_Texture* texture = MakeTexture(picture);
  if (texture) AddRaster(source, width, height, texture);
  return texture;
}

SDL_Texture* SpriteTextures::MakeTexture(const RasterPicture& pixels) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
  if (!texture || SDL_UpdateTexture(texture, nullptr, pixels.rgba.data(), pixels.width * 4) != 0) {
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void SpriteTextures::AddRaster(Source& source, int width, int height, SDL_Texture* texture) {
  // Room for the sizes of a picture growing or shrinking from the first: its new sizes do not move the list.
  if (source.rasters.empty()) source.rasters.reserve(kSizesReserved);
  source.rasters.push_back({width, height, texture, frame_});
  source.lastRaster = source.rasters.size() - 1;
}

void SpriteTextures::SetNewSizesOffFrame(bool on) {
  if (on && !worker_) worker_ = std::make_unique<RasterWorker>();
  if (on || !worker_) return;
  worker_->Drain();
  TakeEveryFinished();
  worker_.reset();
}

void SpriteTextures::WaitForRasters() {
  if (worker_) worker_->Drain();
}

bool SpriteTextures::TakeFinished(Source& source) {
  const int job = source.job;
  const RasterWorker::Outcome outcome = worker_->Poll(job);
  if (outcome == RasterWorker::Outcome::Pending) return false;
  // A picture that failed meanwhile (its first size again, after every size was dropped) says nothing more.
  if (!source.failed && outcome == RasterWorker::Outcome::Failed) {
    Debug::LogWarning("render: " + worker_->Error(job));
    source.failed = true;
    ++changes_;
  } else if (!source.failed) {
    const RasterPicture& pixels = worker_->Pixels(job);
    ++rasterised_;
    // The size may have been made meanwhile, in the frame, after every size of the picture was dropped.
    const bool made = std::any_of(source.rasters.begin(), source.rasters.end(), [&](const Raster& r) {
      return r.width == pixels.width && r.height == pixels.height;
    });
    if (!made)
      if (SDL_Texture* texture = MakeTexture(pixels)) {
        AddRaster(source, pixels.width, pixels.height, texture);
        ++changes_;
      }
  }
  worker_->Release(job);
  job_sources_[static_cast<size_t>(job)] = nullptr;
  source.job = -1;
  return true;
}

void SpriteTextures::TakeEveryFinished() {
  if (!worker_) return;
  for (Source* source : job_sources_)
    if (source) TakeFinished(*source);
}

SDL_Texture* SpriteTextures::LoadPng(const std::filesystem::path& file) const {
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

void SpriteTextures::EndFrame() {
  TakeEveryFinished();  // before the drops: a size just made counts as used this frame
  idle_.clear();
  long idlePixels = 0;
  bool drop = false;
  for (auto& [name, source] : sources_) {
    for (Raster& r : source.rasters) {
      if (r.lastUsed + kIdleFrames >= frame_) continue;
      const long pixels = static_cast<long>(r.width) * r.height;
      if (pixels > kLargestKeptIdle) {
        SDL_DestroyTexture(r.texture);
        r.texture = nullptr;
        drop = true;
        continue;
      }
      idle_.push_back({&source, r.texture, r.lastUsed, pixels});
      idlePixels += pixels;
    }
  }
  if (idlePixels > kKeptIdlePixels) {
    std::sort(idle_.begin(), idle_.end(), [](const IdleRaster& a, const IdleRaster& b) { return a.lastUsed < b.lastUsed; });
    for (const IdleRaster& idle : idle_) {
      if (idlePixels <= kKeptIdlePixels) break;
      for (Raster& r : idle.source->rasters)
        if (r.texture == idle.texture) r.texture = nullptr;
      SDL_DestroyTexture(idle.texture);
      idlePixels -= idle.pixels;
      drop = true;
    }
  }
  if (drop) ++changes_;
  if (drop)
    for (auto& [name, source] : sources_)
      std::erase_if(source.rasters, [](const Raster& r) { return r.texture == nullptr; });
  ++frame_;
}

}  // namespace tovak::engine::render
