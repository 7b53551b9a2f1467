#pragma once
// Test helpers: a temporary resource folder with its own files, set as the resource root for its
// lifetime; the previous root comes back afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/resources/resources.h"

namespace tovak::engine::resources_test {

class TempAssets {
 public:
  TempAssets() : previous_root_(Resources::Root()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovak_assets_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    base_ = pattern;
    root_ = base_ / "assets";
    std::filesystem::create_directories(root_);
    Resources::SetRoot(root_);
  }
  ~TempAssets() {
    Resources::SetRoot(previous_root_);
    std::error_code error;
    std::filesystem::remove_all(base_, error);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // The folder that holds Root(): a place outside the resource root.
  const std::filesystem::path& Outside() const { return base_; }

  // Writes a file under the root (relative path with extension), making its folders.
  void Write(std::string_view relative, std::string_view content) const { WriteAt(root_ / relative, content); }

  static void WriteAt(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

 private:
  std::filesystem::path previous_root_;
  std::filesystem::path base_;
  std::filesystem::path root_;
};

}  // namespace tovak::engine::resources_test
