#pragma once
// HttpSource: the "server" is an http:// or https:// address answering a GET with the values' JSON (the
// app's --remote-config URL). Only those two schemes are accepted, redirects included.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/remoteconfig/config_source.h"

namespace tovak::sdk::remoteconfig {

inline constexpr int kDefaultHttpTimeoutMs = 10000;

// Empty when `url` is an address HttpSource accepts, else the reason: an http:// or https:// address (any
// letter case) with a host, at most 2048 characters, printable ASCII only (anything else must be
// percent-encoded).
std::string CheckHttpAddress(std::string_view url);

class HttpSource final : public IConfigSource {
 public:
  // std::invalid_argument with CheckHttpAddress's reason for a bad address, or for a time-out <= 0.
  explicit HttpSource(std::string url, int timeoutMs = kDefaultHttpTimeoutMs);
  // Aborts a request still running on the thread pool.
  ~HttpSource() override { Abort(); }
  HttpSource(const HttpSource&) = delete;
  HttpSource& operator=(const HttpSource&) = delete;

  std::string Identity() const override { return "url:" + url_; }
  // GET on the thread pool within the time-out. FetchError "<url>: ..." for a failed connection or
  // time-out, a status other than 2xx, an answer over kMaxAnswerBytes, or an answer that is not valid.
  engine::Task<ConfigValues> FetchAsync() override;
  // The request fails with FetchError "<url>: aborted".
  void Abort() override { stop_->store(true); }

  const std::string& Url() const { return url_; }
  int TimeoutMs() const { return timeout_ms_; }

 private:
  std::string url_;
  int timeout_ms_;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace tovak::sdk::remoteconfig
