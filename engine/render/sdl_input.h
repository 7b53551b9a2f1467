#pragma once
// Turns SDL's events into the engine's input (InputFeed), focus and quit requests. Window coordinates
// become screen pixels from the lower left at the window's pixel density; each finger gets the lowest
// free id while it is down; the mouse events SDL makes up from touches are dropped (the input drives its
// own mouse from the first finger). Main thread only.

#include <cstdint>
#include <vector>

union SDL_Event;

namespace tovak::engine::render {

class SdlInput {
 public:
  enum class Outcome { Handled, Ignored, Resized, Quit };

  // The window's size in window coordinates and in output pixels (they differ on high-density screens).
  void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // Feeds one event. Resized: the window's size changed (the caller reads it and calls SetWindowSize);
  // Quit: the person closed the window. Focus changes go to the running engine (SetFocus), and a lost
  // focus forgets every pointer.
  Outcome Handle(const SDL_Event& event);

 private:
  struct Finger {
    int64_t sdlId = 0;
    int id = 0;
  };
  // The id of a finger that is down, or -1; FingerDown gives a new one the lowest free id.
  int FingerId(int64_t sdlId) const;
  int FingerDown(int64_t sdlId);

  float window_width_ = 1, window_height_ = 1;
  float pixel_width_ = 1, pixel_height_ = 1;
  std::vector<Finger> fingers_;
};

}  // namespace tovak::engine::render
