/*
 * Deletes single files and tests for their existence, keeping directories out of both. Delete
 * looks at the path itself, while Exists follows symbolic links.
 */
#include "game/foundation/persistence/file_utils.h"

#include <stdexcept>
#include <system_error>

namespace tovak::game {

void FileUtils::Delete(const std::filesystem::path& path) {
  if (path.empty()) throw std::invalid_argument("The path is empty.");
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  // Tested before error, since a missing path may set the error code as well and must still count
  // as success.
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error) throw std::filesystem::filesystem_error("Cannot delete the file", path, error);
  // NOTE: std::filesystem::remove would also take away an empty directory; only files are ours to delete.
  if (status.type() == std::filesystem::file_type::directory)
    throw std::filesystem::filesystem_error("Cannot delete a directory", path,
                                            std::make_error_code(std::errc::is_a_directory));
  std::filesystem::remove(path);
}

bool FileUtils::Exists(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A link whose target is gone has the status not_found and so counts as absent.
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace tovak::game
