/*
 * Picks a data folder from the environment, names an app's store file inside it, and tries a
 * folder out by making a real SQLite database there. The functions share no state. The first two
 * only build paths: they neither create the folder nor look whether it exists.
 */
#include "engine/prefs/data_directory.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <stdexcept>
#include <string>

namespace tovak::engine {
namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// ASCII ranges only, so the locale has no say and the bytes of a UTF-8 letter are refused.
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
  // An empty name would pass the loop untouched, so it is refused here.
  bool valid = !appName.empty();
  for (char c : appName) valid = valid && IsAppNameChar(c);
  if (!valid) throw std::invalid_argument("Invalid app name for a prefs store: '" + std::string(appName) + "'");
  return dataDir / (std::string(appName) + ".prefs.sqlite");
}

std::string FolderWriteProblem(const std::filesystem::path& dir) {
  const std::filesystem::path probe = dir / (".write-check-" + std::to_string(::getpid()) + ".sqlite");
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(probe.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // NOTE: a write, as the open alone may not make the file.
  const int wrote = opened == SQLITE_OK ? sqlite3_exec(db, "CREATE TABLE probe(x)", nullptr, nullptr, nullptr) : opened;
  // Needed after a failed open too, as SQLite usually hands back a handle even then; closing null
  // does nothing.
  sqlite3_close(db);
  std::error_code ignored;
  // Only the write decides the answer; a failed removal leaves it unchanged.
  std::filesystem::remove(probe, ignored);
  std::filesystem::remove(probe.string() + "-journal", ignored);
  if (wrote == SQLITE_OK) return {};
  return "no file can be made there (" + std::string(sqlite3_errstr(wrote)) + ")";
}

}  // namespace tovak::engine
