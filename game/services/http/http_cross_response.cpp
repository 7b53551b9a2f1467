/*
 * Keeps a web request only until its text has been copied out or an error makes it useless.
 */
#include "game/services/http/http_cross_response.h"

namespace tovak::game {

HttpCrossResponse::HttpCrossResponse(std::shared_ptr<WebRequest> request, std::optional<std::string> error, bool isAborted)
    : request_(std::move(request)), error_(std::move(error)), is_aborted_(isAborted) {
  // An empty error counts as success, so the request stays.
  if (error_ && !error_->empty()) Clean();
}

const std::optional<std::string>& HttpCrossResponse::Text() {
  if (request_) {
    response_str_ = request_->downloadedText();
    Clean();
  }
  return response_str_;
}

}  // namespace tovak::game
