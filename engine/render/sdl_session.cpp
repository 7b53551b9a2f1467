/*
 * Counts the open sessions, and those with video, in two globals: the first of each kind starts
 * its libraries and the last one stops them. Open raises the counts at its end, so a failed call
 * leaves them unchanged.
 */
#include "engine/render/sdl_session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace tovak::engine::render {
namespace {

int g_sessions = 0;
int g_video_sessions = 0;

void QuitAll() {
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

}  // namespace

std::unique_ptr<SdlSession> SdlSession::Open(bool video, const std::string& videoDriver, std::string& error) {
  if (g_sessions == 0) {
    if (TTF_Init() != 0) {
      error = std::string("SDL_ttf did not start: ") + TTF_GetError();
      SDL_Quit();
      return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);
  }
  if (video && g_video_sessions == 0) {
    if (!videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL's video did not start: ") + SDL_GetError();
      // No session would be left to stop the libraries started above, so it is done here.
      if (g_sessions == 0) QuitAll();
      return nullptr;
    }
  }
  ++g_sessions;
  if (video) ++g_video_sessions;
  return std::unique_ptr<SdlSession>(new SdlSession(video));
}

SdlSession::~SdlSession() {
  if (video_ && --g_video_sessions == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (--g_sessions == 0) QuitAll();
}

}  // namespace tovak::engine::render
