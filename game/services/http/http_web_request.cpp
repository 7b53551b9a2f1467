/*
 * Carries out one HTTP exchange on a pool thread and lets the main thread read how it ended.
 * Sending copies the settings into a Spec; Transfer drives a curl multi handle with it while two
 * callbacks fill a Received, then sorts what came back into an Outcome. The pool job refers to no
 * WebRequest, just to its own Spec and a shared Control, so the request object may go away while
 * the job runs. The getters read through Current, which picks between the abort's outcome, the
 * pool's and an empty one.
 */
#include "game/services/http/http_web_request.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "game/services/http/http_cross_utils.h"

namespace tovak::game {

// Shared by the request and its pool job: the stop flag, and the job's curl handle while it runs so that
// Abort can wake its wait at once.
struct WebRequest::Control {
  // Atomic because the transfer loop tests it without taking the mutex.
  std::atomic<bool> stop{false};
  std::mutex mutex;
  // Guarded by mutex; null outside the transfer loop.
  CURLM* multi = nullptr;

  // The flag is set before the wake-up. A job that has not yet published its handle sees the flag
  // at its first loop test; one that waits in curl_multi_poll is woken and sees it then.
  void Stop() {
    stop.store(true);
    // Held across the wake-up so that Transfer cannot clear the pointer and free the handle in
    // between.
    std::lock_guard lock(mutex);
    if (multi) curl_multi_wakeup(multi);
  }
};

namespace {

constexpr std::string_view kAborted = "Request aborted";

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsTokenChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The line end goes too, because curl hands over header lines with it: " t-1\r\n" becomes "t-1".
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A copy of the request's settings, so that the pool thread shares none of the request's own
// strings.
struct Spec {
  std::string method;
  std::string url;
  std::vector<MultipartFormSection> sections;
  std::vector<std::pair<std::string, std::string>> headers;
  int timeoutSeconds = 0;
  int redirectLimit = WebRequest::kDefaultRedirectLimit;
};

struct Received {
  std::string statusLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const size_t bytes = size * count;
  // Tested before appending, so the body cannot grow past the limit: exactly 16777216 bytes pass,
  // one more stops the transfer. The flag lets Transfer tell this stop from other write errors.
  if (received->body.size() + bytes > WebRequest::kMaxDownloadBytes) {
    received->tooLarge = true;
    return 0;  // curl stops with a write error
  }
  received->body.append(data, bytes);
  return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new answer (a redirect hop or an interim one): only the last answer's headers are kept.
    received->statusLine = std::string(Trim(line));
    received->headers.clear();
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    received->headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  // Any other count would make curl fail the transfer.
  return size * count;
}

WebRequest::Outcome Fail(WebRequestResult result, std::string error) {
  WebRequest::Outcome outcome;
  outcome.result = result;
  outcome.error = std::move(error);
  return outcome;
}

// Blocks its pool thread until the transfer ends or control->stop is set. The order of the checks
// after the loop decides which result wins when several apply.
WebRequest::Outcome Transfer(const Spec& spec, const std::shared_ptr<WebRequest::Control>& control) {
  const std::string scheme = HttpCrossUtils::SchemeOf(spec.url);
  if (scheme != "http" && scheme != "https")
    return Fail(WebRequestResult::ConnectionError, "Only http:// and https:// addresses are requested");
  std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!easy || !multi) return Fail(WebRequestResult::ConnectionError, "Cannot start a request");

  Received received;
  char error[CURL_ERROR_SIZE] = {};
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, spec.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirect hops are chosen by the server and do not pass the scheme check above, so curl has to
  // apply the same restriction to them.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With a limit of 0 the 3xx answer itself comes back as a normal answer and is turned into an
  // error at the end of this function. With a higher limit curl reports the excess as
  // CURLE_TOO_MANY_REDIRECTS.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, spec.redirectLimit > 0 ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(spec.redirectLimit));
  if (spec.timeoutSeconds > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, spec.timeoutSeconds * 1000L);
  // NOTE: no signals: the transfer runs on a pool thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "tovak/1");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &received);

