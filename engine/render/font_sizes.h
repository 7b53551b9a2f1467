#pragma once
// The font at each pixel size texts are rendered at: one SDL_ttf font per size, opened at its first use
// and kept (each keeps the glyphs it rendered). Opening a size costs milliseconds: the face is read, its
// hinting and its shaping are set up at the first glyphs. Off the frame (SetOffFrame), a new size is
// opened on a worker thread of its own, which renders a few glyphs with it before handing it over; until
// then the caller draws with the nearest size open. The first size of all is opened at once either way.
//
// Every call is made from one thread (the owner's). The worker is started with the first size it opens
// and stopped and joined when the FontSizes goes (a size it has begun is finished first).
//
// NOTE: SDL_ttf shares one FreeType library among its fonts: faces are made and freed under one lock
// (FreeType's rule for a library shared by threads), and each face is used by one thread at a time.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace tovak::engine::render {

class FontSizes {
 public:
  static constexpr int kMaxPixelSize = 512;

  explicit FontSizes(std::string file);
  ~FontSizes();
  FontSizes(const FontSizes&) = delete;
  FontSizes& operator=(const FontSizes&) = delete;

  void SetOffFrame(bool on) { off_frame_ = on; }

  // The font at `pixelSize` (1 .. kMaxPixelSize), opened now when it is the first or while on the frame;
  // off the frame, null while the worker opens it (Nearest gives the size to draw with meanwhile). Null
  // also for a size that cannot be opened (said once in the log).
  TTF_Font* At(int pixelSize);
  // The open size nearest to `pixelSize` (the larger of two as near), or 0 when none is open.
  int Nearest(int pixelSize) const;
  // Waits until the worker has opened every size asked of it (for tests).
  void Drain();

 private:
  enum class State : uint8_t { Closed, Opening, Open, Failed };

  // Under faces_lock(): the font opened, with its hinting.
  TTF_Font* Open(int pixelSize);
  // Takes the sizes the worker has opened (and the failures it met).
  void Collect();
  // Notes the outcome of opening a size; a failure is said in the log.
  void Opened(int pixelSize, TTF_Font* font, const std::string& error);
  void Run();
  // The smallest open size at or above `from`, and the largest at or below it; 0 when there is none.
  int OpenAtOrAbove(int from) const;
  int OpenAtOrBelow(int from) const;

  std::string file_;
  bool off_frame_ = false;
  // The owner's view: each size's state and font.
  std::array<State, kMaxPixelSize + 1> states_{};
  std::array<TTF_Font*, kMaxPixelSize + 1> fonts_{};
  int open_count_ = 0;
  // A bit per open size, so that the nearest open size is found by scanning words: a text asks for it at
  // every frame while its own size opens.
  static constexpr size_t kOpenWords = (kMaxPixelSize + 64) / 64;
  std::array<uint64_t, kOpenWords> open_bits_{};

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;  // a size asked, or stop
  std::condition_variable idle_;  // a size done
  std::vector<int> asked_;        // sizes the worker is to open, oldest first
  struct Done {
    int pixelSize = 0;
    TTF_Font* font = nullptr;  // null: it failed
    std::string error;
  };
  std::vector<Done> done_;
  bool busy_ = false;  // the worker holds a size it took from asked_
  bool stop_ = false;
  std::atomic<bool> has_done_{false};  // done_ holds something: the owner looks without the lock
  std::thread thread_;
};

}  // namespace tovak::engine::render
