#pragma once
// Pictures of text for one renderer: a run of characters of one size rendered with SDL_ttf in white
// (the drawing tints it with the characters' colour), kept while it is drawn and dropped some frames after
// it was last used. The font is DejaVu Sans from the system's fonts folder. Main thread only; the renderer
// must outlive the cache, and an SDL session must be open.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace tovak::engine::render {

struct TextRun {
  SDL_Texture* texture = nullptr;
  int width = 0;   // pixels
  int height = 0;  // the font's line height, pixels
  int ascent = 0;  // from the picture's top to the baseline, pixels
  uint64_t lastUsed = 0;
};

class TextRuns {
 public:
  static constexpr int kMaxPixelSize = 512;

  // Opens the font; without it (the file missing) IsAvailable() is false and the caller draws no glyphs.
  explicit TextRuns(SDL_Renderer* renderer);
  ~TextRuns();
  TextRuns(const TextRuns&) = delete;
  TextRuns& operator=(const TextRuns&) = delete;

  bool IsAvailable() const { return !font_file_.empty(); }
  // The picture of `utf8` at `pixelSize` (1 .. kMaxPixelSize), or null when it cannot be made.
  const TextRun* Get(std::string_view utf8, int pixelSize);
  // Call once per drawn frame: drops the pictures no frame used for a while.
  void EndFrame();

  // DejaVuSans.ttf in the system's DejaVu folder (fonts-dejavu-core).
  static std::string FontFile();

 private:
  TTF_Font* FontOfSize(int pixelSize);

  SDL_Renderer* renderer_;
  std::string font_file_;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, TextRun> runs_;
  std::string key_;  // scratch, so a lookup of a known run allocates nothing
  uint64_t frame_ = 1;
};

}  // namespace tovak::engine::render
