#include "engine/prefs/data_directory.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tovak::engine {
namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool IsAppNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
  if (const char* dir = Variable("TOVAK_DATA_DIR")) return dir;
  // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG base-directory rules say.
  if (const char* xdg = Variable("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "tovak";
  if (const char* home = Variable("HOME")) return std::filesystem::path(home) / ".local" / "share" / "tovak";
  throw std::runtime_error("No data directory: set TOVAK_DATA_DIR, XDG_DATA_HOME or HOME");
}

std::filesystem::path StoreFileFor(const std::filesystem::path& dataDir, std::string_view appName) {
  bool valid = !appName.empty();
  for (char c : appName) valid = valid && IsAppNameChar(c);
  if (!valid) throw std::invalid_argument("Invalid app name for a prefs store: '" + std::string(appName) + "'");
  return dataDir / (std::string(appName) + ".prefs.sqlite");
}

}  // namespace tovak::engine
