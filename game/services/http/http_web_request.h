#pragma once
// WebRequest: one HTTP transfer (GET, POST of multipart form sections, HEAD) over libcurl, run on the
// engine's thread pool and finished on the main thread: after SendWebRequest, isDone() turns true in the
// frame whose posted work delivers the pool's outcome, and the outcome is read from then on. Only http://
// and https:// are spoken, redirects included.
//
// Outcomes: Success (a 2xx-3xx answer), ProtocolError (an answer of 400 or more: "HTTP/1.1 404 Not Found";
// and a redirect that the redirect limit stops: "Redirect limit exceeded"), ConnectionError (no answer:
// curl's reason, "Request aborted", "Request timeout"), DataProcessingError (an answer over
// kMaxDownloadBytes).
//
// Main thread only. Destroying a request aborts a transfer still running.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/task.h"

namespace tovak::game {

// One section of a multipart form body.
struct MultipartFormSection {
  std::string name;
  std::string data;         // bytes
  std::string fileName;     // empty: a plain field
  std::string contentType;  // empty: curl's default
  friend bool operator==(const MultipartFormSection&, const MultipartFormSection&) = default;
};

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

class WebRequest {
 public:
  static constexpr int kDefaultRedirectLimit = 32;
  static constexpr size_t kMaxDownloadBytes = size_t{16} << 20;

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::vector<MultipartFormSection> sections);
  static std::shared_ptr<WebRequest> Head(std::string url);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }
  // Before SendWebRequest only (std::logic_error after).
  void SetUrl(std::string url);
  // std::invalid_argument for a name that is not an HTTP token or a value with CR, LF or NUL; a name set
  // again replaces its value. Before SendWebRequest only.
  void SetRequestHeader(std::string_view name, std::string_view value);
  const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers_; }

  // Seconds the whole transfer may take; 0 (the default) is no limit. Before SendWebRequest only.
  int timeout() const { return timeout_seconds_; }
  void SetTimeout(int seconds);
  // Redirects followed at most; 0 follows none. Before SendWebRequest only.
  int redirectLimit() const { return redirect_limit_; }
  void SetRedirectLimit(int limit);

  // Starts the transfer on the thread pool; once (std::logic_error for a second call or without a
  // running scheduler). An address that is not http(s) fails the request with a ConnectionError.
  void SendWebRequest();
  // Stops a running transfer at once: done, ConnectionError "Request aborted". Nothing once done.
  void Abort();

  bool isDone() const;
  WebRequestResult result() const;
  // Empty while running and on success.
  const std::string& error() const;
  // 0 until an answer arrived.
  int64_t responseCode() const;
  // The last answer's header of that name (any letter case), or none.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& responseHeaders() const;
  // The downloaded body; empty while running.
  const std::string& downloadedText() const;

  // What the pool hands back; public for the transfer code only.
  struct Outcome {
    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    int64_t responseCode = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
  };
  struct Control;

 private:
  WebRequest(std::string method, std::string url, std::vector<MultipartFormSection> sections);
  void ThrowIfSent(const char* what) const;
  const Outcome& Current() const;

  std::string method_;
  std::string url_;
  std::vector<MultipartFormSection> sections_;
  std::vector<std::pair<std::string, std::string>> headers_;
  int timeout_seconds_ = 0;
  int redirect_limit_ = kDefaultRedirectLimit;
  bool sent_ = false;
  std::optional<Outcome> aborted_;
  engine::Task<Outcome> transfer_;
  std::shared_ptr<Control> control_;
};

}  // namespace tovak::game
