/*
 * Serves configuration values from a local file. FetchAsync and CheckReadable share ReadAnswer,
 * the first on the thread pool and the second on the calling thread, so both fail with the same
 * messages. Identity looks only at the file's time and size and does not read it.
 */
#include "sdk/remoteconfig/file_source.h"

#include <fstream>
#include <system_error>

#include "engine/async/awaitables.h"

namespace tovak::sdk::remoteconfig {
namespace {

ConfigValues ReadAnswer(const std::filesystem::path& file) {
  const std::string where = file.string();
  std::error_code error;
  // A failed lookup also gives false, so a missing file and a folder share this message.
  if (!std::filesystem::is_regular_file(file, error)) throw FetchError(where + ": no such file");
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw FetchError(where + ": cannot be read");
  if (size > kMaxAnswerBytes)
    throw FetchError(where + ": larger than " + std::to_string(kMaxAnswerBytes) + " bytes");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FetchError(where + ": cannot be read");
  std::string text;
  text.reserve(static_cast<size_t>(size));
  // NOTE: bounded again while reading: the file may grow between the size check and the read.
  char chunk[64 * 1024];
  // The last, short read fails but still leaves bytes in gcount(), so the tail is kept. A file of
  // 100000 bytes comes as 65536, then 34464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxAnswerBytes)
      throw FetchError(where + ": larger than " + std::to_string(kMaxAnswerBytes) + " bytes");
  }
  // Reaching the end sets eof and fail but not bad, which is left for real read errors.
  if (in.bad()) throw FetchError(where + ": cannot be read");
  return ParseServerValues(text, where);
}

}  // namespace

std::string FileSource::Identity() const {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(file_, error);
  if (error) return "file:" + file_.string() + "@missing";
  const auto size = std::filesystem::file_size(file_, error);
  // The size tells apart two edits that fall within one tick of the file clock.
  return "file:" + file_.string() + "@" + std::to_string(written.time_since_epoch().count()) + ":" +
         std::to_string(error ? 0 : size);
}

std::string FileSource::CheckReadable(const std::filesystem::path& file) {
  try {
    // Only whether this throws matters; the values are dropped.
    const ConfigValues values = ReadAnswer(file);
  } catch (const FetchError& e) {
    return e.what();
  }
  return {};
}

engine::Task<ConfigValues> FileSource::FetchAsync() {
  // Captures a copy of the path, so the pool thread does not touch this object.
  return engine::RunOnThreadPool([file = file_] { return ReadAnswer(file); });
}

}  // namespace tovak::sdk::remoteconfig