  std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(nullptr, curl_mime_free);
  if (spec.method == "HEAD") {
    // Makes curl send HEAD and not wait for the body that a Content-Length may announce.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (spec.method == "POST") {
    if (spec.sections.empty()) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L);
    } else {
      // The easy handle does not take ownership of the form, so mime keeps it alive until the
      // transfer is over.
      mime.reset(curl_mime_init(h));
      for (const MultipartFormSection& section : spec.sections) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, section.name.c_str());
        // The explicit size lets data hold NUL bytes; curl copies it into the part.
        curl_mime_data(part, section.data.data(), section.data.size());
        if (!section.fileName.empty()) curl_mime_filename(part, section.fileName.c_str());
        if (!section.contentType.empty()) curl_mime_type(part, section.contentType.c_str());
      }
      curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    }
  }
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : spec.headers) {
    // "Name;" is curl's form of a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    // Appending returns the head of the same list, so the old pointer is released, not freed,
    // before the new one is stored.
    headerList.reset(curl_slist_append(headerList.release(), line.c_str()));
  }
  // curl keeps just the pointer, so headerList must outlive the transfer.
  if (headerList) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

  curl_multi_add_handle(multi.get(), h);
  {
    // From here on Stop can wake the poll below.
    std::lock_guard lock(control->mutex);
    control->multi = multi.get();
  }
  // Starts at 1 so that the loop is entered; a stop set before this point means no connection is
  // even tried.
  int running = 1;
  while (running > 0 && !control->stop.load()) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    // Returns early on socket activity or a wake-up, so the 1000 ms is a ceiling on one wait and
    // not a delay.
    if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
  }
  {
    // Withdraws the handle before it is cleaned up; a later Stop then sets just the flag.
    std::lock_guard lock(control->mutex);
    control->multi = nullptr;
  }
  CURLcode code = CURLE_OK;
  bool finished = false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
    if (message->msg == CURLMSG_DONE) {
      // Copied out now because the message is no longer valid after curl_multi_remove_handle.
      code = message->data.result;
      finished = true;
    }
  }
  curl_multi_remove_handle(multi.get(), h);

  // A stop wins even over a transfer that completed in the meantime.
  if (control->stop.load() || !finished) return Fail(WebRequestResult::ConnectionError, std::string(kAborted));
  WebRequest::Outcome outcome;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  outcome.responseCode = status;
  outcome.headers = std::move(received.headers);
  // Comes before the look at code, which holds a write error in this case and would be reported as
  // a ConnectionError.
  if (received.tooLarge) {
    outcome.result = WebRequestResult::DataProcessingError;
    outcome.error = "The answer is larger than " + std::to_string(WebRequest::kMaxDownloadBytes) + " bytes";
    return outcome;
  }
  if (code == CURLE_TOO_MANY_REDIRECTS) {
    outcome.result = WebRequestResult::ProtocolError;
    outcome.error = "Redirect limit exceeded";
    return outcome;
  }
  if (code != CURLE_OK) {
    outcome.result = WebRequestResult::ConnectionError;
    outcome.error = code == CURLE_OPERATION_TIMEDOUT ? std::string("Request timeout")
                    : error[0] != '\0'               ? std::string(error)
                                                     : std::string(curl_easy_strerror(code));
    return outcome;
  }
  // Moved before the status check, so the text of a 404 page can be read as well.
  outcome.body = std::move(received.body);
  if (status >= 400) {
    outcome.result = WebRequestResult::ProtocolError;
    outcome.error = received.statusLine.empty() ? "HTTP " + std::to_string(status) : received.statusLine;
    return outcome;
  }
  // A 3xx answer without a Location, such as 304, has nowhere to lead and counts as a Success.
  const bool redirect = status >= 300 && status < 400;
  bool hasLocation = false;
  for (const auto& header : outcome.headers) hasLocation = hasLocation || EqualsIgnoringCase(header.first, "Location");
  if (redirect && hasLocation) {
    // Not followed: the redirect limit is 0.
    outcome.result = WebRequestResult::ProtocolError;
    outcome.error = "Redirect limit exceeded";
    return outcome;
  }
  outcome.result = WebRequestResult::Success;
  return outcome;
}

}  // namespace

