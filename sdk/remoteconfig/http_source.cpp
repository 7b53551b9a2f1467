/*
 * Fetches configuration values over HTTP with libcurl. The constructor refuses a bad address or
 * time-out and sets curl up; FetchAsync then runs Get on the thread pool, which performs one
 * blocking request and passes the body to ParseServerValues. A Transfer links Get to curl's
 * callbacks: OnBody collects the answer up to the size limit, and OnProgress watches a shared stop
 * flag. Failures of a request come out as a FetchError that starts with the address.
 */
#include "sdk/remoteconfig/http_source.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/async/awaitables.h"

namespace tovak::sdk::remoteconfig {
namespace {

constexpr size_t kMaxAddressLength = 2048;

// call_once makes sources created at the same time on several threads wait until the single set-up
// is done.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only text is folded, so prefix must be in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Reaches the callbacks as a raw pointer, so it must live until curl_easy_perform returns; Get
// keeps it on its stack.
struct Transfer {
  std::string body;
  bool tooLarge = false;
  std::shared_ptr<std::atomic<bool>> stop;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Tested before appending, so the body never grows past the limit, whatever length the server
  // announced.
  if (transfer->body.size() + bytes > kMaxAnswerBytes) {
    transfer->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A value other than 0 makes curl give up the transfer.
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

ConfigValues Get(const std::string& url, int timeoutMs, std::shared_ptr<std::atomic<bool>> stop) {
  // The deleter frees the handle on every way out, including the throws below.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw FetchError(url + ": cannot start a request");
  Transfer transfer;
  transfer.stop = std::move(stop);
  // Starts empty, so that an empty text afterwards means curl left no details and the general text
  // for the code is used.
  char error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // CheckHttpAddress sees only the first address; this keeps redirects from leading to another
  // protocol such as file.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
  // NOTE: no signals: the request runs on a pool thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "tovak-remoteconfig/1");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  // curl calls the progress function only when this is 0, so without it a stop would not interrupt
  // a running transfer.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  // The task may have waited in the pool while the stop was set; this avoids opening a connection
  // for nothing.
  if (transfer.stop->load()) throw FetchError(url + ": aborted");
  const CURLcode code = curl_easy_perform(h);
  // The stop and size checks come before the curl code, because both make curl report an error of
  // its own that would hide the real reason.
  if (transfer.stop->load()) throw FetchError(url + ": aborted");
  if (transfer.tooLarge) throw FetchError(url + ": the answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes");
  if (code != CURLE_OK) throw FetchError(url + ": " + (error[0] != '\0' ? std::string(error) : curl_easy_strerror(code)));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // An empty 204 answer passes here, but ParseServerValues then refuses it as invalid JSON.
  if (status < 200 || status >= 300) throw FetchError(url + ": HTTP status " + std::to_string(status));
  return ParseServerValues(transfer.body, url);
}

}  // namespace

// Returns an empty text when the address is accepted, else the reason, which the constructor puts
// in its exception.
std::string CheckHttpAddress(std::string_view url) {
  if (!StartsWithIgnoringCase(url, "http://") && !StartsWithIgnoringCase(url, "https://"))
    return "only http:// and https:// addresses are accepted";
  if (url.size() > kMaxAddressLength) return "the address is longer than 2048 characters";
  // Bytes above 127 are refused whether char is signed or not: they are either negative, so below
  // a space, or above '~'.
  for (char c : url)
    if (c <= ' ' || c > '~') return "the address has a space, a control or a non-ASCII character";
  std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed) return "the address cannot be checked";
  // curl needs a NUL-terminated text, which a string_view does not promise.
  const std::string text(url);
  if (const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0); code != CURLUE_OK)
    return std::string("the address is malformed (") + curl_url_strerror(code) + ")";
  char* host = nullptr;
  const CURLUcode code = curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0);
  // Must be worked out before curl_free releases the host text.
  const bool hasHost = code == CURLUE_OK && host != nullptr && host[0] != '\0';
  curl_free(host);
  if (!hasHost) return "the address has no host";
  return {};
}

HttpSource::HttpSource(std::string url, int timeoutMs) : url_(std::move(url)), timeout_ms_(timeoutMs) {
  if (std::string reason = CheckHttpAddress(url_); !reason.empty())
    throw std::invalid_argument("Remote config address '" + url_ + "' refused: " + reason);
  if (timeoutMs <= 0) throw std::invalid_argument("Remote config time-out must be above 0 ms");
  InitCurlOnce();
}

engine::Task<ConfigValues> HttpSource::FetchAsync() {
  // The closure copies the address and time-out and shares the stop flag, so a running request
  // does not need this object.
  return engine::RunOnThreadPool([url = url_, timeout = timeout_ms_, stop = stop_] { return Get(url, timeout, stop); });
}

}  // namespace tovak::sdk::remoteconfig
