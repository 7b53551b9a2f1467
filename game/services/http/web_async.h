#pragma once
// WebAsync: fetches the response of a web request with a time-out, as a routine the caller awaits; the
// caller then reads requestState and isResponseCompleted. The time-out runs on the engine's real-time
// clock: when it passes first, the request is aborted and the fetch completes with its error.
// Main thread only; the WebAsync must outlive the routine.

#include <memory>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/services/http/http_web_request.h"

namespace tovak::game {

struct RequestState {
  std::shared_ptr<WebRequest> webRequest;
  // The request itself once it was answered successfully; null otherwise.
  std::shared_ptr<WebRequest> webResponse;
  // "From callback, " + the request's error when the fetch failed; empty otherwise.
  std::string errorMessage;
};

class WebAsync {
 public:
  static constexpr int kDefaultTimeOutMs = 5000;

  bool isResponseCompleted = false;
  RequestState requestState;

  // Sends the unsent request and waits, frame by frame, until it is done; a failure is written to the
  // engine log as "[WebAsync] Error message while getting response from request '<url>': <message>".
  engine::Task<void> GetResponse(std::shared_ptr<WebRequest> webRequest, int millisecondTimeOut = kDefaultTimeOutMs,
                                 engine::CancellationToken token = {});
};

}  // namespace tovak::game
