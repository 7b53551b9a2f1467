/*
 * Makes the target's folder, draws one frame off-screen and saves it, ending at the first step
 * that fails, with one log line for either outcome.
 */
#include "engine/render/screenshot_display.h"

#include <system_error>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/render/offscreen_picture.h"

namespace tovak::engine::render {

bool WriteScreenshot(const std::filesystem::path& file, Color background) {
  std::string error;
  // A folder named in the file's path that does not exist yet is made.
  if (const std::filesystem::path folder = file.parent_path(); !folder.empty()) {
    std::error_code made;
    // The return value is also false for a folder that already exists, so failure is read from the
    // error code alone.
    std::filesystem::create_directories(folder, made);
    if (made) {
      Debug::LogError("render: no screenshot: the folder '" + folder.string() + "' cannot be made: " + made.message());
      return false;
    }
  }
  std::unique_ptr<OffscreenPicture> picture = OffscreenPicture::Create(Screen::width(), Screen::height(), error);
  if (picture) {
    picture->Draw(background);
    if (picture->SavePng(file, error)) {
      Debug::Log("render: wrote the screenshot " + file.string());
      return true;
    }
  }
  // Reached from a null picture or a failed save; both calls share the error string.
  Debug::LogError("render: no screenshot: " + error);
  return false;
}

}  // namespace tovak::engine::render
