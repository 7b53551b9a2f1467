/*
 * Polls a web request once per engine frame until it is done or a real-time deadline passes, then
 * sorts the outcome into requestState; the completion flag is cleared at the start and set last,
 * so whoever sees it true finds the fields filled.
 */
#include "game/services/http/web_async.h"

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"

namespace tovak::game {

engine::Task<void> WebAsync::GetResponse(std::shared_ptr<WebRequest> webRequest, int millisecondTimeOut,
                                         engine::CancellationToken token) {
  isResponseCompleted = false;
  requestState = RequestState{webRequest, nullptr, {}};
  // Dividing by 1000.0 keeps the fraction: 300 ms adds 0.3 s, where an integer division would add
  // 0.
  const double deadline = engine::Time::realtimeSinceStartupAsDouble() + millisecondTimeOut / 1000.0;
  webRequest->SendWebRequest();
  while (!webRequest->isDone()) {
    if (engine::Time::realtimeSinceStartupAsDouble() >= deadline) {
      webRequest->Abort();
      break;
    }
    auto frame = engine::NextFrame(token);
    co_await frame;
  }
  if (webRequest->result() == WebRequestResult::Success) {
    requestState.webResponse = webRequest;
  } else {
    requestState.errorMessage = "From callback, " + webRequest->error();
  }
  if (!requestState.errorMessage.empty()) {
    engine::Debug::Log("[WebAsync] Error message while getting response from request '" + webRequest->url() +
                       "': " + requestState.errorMessage);
  }
  isResponseCompleted = true;
}

}  // namespace tovak::game
