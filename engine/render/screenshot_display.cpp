#include "engine/render/screenshot_display.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/render/offscreen_picture.h"

namespace tovak::engine::render {

bool WriteScreenshot(const std::filesystem::path& file, Color background) {
  std::string error;
  std::unique_ptr<OffscreenPicture> picture = OffscreenPicture::Create(Screen::width(), Screen::height(), error);
  if (picture) {
    picture->Draw(background);
    if (picture->SavePng(file, error)) {
      Debug::Log("render: wrote the screenshot " + file.string());
      return true;
    }
  }
  Debug::LogError("render: no screenshot: " + error);
  return false;
}

}  // namespace tovak::engine::render
