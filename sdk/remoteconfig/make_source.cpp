/*
 * Sorts a source text into a web address, a file path or a refusal, and builds the matching
 * source. HasScheme makes the first cut: a text without a scheme is a path, and one with a scheme
 * must pass IsHttp and then CheckHttpAddress. CheckSource and MakeSource both start from
 * CheckSourceAddress, so after it HasScheme alone tells the two source classes apart.
 */
#include "sdk/remoteconfig/make_source.h"

#include <stdexcept>

#include "sdk/remoteconfig/file_source.h"

namespace tovak::sdk::remoteconfig {
namespace {

// "scheme://": letters first, then letters, digits, '+', '-' or '.' (so a "C:\..." or "./x" path is no URL).
bool HasScheme(std::string_view text) {
  const size_t end = text.find("://");
  if (end == std::string_view::npos || end == 0) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(text[0])) return false;
  for (char c : text.substr(0, end))
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  return true;
}

bool IsHttp(std::string_view text) {
  const size_t end = text.find("://");
  std::string scheme(text.substr(0, end));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return scheme == "http" || scheme == "https";
}

}  // namespace

std::string CheckSourceAddress(std::string_view fileOrUrl) {
  if (fileOrUrl.empty()) return "the remote config source is empty";
  // A std::string can hold a NUL, but a C interface would take the text as ending there.
  if (fileOrUrl.find('\0') != std::string_view::npos) return "the remote config source has a NUL byte";
  if (!HasScheme(fileOrUrl)) return {};
  if (!IsHttp(fileOrUrl)) return "only http:// and https:// addresses are accepted";
  return CheckHttpAddress(fileOrUrl);
}

std::string CheckSource(std::string_view fileOrUrl) {
  if (std::string reason = CheckSourceAddress(fileOrUrl); !reason.empty()) return reason;
  if (HasScheme(fileOrUrl)) return {};
  return FileSource::CheckReadable(std::filesystem::path(std::string(fileOrUrl)));
}

std::shared_ptr<IConfigSource> MakeSource(const std::string& fileOrUrl, int timeoutMs) {
  if (std::string reason = CheckSourceAddress(fileOrUrl); !reason.empty())
    throw std::invalid_argument("Remote config source '" + fileOrUrl + "' refused: " + reason);
  if (HasScheme(fileOrUrl)) return std::make_shared<HttpSource>(fileOrUrl, timeoutMs);
  return std::make_shared<FileSource>(fileOrUrl);
}

}  // namespace tovak::sdk::remoteconfig
