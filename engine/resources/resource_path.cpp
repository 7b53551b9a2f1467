/*
 * Walks a resource name segment by segment between its slashes and refuses it at the first one
 * that is not plain.
 */
#include "engine/resources/resource_path.h"

namespace tovak::engine {

bool IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound is <= so that "a/" gets a last round at start 2, where the segment is empty and
  // refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace tovak::engine
