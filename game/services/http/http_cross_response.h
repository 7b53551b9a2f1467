#pragma once
// HttpCrossResponse: the outcome of one HttpCrossRequest: none as the error on success, else the web
// request's error text, "Timeout" or "Aborted". It holds the web request until its text is read (or at
// once releases it on an error), so the downloaded body is copied out once. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "game/services/http/http_web_request.h"

namespace tovak::game {

class HttpCrossResponse {
 public:
  // An error that is not empty releases the web request at once.
  HttpCrossResponse(std::shared_ptr<WebRequest> request, std::optional<std::string> error, bool isAborted = false);

  const std::optional<std::string>& Error() const { return error_; }
  bool IsAborted() const { return is_aborted_; }
  bool IsSuccess() const { return !error_ || error_->empty(); }
  // The first read takes the downloaded text from the web request and releases it; later reads give
  // the kept text. None after an error.
  const std::optional<std::string>& Text();
  // The web request while it is held (before Text or Clean), else null.
  const std::shared_ptr<WebRequest>& Request() const { return request_; }
  // Releases the web request.
  void Clean() { request_.reset(); }

 private:
  std::shared_ptr<WebRequest> request_;
  std::optional<std::string> error_;
  std::optional<std::string> response_str_;
  bool is_aborted_ = false;
};

}  // namespace tovak::game
