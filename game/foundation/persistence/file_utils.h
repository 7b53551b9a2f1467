#pragma once
// FileUtils: deleting a file and testing whether one exists. Any thread.

#include <filesystem>

namespace tovak::game {

class FileUtils {
 public:
  FileUtils() = delete;

  // Removes the file; a path where nothing exists is no error. Throws std::invalid_argument for an empty
  // path and std::filesystem::filesystem_error for a directory or when the file cannot be removed.
  static void Delete(const std::filesystem::path& path);

  // True for an existing file that is not a directory; false for everything else, errors included.
  static bool Exists(const std::filesystem::path& path);
};

}  // namespace tovak::game
