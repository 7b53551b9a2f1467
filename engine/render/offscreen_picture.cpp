/*
 * Builds a chain in which each part rests on the one before: SDL session, surface, software
 * renderer, painter. A step that fails returns null with its reason, and the destructor frees
 * whatever was already made. Drawing goes through the painter and the renderer into the surface,
 * which SavePng writes out.
 */
#include "engine/render/offscreen_picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/scene_painter.h"
#include "engine/render/sdl_session.h"

namespace tovak::engine::render {

std::unique_ptr<OffscreenPicture> OffscreenPicture::Create(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the picture has no size (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    return nullptr;
  }
  std::unique_ptr<OffscreenPicture> picture(new OffscreenPicture());
  picture->session_ = SdlSession::Open(false, {}, error);
  if (!picture->session_) return nullptr;
  picture->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!picture->surface_) {
    error = std::string("SDL cannot make a surface: ") + SDL_GetError();
    return nullptr;
  }
  picture->renderer_ = SDL_CreateSoftwareRenderer(picture->surface_);
  if (!picture->renderer_) {
    error = std::string("SDL cannot draw on a surface: ") + SDL_GetError();
    return nullptr;
  }
  picture->painter_ = std::make_unique<ScenePainter>(picture->renderer_);
  return picture;
}

OffscreenPicture::~OffscreenPicture() {
  // The painter was given the renderer, which draws on the surface, so they go in that order;
  // session_, declared first, is destroyed last, after this body.
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenPicture::PaintAsWindow() {
  painter_->SetNewSizesOffFrame(true);
  painter_->SetPaintsAfterFrameEnd(true);
}

void OffscreenPicture::Draw(Color background) {
  painter_->Draw(background);
  // SDL may batch draw calls; presenting runs them, so the surface holds the whole picture
  // afterwards.
  SDL_RenderPresent(renderer_);
}

int OffscreenPicture::List(Color background) {
  painter_->List(background);
  return painter_->Primitives();
}

bool OffscreenPicture::SavePng(const std::filesystem::path& file, std::string& error) const {
  if (IMG_SavePNG(surface_, file.c_str()) != 0) {
    error = "cannot write " + file.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace tovak::engine::render
