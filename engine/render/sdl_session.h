#pragma once
// Keeps the SDL libraries the drawing needs started while any session lives: SDL_ttf always, SDL's video
// subsystem (windows, events, the clipboard) for a session that asks for it. The last session to end
// shuts SDL down entirely, so nothing of it outlives the displays. Main thread only.

#include <memory>
#include <string>

namespace tovak::engine::render {

class SdlSession {
 public:
  // Starts what is not started yet. `videoDriver` (with `video`) picks SDL's driver ("dummy" in tests);
  // empty leaves the choice to SDL and $SDL_VIDEODRIVER. Null, with the reason in `error`, on failure.
  static std::unique_ptr<SdlSession> Open(bool video, const std::string& videoDriver, std::string& error);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

 private:
  explicit SdlSession(bool video) : video_(video) {}
  bool video_;
};

}  // namespace tovak::engine::render
