#include "engine/render/font_sizes.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <utility>

#include "engine/core/debug.h"

namespace tovak::engine::render {
namespace {

// FreeType's faces of every FontSizes are made and freed under this one lock.
std::mutex& FacesLock() {
  static std::mutex lock;
  return lock;
}

// Rendered with a size the worker opened: its face's hinting and shaping are set up by the first glyphs
// it renders, and amounts and multipliers are what most texts show.
constexpr const char* kWarmText = "+-x.,0123456789";

}  // namespace

FontSizes::FontSizes(std::string file) : file_(std::move(file)) {}

FontSizes::~FontSizes() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    asked_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  Collect();
  std::lock_guard faces(FacesLock());
  for (TTF_Font*& font : fonts_)
    if (font) TTF_CloseFont(std::exchange(font, nullptr));
}

TTF_Font* FontSizes::Open(int pixelSize) {
  std::lock_guard faces(FacesLock());
  TTF_Font* font = TTF_OpenFont(file_.c_str(), pixelSize);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

TTF_Font* FontSizes::At(int pixelSize) {
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) return nullptr;
  const size_t at = static_cast<size_t>(pixelSize);
  if (states_[at] == State::Open) return fonts_[at];
  if (has_done_.load(std::memory_order_acquire)) {
    Collect();
    if (states_[at] == State::Open) return fonts_[at];
  }
  if (states_[at] != State::Closed) return nullptr;  // opening, or failed
  if (!off_frame_ || open_count_ == 0) {
    TTF_Font* font = Open(pixelSize);
    Opened(pixelSize, font, font ? "" : TTF_GetError());
    return font;
  }
  states_[at] = State::Opening;
  {
    std::lock_guard lock(mutex_);
    asked_.push_back(pixelSize);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
  return nullptr;
}

int FontSizes::Nearest(int pixelSize) const {
  if (open_count_ == 0) return 0;
  for (int d = 0; d <= kMaxPixelSize; ++d) {
    const int above = pixelSize + d, below = pixelSize - d;
    if (above >= 1 && above <= kMaxPixelSize && states_[static_cast<size_t>(above)] == State::Open) return above;
    if (below >= 1 && below <= kMaxPixelSize && states_[static_cast<size_t>(below)] == State::Open) return below;
  }
  return 0;
}

void FontSizes::Collect() {
  std::vector<Done> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(done_);
    has_done_.store(false, std::memory_order_relaxed);
  }
  for (const Done& d : done) Opened(d.pixelSize, d.font, d.error);
}

void FontSizes::Opened(int pixelSize, TTF_Font* font, const std::string& error) {
  const size_t at = static_cast<size_t>(pixelSize);
  if (!font) {
    states_[at] = State::Failed;  // remembered: the file is not read again for it
    Debug::LogWarning("render: cannot open the font " + file_ + " at " + std::to_string(pixelSize) + " pixels: " + error);
    return;
  }
  states_[at] = State::Open;
  fonts_[at] = font;
  ++open_count_;
}

void FontSizes::Drain() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return asked_.empty() && !busy_; });
  }
  Collect();
}

void FontSizes::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !asked_.empty(); });
    if (stop_) break;
    const int pixelSize = asked_.front();
    asked_.erase(asked_.begin());
    busy_ = true;
    lock.unlock();
    Done done{pixelSize, Open(pixelSize), {}};
    if (!done.font) {
      done.error = TTF_GetError();
    } else if (SDL_Surface* warm = TTF_RenderUTF8_Blended(done.font, kWarmText, SDL_Color{255, 255, 255, 255})) {
      SDL_FreeSurface(warm);
    }
    lock.lock();
    done_.push_back(std::move(done));
    has_done_.store(true, std::memory_order_release);
    busy_ = false;
    idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace tovak::engine::render
