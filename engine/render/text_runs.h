#pragma once
// Pictures of text for one renderer: a run of characters of one size rendered with SDL_ttf in white
// (the drawing tints it with the characters' colour), kept while it is drawn and, once many are held,
// dropped some frames after it was last used, those used longest ago first. The font is DejaVu Sans from
// the system's fonts folder. Main thread only; the renderer must outlive the cache, and an SDL session must
// be open.
//
// Off the frame (SetNewSizesOffFrame), a size the font has not been opened at is opened on a worker
// (font_sizes.h): meanwhile the run comes at the nearest size open, its pixelSize saying which.
//
// The runs live in a fixed set of slots found through an open-addressed index, and a slot's key text keeps
// its storage when the slot is reused: a new run (a popup's new number) allocates nothing once warm.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font_sizes.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace tovak::engine::render {

struct TextRun {
  SDL_Texture* texture = nullptr;
  int width = 0;   // pixels
  int height = 0;  // the font's line height, pixels
  int ascent = 0;  // from the picture's top to the baseline, pixels
  int pixelSize = 0;  // the size it was rendered at
  uint64_t lastUsed = 0;
  uint64_t made = 0;  // a number no other run had; 0 once dropped
};

class TextRuns {
 public:
  static constexpr int kMaxPixelSize = FontSizes::kMaxPixelSize;

  // Opens the font; without it (the file missing) IsAvailable() is false and the caller draws no glyphs.
  explicit TextRuns(SDL_Renderer* renderer);
  ~TextRuns();
  TextRuns(const TextRuns&) = delete;
  TextRuns& operator=(const TextRuns&) = delete;

  bool IsAvailable() const { return !font_file_.empty(); }
  void SetNewSizesOffFrame(bool on) { fonts_.SetOffFrame(on); }
  // The picture of `utf8` at `pixelSize` (1 .. kMaxPixelSize), or null when it cannot be made. Off the
  // frame, while the font is being opened at that size, the picture at the nearest size open.
  const TextRun* Get(std::string_view utf8, int pixelSize);
  // A run Get gave, while it is still the run it was (its `made` as it was then), marked used in this frame
  // as Get marks it; else null (it was dropped, and its place may hold another).
  const TextRun* Again(const TextRun& run, uint64_t made) {
    if (made == 0 || run.made != made) return nullptr;
    const_cast<TextRun&>(run).lastUsed = frame_;  // a run of slots_
    return &run;
  }
  // Call once per drawn frame: drops the pictures no frame used for a while.
  void EndFrame();

  // DejaVuSans.ttf in the system's DejaVu folder (fonts-dejavu-core).
  static std::string FontFile();
  // Waits until every size being opened off the frame is open (for tests).
  void DrainFonts() { fonts_.Drain(); }

 private:
  struct Slot {
    std::string text;
    int pixelSize = 0;
    TextRun run;
  };

  static size_t HashOf(std::string_view utf8, int pixelSize);
  // The index position of the run, or of the empty position where it would go.
  size_t Position(std::string_view utf8, int pixelSize) const;
  // A slot for a new run: a free one, else the one used longest ago (its picture dropped).
  size_t FreeSlot();
  void Drop(Slot& slot);
  void Reindex();
  // The idle runs used longest ago, while more than the cache keeps are held (EndFrame).
  void DropLongestUnused();

  SDL_Renderer* renderer_;
  std::string font_file_;
  FontSizes fonts_;
  std::vector<Slot> slots_;
  std::vector<int32_t> index_;  // slot number + 1 per position, 0 for an empty one; twice the slots
  // A bit per slot, set while it holds a run: a free slot is found without reading the slots.
  std::vector<uint64_t> live_bits_;
  bool Live(size_t number) const { return (live_bits_[number / 64] >> (number % 64)) & 1u; }
  void SetLive(size_t number, bool live) {
    const uint64_t bit = uint64_t{1} << (number % 64);
    live_bits_[number / 64] = live ? live_bits_[number / 64] | bit : live_bits_[number / 64] & ~bit;
  }
  size_t live_ = 0;
  std::vector<size_t> idle_;  // scratch for DropLongestUnused, its room made with the cache
  std::string text_;  // scratch: SDL_ttf reads a terminated string
  uint64_t frame_ = 1;
  uint64_t made_ = 0;
};

}  // namespace tovak::engine::render
