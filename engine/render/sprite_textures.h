#pragma once
// The pictures a renderer draws, found by name under the resource root:
//
//   pictures/<name>.svg   vector pictures (svg_pictures.h), rasterised at the size they are drawn at, in
//                         the steps of picture_sizes.h, and kept per size while they are drawn; small
//                         sizes are kept a while longer (see EndFrame)
//   sprites/<name>.png    fixed pictures, loaded on first use
//
// A name with neither (or one that is not a safe resource name) is remembered as missing, so the disk is
// asked once per name; the drawing then falls back to the item's colour and says so once per run
// (ReportMissing). Main thread only; the renderer must outlive the cache, and an SDL session must be open.
//
// Off the frame (SetNewSizesOffFrame): a new size of a picture that has one is rasterised on a worker
// (raster_worker.h) while the nearest size made stands in; the pixels become a texture on this thread at
// the picture's next ask or at the frame's end. A picture's first size is still made at once.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/raster_worker.h"
#include "engine/render/svg_pictures.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tovak::engine::render {

class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The picture named `name` to cover wide x high output pixels (each below a million) of a rect of
  // unitsWide x unitsHigh units, or null when there is none. A vector picture is made at the stepped size
  // of its larger side, the other side in proportion.
  // With `kept`, an exact answer (not a stand-in while the worker makes the size) is noted there for Again.
  struct Kept {
    const void* entry = nullptr;  // the name's source
    size_t raster = 0;            // its size's place, or kFixed
    uint64_t changes = 0;         // the cache's changes when it was noted
    SDL_Texture* texture = nullptr;
    bool missing = false;         // the name has no picture at all, for good
  };
  SDL_Texture* Find(const std::string& name, float wide, float high, float unitsWide, float unitsHigh,
                    Kept* kept = nullptr);
  // The picture Find noted in `kept` for `name`, marked used as Find marks it, while no size of any
  // picture was made or dropped since; else null (ask Find).
  // Inline: a frame asks it for most of its images.
  SDL_Texture* Again(const Kept& kept, const std::string& name) {
    if (!kept.texture || kept.changes != changes_) return nullptr;
    auto* entry = static_cast<Entry*>(const_cast<void*>(kept.entry));
    if (!SameName(entry->first, name)) return nullptr;
    last_ = entry;
    if (kept.raster != kFixed) entry->second.rasters[kept.raster].lastUsed = frame_;
    return kept.texture;
  }
  // Whether Find noted in `kept` that `name` has no picture: a name's source is looked up once, so the
  // answer stands while the name is the one it was noted for.
  bool StillMissing(const Kept& kept, const std::string& name) const {
    return kept.missing && SameName(static_cast<const Entry*>(kept.entry)->first, name);
  }
  // Logs, once per run whatever the renderer, that nothing named `name` could be drawn.
  static void ReportMissing(const std::string& name);

  // With `on`, new sizes of a picture that has a size are rasterised on a worker thread, the nearest
  // made size standing in meanwhile; off (the default) every size is made when asked. Turning it off
  // waits for the worker and takes what it made.
  void SetNewSizesOffFrame(bool on);
  // Waits until the worker has nothing queued or being drawn; its results are taken at the pictures'
  // next asks or at EndFrame (for tests and pictures that must be exact).
  void WaitForRasters();
  // Call once per drawn frame: drops the sizes no frame used for a while, except small ones while they
  // fit in kKeptIdlePixels all together (the longest unused dropped first), so an animation that comes
  // back (a landing's glow) finds its sizes made.
  void EndFrame();
  // How many vector pictures were rasterised so far (for tests and benchmarks).
  uint64_t Rasterised() const { return rasterised_; }

  // The largest side a vector picture is rasterised at.
  static constexpr int kMaxSide = 4096;
  // Frames a size may go unused before it may be dropped.
  static constexpr uint64_t kIdleFrames = 120;
  // The pixels of the unused sizes kept past kIdleFrames, all pictures together, and the largest such
  // size: a bigger one is dropped after kIdleFrames.
  static constexpr long kKeptIdlePixels = 1L << 20;
  static constexpr long kLargestKeptIdle = kKeptIdlePixels / 16;
  // The sizes a picture has room for from its first one on.
  static constexpr size_t kSizesReserved = 32;

 private:
  struct Raster {
    int width = 0, height = 0;
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  struct Source {
    std::filesystem::path svg;      // empty: no vector picture
    SDL_Texture* fixed = nullptr;   // the PNG's texture, when there is no vector picture
    std::vector<Raster> rasters;    // the vector picture's sizes
    size_t lastRaster = 0;          // the one found last (past the end or stale after a drop: only a miss)
    bool failed = false;            // the vector picture could not be drawn: said once
    int job = -1;                   // the worker's job drawing a new size of it, if any
  };

  static constexpr size_t kFixed = ~size_t{0};

  static bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::char_traits<char>::compare(a.data(), b.data(), a.size()) == 0;
  }

  Source& SourceOf(const std::string& name);
  SDL_Texture* Noted(Kept* kept, size_t raster, SDL_Texture* texture) const;
  SDL_Texture* LoadPng(const std::filesystem::path& file) const;
  SDL_Texture* Rasterise(Source& source, int width, int height, float unitsWide, float unitsHigh);
  // A texture of `pixels` (a copy), or null when the renderer cannot make one.
  SDL_Texture* MakeTexture(const RasterPicture& pixels);
  void AddRaster(Source& source, int width, int height, SDL_Texture* texture);
  // The worker's job for `source`, when it is done: its size added (or its failure said); false while
  // it is pending.
  bool TakeFinished(Source& source);
  void TakeEveryFinished();

  SDL_Renderer* renderer_;
  using Entry = std::pair<const std::string, Source>;
  std::unordered_map<std::string, Source> sources_;  // never erased: its entries stay where they are
  Entry* last_ = nullptr;  // the last one found
  // The entry last found per address of the name asked with (direct-mapped; checked against the name).
  std::array<Entry*, 256> by_address_{};
  struct IdleRaster {
    Source* source;
    SDL_Texture* texture;
    uint64_t lastUsed;
    long pixels;
  };
  static constexpr size_t kIdleReserved = 256;
  std::vector<IdleRaster> idle_;  // EndFrame's scratch, with room for a run's idle sizes from the start
  RasterPicture raster_pixels_;   // Rasterise's scratch: a new size within the largest made so far allocates nothing
  uint64_t rasterised_ = 0;
  uint64_t changes_ = 0;  // sizes made or dropped, pictures failed: a kept answer older than this may be gone
  std::unique_ptr<RasterWorker> worker_;  // while new sizes are made off the frame
  std::array<Source*, RasterWorker::kJobs> job_sources_{};  // whose picture each job draws
  uint64_t frame_ = 1;
};

}  // namespace tovak::engine::render
