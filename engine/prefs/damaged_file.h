#pragma once
// Keeping a damaged store file: it moves aside, beside the others, under a name that says it is damaged and
// since when, together with the files SQLite keeps next to it, so that nothing of it is lost and a new
// store can start under the old name.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tovak::engine {

// "<file>.damaged-<UTC yyyymmdd-hhmmss>", with "-2", "-3"... added when that name is taken.
std::filesystem::path DamagedFileName(const std::filesystem::path& file, std::chrono::system_clock::time_point now);

// Renames `file` and its companions ("-wal", "-shm", "-journal", when there) to DamagedFileName(file, now)
// and the same suffixes; the new path of `file`, or nothing and `error` when a rename failed (then
// everything stays under its old name). No connection may have the file open.
std::optional<std::filesystem::path> SetDamagedFileAside(const std::filesystem::path& file,
                                                         std::chrono::system_clock::time_point now,
                                                         std::string& error);

}  // namespace tovak::engine
