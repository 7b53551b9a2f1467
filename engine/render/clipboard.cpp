#include "engine/render/clipboard.h"

namespace tovak::engine {
namespace {

std::string& KeptText() {
  static std::string text;
  return text;
}

IClipboardBackend*& Backend() {
  static IClipboardBackend* backend = nullptr;
  return backend;
}

}  // namespace

std::string Clipboard::GetText() { return Backend() ? Backend()->GetText() : KeptText(); }

void Clipboard::SetText(std::string_view text) {
  if (Backend()) Backend()->SetText(text);
  else KeptText().assign(text);
}

void Clipboard::SetBackend(IClipboardBackend* backend) { Backend() = backend; }

IClipboardBackend* Clipboard::backend() { return Backend(); }

}  // namespace tovak::engine
