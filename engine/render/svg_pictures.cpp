#include "engine/render/svg_pictures.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tovak::engine::render {
namespace {

// unique_ptr calls this only for a handle that is not null, so a document that failed to read
// releases nothing.
struct HandleRelease {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;

// Read documents by path; a path that could not be read keeps its reason.
struct Document {
  Handle handle;
  std::string error;
};
// NOTE: librsvg's documents and the cairo objects drawn with them are used by one thread at a time
// (rendering from two threads at once is not safe): every draw, read and release holds this lock.
std::mutex& DrawingLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<std::string, Document>& Documents() {
  static std::unordered_map<std::string, Document> documents;
  return documents;
}

const Document& Read(const std::filesystem::path& file) {
  auto& documents = Documents();
  // Found by the path's own string: a read document is drawn again without a copy of its path.
  auto it = documents.find(file.native());
  if (it != documents.end()) return it->second;
  Document document;
  GError* failure = nullptr;
  document.handle.reset(rsvg_handle_new_from_file(file.c_str(), &failure));
  if (!document.handle) {
    document.error = failure ? failure->message : "unreadable";
    if (failure) g_error_free(failure);
  }
  // The reference stays good while other documents are added, since the map does not move its
  // elements; Clear ends it.
  return documents.emplace(file.native(), std::move(document)).first->second;
}

// Cairo's pixels are premultiplied 0xAARRGGBB words; the output is straight RGBA bytes.
void Unpremultiply(const uint8_t* pixels, int stride, RasterPicture& out) {
  // Shrinking keeps the vector's memory, so a picture reused for a smaller size does not allocate.
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  uint8_t* to = out.rgba.data();
  for (int y = 0; y < out.height; ++y) {
    // The stride is in bytes and may be more than width * 4, so each row is found from it.
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < out.width; ++x, to += 4) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      // Adding a / 2 rounds to nearest: with alpha 128, a stored 64 gives (64 * 255 + 64) / 128 =
      // 128. Alpha 0 is answered apart, as it cannot divide.
      auto channel = [a](uint32_t c) { return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      to[0] = channel((p >> 16) & 0xffu);
      to[1] = channel((p >> 8) & 0xffu);
      to[2] = channel(p & 0xffu);
      to[3] = static_cast<uint8_t>(a);
    }
  }
}

}  // namespace

bool SvgPictures::Rasterise(const std::filesystem::path& file, int width, int height, float unitsWide, float unitsHigh,
                            RasterPicture& out, std::string& error) {
  if (width <= 0 || height <= 0 || !(unitsWide > 0) || !(unitsHigh > 0)) {
    error = "no size to draw " + file.string() + " at";
    return false;
  }
  const std::lock_guard lock(DrawingLock());
  const Document& document = Read(file);
  if (!document.handle) {
    error = "cannot read " + file.string() + ": " + document.error;
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, width / static_cast<double>(unitsWide), height / static_cast<double>(unitsHigh));
  const RsvgRectangle viewport{0, 0, unitsWide, unitsHigh};
  GError* failure = nullptr;
  const bool drawn = rsvg_handle_render_document(document.handle.get(), cr, &viewport, &failure);
  cairo_destroy(cr);
  if (drawn) {
    cairo_surface_flush(surface);
    out.width = width;
    out.height = height;
    Unpremultiply(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), out);
  } else {
    error = "cannot draw " + file.string() + ": " + (failure ? failure->message : "unknown fault");
  }
  if (failure) g_error_free(failure);
  cairo_surface_destroy(surface);
  return drawn;
}

void SvgPictures::Clear() {
  const std::lock_guard lock(DrawingLock());
  Documents().clear();
}

}  // namespace tovak::engine::render
