#include "engine/render/text_runs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <system_error>

#include "engine/core/debug.h"

#ifndef TOVAK_FONT_DIR
#define TOVAK_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace tovak::engine::render {
namespace {

// Runs kept without use for this many frames are dropped once the cache holds more than kKeptRuns.
constexpr uint64_t kIdleFrames = 120;
constexpr size_t kKeptRuns = 256;

}  // namespace

std::string TextRuns::FontFile() { return TOVAK_FONT_DIR "/DejaVuSans.ttf"; }

TextRuns::TextRuns(SDL_Renderer* renderer) : renderer_(renderer) {
  const std::string file = FontFile();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Debug::LogWarning("render: no font at " + file + ": texts are drawn as boxes (install fonts-dejavu-core)");
    return;
  }
  font_file_ = file;
}

TextRuns::~TextRuns() {
  for (auto& [key, run] : runs_) SDL_DestroyTexture(run.texture);
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* TextRuns::FontOfSize(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(font_file_.c_str(), pixelSize);
  if (!font) Debug::LogWarning("render: cannot open the font " + font_file_ + ": " + TTF_GetError());
  else TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_.emplace(pixelSize, font);  // a failure is remembered too
  return font;
}

const TextRun* TextRuns::Get(std::string_view utf8, int pixelSize) {
  if (!IsAvailable() || utf8.empty() || pixelSize < 1 || pixelSize > kMaxPixelSize) return nullptr;
  key_.assign(std::to_string(pixelSize));
  key_ += '|';
  key_ += utf8;
  if (auto it = runs_.find(key_); it != runs_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = FontOfSize(pixelSize);
  if (!font) return nullptr;
  const std::string text(utf8);  // SDL_ttf reads a terminated string
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  TextRun run;
  run.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  run.width = surface->w;
  run.height = surface->h;
  run.ascent = TTF_FontAscent(font);
  run.lastUsed = frame_;
  SDL_FreeSurface(surface);
  if (!run.texture) return nullptr;
  SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
  return &runs_.emplace(key_, run).first->second;
}

void TextRuns::EndFrame() {
  if (runs_.size() > kKeptRuns) {
    for (auto it = runs_.begin(); it != runs_.end();) {
      if (it->second.lastUsed + kIdleFrames < frame_) {
        SDL_DestroyTexture(it->second.texture);
        it = runs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  ++frame_;
}

}  // namespace tovak::engine::render
