/*
 * Renders each text once per pixel size into a white texture and hands the same one back on later
 * asks. The runs sit in a fixed array of slots with one live bit each; a hash index leads from
 * text and size to a slot. Get fills the slots on a miss, and EndFrame moves on the frame count
 * that ages runs and trims the idle ones. Dropping a run leaves its index entry behind, so the
 * index is rebuilt before the next lookup.
 */
#include "engine/render/text_runs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <functional>
#include <system_error>

#include "engine/core/debug.h"

#ifndef TOVAK_FONT_DIR
#define TOVAK_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace tovak::engine::render {
namespace {

// Once the cache holds more than kKeptRuns, the runs unused for more than kIdleFrames go, the longest
// unused first, until kKeptRuns - kDropBatch are left: a popup's number at the sizes of its animation,
// drawn again in the next round, outlasts the one-off numbers (balances) made since. At most kSlots are
// held at once.
constexpr uint64_t kIdleFrames = 120;
constexpr size_t kKeptRuns = 512;
constexpr size_t kDropBatch = 64;  // one reindexing for this many drops
constexpr size_t kSlots = 1024;
// At most half the places are taken, so a probe for an absent text ends at an empty one; the wrap
// by mask needs the power of two.
constexpr size_t kIndexSize = 2 * kSlots;  // a power of two
static_assert(kSlots % 64 == 0);  // whole words of live bits
constexpr size_t kReservedText = 48;

}  // namespace

std::string TextRuns::FontFile() { return TOVAK_FONT_DIR "/DejaVuSans.ttf"; }

TextRuns::TextRuns(SDL_Renderer* renderer)
    : renderer_(renderer), fonts_(FontFile()), slots_(kSlots), index_(kIndexSize, 0), live_bits_(kSlots / 64, 0) {
  for (Slot& slot : slots_) slot.text.reserve(kReservedText);
  idle_.reserve(kSlots);
  text_.reserve(kReservedText);
  const std::string file = FontFile();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Debug::LogWarning("render: no font at " + file + ": texts are drawn as boxes (install fonts-dejavu-core)");
    return;
  }
  font_file_ = file;
}

TextRuns::~TextRuns() {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (Live(i)) SDL_DestroyTexture(slots_[i].run.texture);
}

size_t TextRuns::HashOf(std::string_view utf8, int pixelSize) {
  return std::hash<std::string_view>()(utf8) ^ (static_cast<size_t>(pixelSize) * 0x9E3779B97F4A7C15ull);
}

// The place of the matching entry or, failing that, the empty place where it belongs.
size_t TextRuns::Position(std::string_view utf8, int pixelSize) const {
  for (size_t at = HashOf(utf8, pixelSize) & (kIndexSize - 1);; at = (at + 1) & (kIndexSize - 1)) {
    const int32_t entry = index_[at];
    if (entry == 0) return at;
    const Slot& slot = slots_[static_cast<size_t>(entry - 1)];
    if (slot.pixelSize == pixelSize && slot.text == utf8) return at;
  }
}

// The result points into a slot: it holds until that run is dropped, by EndFrame or by a later
// miss while all slots are live.
const TextRun* TextRuns::Get(std::string_view utf8, int pixelSize) {
  if (!IsAvailable() || utf8.empty() || pixelSize < 1 || pixelSize > kMaxPixelSize) return nullptr;
  if (const int32_t entry = index_[Position(utf8, pixelSize)]; entry != 0) {
    TextRun& run = slots_[static_cast<size_t>(entry - 1)].run;
    run.lastUsed = frame_;
    return &run;
  }
  TTF_Font* font = fonts_.At(pixelSize);
  // The run is then cached under the nearest size, so its pixelSize can differ from the one asked
  // for.
  if (!font) {
    const int nearest = fonts_.Nearest(pixelSize);
    return nearest != 0 && nearest != pixelSize ? Get(utf8, nearest) : nullptr;
  }
  text_.assign(utf8);
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text_.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  TextRun run;
  run.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  run.width = surface->w;
  run.height = surface->h;
  run.ascent = TTF_FontAscent(font);
  run.pixelSize = pixelSize;
  run.lastUsed = frame_;
  run.made = ++made_;
  SDL_FreeSurface(surface);
  if (!run.texture) return nullptr;
  SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
  // Taken before the index place is sought: a full cache is reindexed here, which moves entries.
  const size_t number = FreeSlot();
  Slot& slot = slots_[number];
  slot.text.assign(utf8);
  slot.pixelSize = pixelSize;
  slot.run = run;
  SetLive(number, true);
  ++live_;
  // Stored plus one, as 0 marks an empty place.
  index_[Position(utf8, pixelSize)] = static_cast<int32_t>(number + 1);
  return &slot.run;
}

size_t TextRuns::FreeSlot() {
  // The first free slot, by its clear bit.
  for (size_t word = 0; word < live_bits_.size(); ++word)
    if (const uint64_t free = ~live_bits_[word]; free != 0) return word * 64 + static_cast<size_t>(std::countr_zero(free));
  size_t oldest = 0;
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].run.lastUsed < slots_[oldest].run.lastUsed) oldest = i;
  Drop(slots_[oldest]);
  Reindex();
  return oldest;
}

void TextRuns::Drop(Slot& slot) {
  SetLive(static_cast<size_t>(&slot - slots_.data()), false);
  SDL_DestroyTexture(slot.run.texture);
  slot.run = TextRun{};
  --live_;
}

// Rebuilt whole: clearing a single entry would cut the probe chains that run through it.
void TextRuns::Reindex() {
  std::fill(index_.begin(), index_.end(), 0);
  for (size_t i = 0; i < slots_.size(); ++i)
    if (Live(i)) index_[Position(slots_[i].text, slots_[i].pixelSize)] = static_cast<int32_t>(i + 1);
}

void TextRuns::EndFrame() {
  if (live_ > kKeptRuns) DropLongestUnused();
  ++frame_;
}

void TextRuns::DropLongestUnused() {
  // A run last used in frame 10 stays through frame 130 and may go from 131.
  idle_.clear();
  for (size_t i = 0; i < slots_.size(); ++i)
    if (Live(i) && slots_[i].run.lastUsed + kIdleFrames < frame_) idle_.push_back(i);
  if (idle_.empty()) return;
  // With 600 live and 200 idle, 152 go and 448 stay; with 100 idle, all 100 go. More than
  // kKeptRuns live and a non-empty idle_ make this at least 1, which drops - 1 below relies on.
  const size_t drops = std::min(idle_.size(), live_ - (kKeptRuns - kDropBatch));
  const auto unusedLonger = [this](size_t a, size_t b) { return slots_[a].run.lastUsed < slots_[b].run.lastUsed; };
  std::nth_element(idle_.begin(), idle_.begin() + static_cast<std::ptrdiff_t>(drops - 1), idle_.end(), unusedLonger);
  for (size_t k = 0; k < drops; ++k) Drop(slots_[idle_[k]]);
  Reindex();
}

}  // namespace tovak::engine::render
