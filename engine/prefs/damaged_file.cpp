/*
 * Moves a store file out of the way by renaming it within its own directory, along with whichever
 * SQLite companions exist. A free name is found first: a UTC stamp is appended, then a counter
 * until neither the name nor its companion names are in use. The renames then run with the main
 * file last, and each success is recorded so that a later failure can be rolled back.
 */
#include "engine/prefs/damaged_file.h"

#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tovak::engine {
namespace {

// What SQLite keeps beside a database: its write-ahead log and that log's index, or a rollback journal.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Appends with += because / would turn the suffix into a child path.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path out = file;
  out += std::string(suffix);
  return out;
}

// A leftover companion alone takes the name too, or a moved log could replace an older one. Links
// are not followed, so a dangling one counts as taken.
bool Taken(const std::filesystem::path& name) {
  std::error_code ec;
  if (std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found) return true;
  for (std::string_view suffix : kCompanions)
    if (std::filesystem::symlink_status(WithSuffix(name, suffix), ec).type() != std::filesystem::file_type::not_found)
      return true;
  return false;
}

std::string UtcStamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

}  // namespace

std::filesystem::path DamagedFileName(const std::filesystem::path& file, std::chrono::system_clock::time_point now) {
  const std::filesystem::path first = WithSuffix(file, ".damaged-" + UtcStamp(now));
  std::filesystem::path name = first;
  // Each try extends `first`, giving -2 then -3 rather than -2-3.
  for (int n = 2; Taken(name); ++n) name = WithSuffix(first, "-" + std::to_string(n));
  return name;
}

std::optional<std::filesystem::path> SetDamagedFileAside(const std::filesystem::path& file,
                                                         std::chrono::system_clock::time_point now,
                                                         std::string& error) {
  const std::filesystem::path kept = DamagedFileName(file, now);
  // NOTE: the companions go first. A log left under the old name would be read into the new store that
  // starts there, as if it were that store's own.
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
  // Errors here are dropped so that `error` keeps the reason of the rename that failed.
  auto undo = [&moved] {
    std::error_code ignored;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) std::filesystem::rename(it->second, it->first, ignored);
  };
  std::error_code ec;
  for (std::string_view suffix : kCompanions) {
    const std::filesystem::path companion = WithSuffix(file, suffix);
    // The type decides, not ec, which a missing file may set as well; the rename below resets it.
    if (std::filesystem::symlink_status(companion, ec).type() == std::filesystem::file_type::not_found) continue;
    std::filesystem::rename(companion, WithSuffix(kept, suffix), ec);
    if (ec) {
      error = "'" + companion.string() + "' could not be renamed: " + ec.message();
      undo();
      return std::nullopt;
    }
    moved.emplace_back(companion, WithSuffix(kept, suffix));
  }
  std::filesystem::rename(file, kept, ec);
  if (ec) {
    error = "'" + file.string() + "' could not be renamed: " + ec.message();
    undo();
    return std::nullopt;
  }
  return kept;
}

}  // namespace tovak::engine
