#pragma once
// Where the app keeps its stored data, and the store file of one app inside it.

#include <filesystem>
#include <string>
#include <string_view>

namespace tovak::engine {

// $TOVAK_DATA_DIR when set, else $XDG_DATA_HOME/tovak (when absolute), else $HOME/.local/share/tovak.
// Throws std::runtime_error when none of them is set. Empty variables count as unset.
std::filesystem::path DefaultDataDirectory();

// <dataDir>/<appName>.prefs.sqlite. Throws std::invalid_argument unless appName is [A-Za-z0-9_-]+, so a
// name cannot steer the path out of the folder.
std::filesystem::path StoreFileFor(const std::filesystem::path& dataDir, std::string_view appName);

// Empty when the store can make files in `dir` (a probe database is made there through SQLite and
// removed), else why not, in a few words. Main thread, at start-up.
std::string FolderWriteProblem(const std::filesystem::path& dir);

}  // namespace tovak::engine