// Control exists from the start, so Abort and the destructor need no null check.
WebRequest::WebRequest(std::string method, std::string url, std::vector<MultipartFormSection> sections)
    : method_(std::move(method)), url_(std::move(url)), sections_(std::move(sections)), control_(std::make_shared<Control>()) {
  InitCurlOnce();
}

// Does not wait for the job, which holds its own reference to Control and ends by itself.
WebRequest::~WebRequest() { control_->Stop(); }

// Plain new because the constructor is private, out of reach of std::make_shared.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}));
}
std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<MultipartFormSection> sections) {
  return std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url), std::move(sections)));
}
std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("HEAD", std::move(url), {}));
}

void WebRequest::ThrowIfSent(const char* what) const {
  if (sent_) throw std::logic_error(std::string(what) + " after the request was sent");
}

void WebRequest::SetUrl(std::string url) {
  ThrowIfSent("SetUrl");
  url_ = std::move(url);
}

// The checks come before any change, so a throw leaves the headers as they were. A line break in a
// value would start another header line on the wire.
void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  ThrowIfSent("SetRequestHeader");
  if (name.empty()) throw std::invalid_argument("A header needs a name");
  for (char c : name)
    if (!IsTokenChar(c)) throw std::invalid_argument("Header name '" + std::string(name) + "' is not an HTTP token");
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0')
      throw std::invalid_argument("Header '" + std::string(name) + "' has a line break or NUL in its value");
  // The first spelling and position stay: "X-Token" set again as "x-token" keeps its name and gets
  // the new value.
  for (auto& header : headers_) {
    if (EqualsIgnoringCase(header.first, name)) {
      header.second = std::string(value);
      return;
    }
  }
  headers_.emplace_back(std::string(name), std::string(value));
}

void WebRequest::SetTimeout(int seconds) {
  ThrowIfSent("SetTimeout");
  timeout_seconds_ = seconds < 0 ? 0 : seconds;
}

void WebRequest::SetRedirectLimit(int limit) {
  ThrowIfSent("SetRedirectLimit");
  redirect_limit_ = limit < 0 ? 0 : limit;
}

void WebRequest::SendWebRequest() {
  ThrowIfSent("SendWebRequest");
  sent_ = true;
  // Filled by position, so the order must match Spec's fields; the two ints at the end would swap
  // without a compile error.
  Spec spec{method_, url_, sections_, headers_, timeout_seconds_, redirect_limit_};
  transfer_ = engine::RunOnThreadPool([spec = std::move(spec), control = control_] {
    // Turns an exception into an outcome, so the main thread finds a failed request and not a
    // throwing task.
    try {
      return Transfer(spec, control);
    } catch (const std::exception& e) {
      return Fail(WebRequestResult::ConnectionError, e.what());
    }
  });
}

void WebRequest::Abort() {
  if (isDone()) return;
  control_->Stop();
  // Recorded here without waiting for the pool; Current looks at it first, so an outcome delivered
  // later is ignored.
  aborted_ = Fail(WebRequestResult::ConnectionError, std::string(kAborted));
}

bool WebRequest::isDone() const { return aborted_.has_value() || transfer_.IsCompleted(); }

const WebRequest::Outcome& WebRequest::Current() const {
  // Static because the getters return references into it while nothing has arrived yet.
  static const Outcome running;
  if (aborted_) return *aborted_;
  if (transfer_.IsCompleted()) return transfer_.Result();
  return running;
}

WebRequestResult WebRequest::result() const { return Current().result; }
const std::string& WebRequest::error() const { return Current().error; }
int64_t WebRequest::responseCode() const { return Current().responseCode; }
const std::vector<std::pair<std::string, std::string>>& WebRequest::responseHeaders() const { return Current().headers; }
const std::string& WebRequest::downloadedText() const { return Current().body; }

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  // With a repeated header the first one is returned; responseHeaders holds them all.
  for (const auto& [key, value] : Current().headers)
    if (EqualsIgnoringCase(key, name)) return value;
  return std::nullopt;
}

}  // namespace tovak::game
