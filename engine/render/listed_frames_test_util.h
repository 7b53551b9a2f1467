/*
 * Lets a test hold the primitives of two painted frames against each other. SoftwareTarget
 * supplies the renderer a ScenePainter draws through, Paint collects what that painter lists for
 * one frame, and SameList tells the first difference between two such lists. The target destroys
 * its renderer with itself, so it has to outlive the painters that use it.
 */
#pragma once
// For the tests that compare painters: a software renderer on a surface of its own, a painter's list of one
// frame (rasterised or only listed), and a comparison of two lists primitive by primitive, bit for bit.
// For tests only.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/scene_painter.h"
#include "engine/render/sdl_session.h"

namespace tovak::engine::render::testing {

using Listed = std::vector<ScenePainter::ListedPrimitive>;

class SoftwareTarget {
 public:
  // Each step runs only if the one before it gave something, so after a failure renderer() is null
  // and the reason in the local error is dropped.
  SoftwareTarget(int width, int height) {
    std::string error;
    session_ = SdlSession::Open(false, {}, error);
    if (session_) surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  // The renderer draws into the surface, so it goes first; session_ is a member and ends only
  // after this body.
  ~SoftwareTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

 private:
  std::unique_ptr<SdlSession> session_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

inline Listed Paint(ScenePainter& painter, bool rasterised) {
  Listed list;
  painter.RecordListForTests(&list);
  if (rasterised) painter.Draw();
  else painter.List();
  // The painter must let go of the list here, as it would otherwise keep the address of a local
  // that is gone.
  painter.RecordListForTests(nullptr);
  return list;
}

inline ::testing::AssertionResult SameList(const Listed& kept, const Listed& fresh) {
  if (kept.size() != fresh.size())
    return ::testing::AssertionFailure() << kept.size() << " primitives kept, " << fresh.size() << " made anew";
  for (size_t i = 0; i < kept.size(); ++i) {
    const ScenePainter::ListedPrimitive &a = kept[i], &b = fresh[i];
    // Textures count by presence and size, not by their pixels. The vertex counts are compared
    // before the bytes, so memcmp never reads past the shorter list.
    const bool same = a.textured == b.textured && a.textureWidth == b.textureWidth && a.textureHeight == b.textureHeight &&
                      a.clipped == b.clipped && std::memcmp(&a.clip, &b.clip, sizeof a.clip) == 0 &&
                      a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
                      std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0;
    if (!same) return ::testing::AssertionFailure() << "primitive " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tovak::engine::render::testing
