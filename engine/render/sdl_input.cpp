/*
 * Handles one SDL event per call: positions are mapped to screen points and passed to InputFeed,
 * focus changes go to the engine, and resize and quit requests come back as an Outcome for the
 * caller to act on. The mapping uses the sizes last given to SetWindowSize, which start at 1 x 1,
 * so that call has to come before the first pointer event and again after a Resized. The finger
 * list ties SDL's ids to small ids from finger down until finger up or loss of focus.
 */
#include "engine/render/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/render/letterbox.h"

namespace tovak::engine::render {
namespace {

// SDL's buttons as the input numbers them: 0 primary, 1 secondary, 2 middle; -1 for the others.
int ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

void SetFocus(bool focused) {
  // Input is reset before the engine hears of the loss, and also when no engine is running.
  if (!focused) Input::ResetInputState();
  if (Engine* engine = Engine::Current()) engine->SetFocus(focused);
}

}  // namespace

void SdlInput::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // Kept at 1 or more because the window's sides are divisors in Handle; a side given as 0 counts
  // as 1.
  window_width_ = static_cast<float>(std::max(1, windowWidth));
  window_height_ = static_cast<float>(std::max(1, windowHeight));
  pixel_width_ = static_cast<float>(std::max(1, pixelWidth));
  pixel_height_ = static_cast<float>(std::max(1, pixelHeight));
}

int SdlInput::FingerId(int64_t sdlId) const {
  for (const Finger& f : fingers_)
    if (f.sdlId == sdlId) return f.id;
  return -1;
}

// A second down for a finger already listed returns its id without a new entry. Otherwise ids are
// tried from 0 up: with 0 and 1 down and 0 then lifted, the next finger gets 0 again.
int SdlInput::FingerDown(int64_t sdlId) {
  if (const int known = FingerId(sdlId); known >= 0) return known;
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({sdlId, id});
  return id;
}

SdlInput::Outcome SdlInput::Handle(const SDL_Event& event) {
  // Window coordinates (upper left) and fractions of the window (touches) to the output's pixels, then
  // through the letterbox to screen points (lower left).
  const Letterbox box = Letterbox::Fit(pixel_width_, pixel_height_, static_cast<float>(Screen::width()),
                                       static_cast<float>(Screen::height()));
  // With a window of 800 x 600 and an output of 1600 x 1200, x 400 becomes pixel 400 * 1600 / 800
  // = 800 before the letterbox.
  auto fromWindow = [this, box](float x, float y) {
    return box.ToScreen({x * pixel_width_ / window_width_, y * pixel_height_ / window_height_});
  };
  auto fromFraction = [this, box](float x, float y) { return box.ToScreen({x * pixel_width_, y * pixel_height_}); };

  switch (event.type) {
    case SDL_QUIT:
      return Outcome::Quit;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Outcome::Resized;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); return Outcome::Handled;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Fingers still down lose their ids here, so their later motion and up events find -1
          // and are ignored.
          fingers_.clear();
          SetFocus(false);
          return Outcome::Handled;
        case SDL_WINDOWEVENT_CLOSE: return Outcome::Quit;
        default: return Outcome::Ignored;
      }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return Outcome::Ignored;
      InputFeed::MouseMove(fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      return Outcome::Handled;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonOf(event.button.button);
      if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) return Outcome::Ignored;
      // The position goes first, so the button changes at the place of the click even when no
      // motion event came before it.
      InputFeed::MouseMove(fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      InputFeed::MouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      return Outcome::Handled;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return Outcome::Ignored;
      // A flipped wheel reports its amounts with the sign reversed; multiplying by -1 undoes that.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InputFeed::MouseScroll({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
      return Outcome::Handled;
    }
    case SDL_FINGERDOWN:
      InputFeed::TouchDown(FingerDown(event.tfinger.fingerId), fromFraction(event.tfinger.x, event.tfinger.y));
      return Outcome::Handled;
    case SDL_FINGERMOTION:
      if (const int id = FingerId(event.tfinger.fingerId); id >= 0) {
        InputFeed::TouchMove(id, fromFraction(event.tfinger.x, event.tfinger.y));
        return Outcome::Handled;
      }
      return Outcome::Ignored;
    case SDL_FINGERUP:
      if (const int id = FingerId(event.tfinger.fingerId); id >= 0) {
        InputFeed::TouchUp(id, fromFraction(event.tfinger.x, event.tfinger.y));
        std::erase_if(fingers_, [id](const Finger& f) { return f.id == id; });
        return Outcome::Handled;
      }
      return Outcome::Ignored;
    case SDL_TEXTINPUT:
      InputFeed::Text(event.text.text);
      return Outcome::Handled;
    case SDL_KEYDOWN:
      // SDL sends no text event for these keys, so they are fed as control characters from the key
      // press.
      if (event.key.keysym.sym == SDLK_BACKSPACE) InputFeed::Text("\b");
      else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) InputFeed::Text("\n");
      else return Outcome::Ignored;
      return Outcome::Handled;
    default:
      return Outcome::Ignored;
  }
}

}  // namespace tovak::engine::render
