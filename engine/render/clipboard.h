#pragma once
// The system clipboard as game code sees it. While a window is open its back end is the window's (the
// desktop's clipboard); without one, the text is kept in the process, so headless runs and tests read
// back what was copied. Main thread only.

#include <string>
#include <string_view>

namespace tovak::engine {

class IClipboardBackend {
 public:
  virtual ~IClipboardBackend() = default;
  virtual std::string GetText() = 0;
  virtual void SetText(std::string_view text) = 0;
};

class Clipboard {
 public:
  static std::string GetText();
  static void SetText(std::string_view text);

  // The window installs its back end for its life and removes it (null) before it closes; the kept text
  // is used again from then on.
  static void SetBackend(IClipboardBackend* backend);
  static IClipboardBackend* Backend();
};

}  // namespace tovak::engine
