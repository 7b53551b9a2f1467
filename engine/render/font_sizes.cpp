#include "engine/render/font_sizes.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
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
// it renders, and the font keeps the glyphs it rendered, so a text first shown later (a tooltip's message)
// is not made of glyphs loaded on the frame. Every printable ASCII character.
constexpr const char* kWarmText =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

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
  const int clamped = std::clamp(pixelSize, 1, kMaxPixelSize);
  const int above = OpenAtOrAbove(clamped), below = OpenAtOrBelow(clamped);
  if (above == 0) return below;
  if (below == 0) return above;
  // Distances from the size asked, which may lie outside the sizes there are; the larger wins a tie.
  return above - pixelSize <= pixelSize - below ? above : below;
}

int FontSizes::OpenAtOrAbove(int from) const {
  size_t word = static_cast<size_t>(from) / 64;
  uint64_t bits = open_bits_[word] & (~uint64_t{0} << (static_cast<unsigned>(from) % 64));
  while (bits == 0) {
    if (++word == kOpenWords) return 0;
    bits = open_bits_[word];
  }
  return static_cast<int>(word * 64) + std::countr_zero(bits);
}

int FontSizes::OpenAtOrBelow(int from) const {
  size_t word = static_cast<size_t>(from) / 64;
  uint64_t bits = open_bits_[word] & (~uint64_t{0} >> (63 - static_cast<unsigned>(from) % 64));
  while (bits == 0) {
    if (word-- == 0) return 0;
    bits = open_bits_[word];
  }
  return static_cast<int>(word * 64) + 63 - std::countl_zero(bits);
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
  open_bits_[at / 64] |= uint64_t{1} << (at % 64);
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
