/*
 * Each call picks the back end or the kept string afresh; switching between them carries no text
 * across.
 */
#include "engine/render/clipboard.h"

namespace tovak::engine {
namespace {

std::string& KeptText() {
  static std::string text;
  return text;
}

// Returns the pointer by reference so SetBackend can assign through it; the back end is not owned
// or deleted here.
IClipboardBackend*& Installed() {
  static IClipboardBackend* backend = nullptr;
  return backend;
}

}  // namespace

std::string Clipboard::GetText() { return Installed() ? Installed()->GetText() : KeptText(); }

// With a back end installed the kept string stays unchanged, so removing it brings back the older
// text.
void Clipboard::SetText(std::string_view text) {
  if (Installed()) Installed()->SetText(text);
  else KeptText().assign(text);
}

void Clipboard::SetBackend(IClipboardBackend* backend) { Installed() = backend; }

IClipboardBackend* Clipboard::Backend() { return Installed(); }

}  // namespace tovak::engine
