#pragma once
// FileSource: the "server" is a JSON file on this machine (the app's --remote-config FILE). Editing the
// file changes what the next fetch brings, without a rebuild.

#include <filesystem>
#include <string>

#include "sdk/remoteconfig/config_source.h"

namespace tovak::sdk::remoteconfig {

class FileSource final : public IConfigSource {
 public:
  explicit FileSource(std::filesystem::path file) : file_(std::move(file)) {}

  // "file:<path>@<last write time>:<size>", so a cached fetch is not reused once the file is edited.
  std::string Identity() const override;
  // Reads and parses the file on the thread pool. FetchError when it is missing, not a regular file, larger
  // than kMaxAnswerBytes, or not a valid answer.
  engine::Task<ConfigValues> FetchAsync() override;

  const std::filesystem::path& File() const { return file_; }
  // Reads and parses the file now, on the calling thread: empty when it is a valid answer, else the
  // reason, as FetchAsync would fail with it. For the app's options, before anything runs.
  static std::string CheckReadable(const std::filesystem::path& file);

 private:
  std::filesystem::path file_;
};

}  // namespace tovak::sdk::remoteconfig
