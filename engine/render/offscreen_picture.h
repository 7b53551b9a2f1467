#pragma once
// The engine's picture drawn off-screen: SDL's software renderer on a plain surface, with no video driver
// and no display, for screenshots, tests and benchmarks. Main thread only, while an engine runs.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace tovak::engine::render {

class ScenePainter;
class SdlSession;

class OffscreenPicture {
 public:
  // A picture of width x height pixels; null, with the reason in `error`, when SDL cannot make one.
  static std::unique_ptr<OffscreenPicture> Create(int width, int height, std::string& error);
  ~OffscreenPicture();
  OffscreenPicture(const OffscreenPicture&) = delete;
  OffscreenPicture& operator=(const OffscreenPicture&) = delete;

  // From now on, pictures are made as a window makes them: a new size of a vector picture that has one
  // comes from a worker thread, an older size standing in until it is done. By default every picture is
  // drawn exactly at the size it has. Each Draw and List is then taken to follow a frame of the engine
  // with nothing run in between, as a window's are (ScenePainter::SetPaintsAfterFrameEnd).
  void PaintAsWindow();
  // Draws the engine's picture now, the screen stretched over the surface.
  void Draw(Color background = Color::black());
  // Makes the picture's draw list now as Draw does, rasterising nothing (ScenePainter::List); the number
  // of primitives the list holds.
  int List(Color background = Color::black());
  // Writes the surface as a PNG; false, with the reason in `error`, when it cannot.
  bool SavePng(const std::filesystem::path& file, std::string& error) const;

  // RGBA, 8 bits a channel, rows top to bottom.
  SDL_Surface* Surface() const { return surface_; }

 private:
  OffscreenPicture() = default;

  std::unique_ptr<SdlSession> session_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<ScenePainter> painter_;
};

}  // namespace tovak::engine::render
