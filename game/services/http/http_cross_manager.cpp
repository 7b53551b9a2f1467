/*
 * Turns each request into a coroutine that starts the web transfer and looks at it once per frame
 * until it is done, timed out or cancelled. inprogress_requests_ is the shared state: Send
 * searches it to merge equal requests, and whoever takes a running request out of it also answers
 * it. The internet check runs one routine per probe around a shared InternetCheck, where the first
 * success or the last failure fires the callback. Mail opens a mailto address on the device or
 * hands a message to SmtpMailer, directly or on the thread pool.
 */
#include "game/services/http/http_cross_manager.h"

#include <algorithm>
#include <limits>

#include "engine/async/awaitables.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "game/foundation/collections/event_utils.h"
#include "game/services/http/http_cross_utils.h"
#include "sdk/device/device_bridge.h"

namespace tovak::game {

namespace {

// Marks a request whose routine is being started, so that a routine that ends before StartRoutine
// returns is not marked running afterwards.
constexpr engine::RoutineHandle kStarting = std::numeric_limits<engine::RoutineHandle>::max();

// The routine waits one second longer than the request's own limit, so the request can report its
// own time-out before the routine gives up on it.
constexpr int kProbeTimeoutSeconds = 7;
constexpr double kProbeDeadlineSeconds = kProbeTimeoutSeconds + 1;

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// The host's labels in lower case, without the "www" labels and a trailing dot.
std::vector<std::string> SiteLabels(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  std::vector<std::string> labels;
  size_t start = 0;
  while (start <= host.size()) {
    const size_t dot = host.find('.', start);
    std::string label(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    for (char& c : label)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (label != "www") labels.push_back(std::move(label));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels;
}

}  // namespace

// Shared by the probes of one check and kept alive by their routines. running lists the probes
// that have not answered yet, completed closes the check to late answers, and the two counts tell
// when the last failure has come in.
struct HttpCrossManager::InternetCheck {
  std::function<void(bool)> callback;
  size_t probeCount = 0;
  size_t unreachableCount = 0;
  bool completed = false;
  std::vector<std::shared_ptr<WebRequest>> running;
};

void HttpCrossManager::Send(std::shared_ptr<HttpCrossRequest> request) {
  for (const auto& running : inprogress_requests_) {
    if (running == request) return;  // already running: its callbacks are not added twice
    if (*running == *request) {
      running->JoinCallbacks(*request);
      return;
    }
  }
  request->SetRunningRoutine(kStarting);
  const engine::RoutineHandle handle =
      StartRoutine([this, request](engine::CancellationToken token) { return SendRoutine(request, token); });
  // A request that fails before its first wait is answered inside StartRoutine, and its callback
  // may even have sent it again; writing the handle now would mark an ended routine as running or
  // overwrite the newer one.
  if (request->RunningRoutine() != kStarting) return;  // it already ended
  if (handle != 0) {
    request->SetRunningRoutine(handle);
    return;
  }
  request->SetResponse(std::make_shared<HttpCrossResponse>(nullptr, "Request not sent"));
}

// Compares addresses, so an equal but different request object is left alone. The result tells a
// cancelled routine whether it still owes the answer.
bool HttpCrossManager::RemoveInProgress(const HttpCrossRequest& request) {
  const auto found = std::find_if(inprogress_requests_.begin(), inprogress_requests_.end(),
                                  [&](const auto& running) { return running.get() == &request; });
  if (found == inprogress_requests_.end()) return false;
  inprogress_requests_.erase(found);
  return true;
}

engine::Task<void> HttpCrossManager::SendRoutine(std::shared_ptr<HttpCrossRequest> request,
                                                 engine::CancellationToken token) {
  // Done before the first wait, so that an equal request sent in the same frame finds this one and
  // joins it.
  inprogress_requests_.push_back(request);
  std::shared_ptr<WebRequest> web;
  std::string failure;
  try {
    web = request->ToEngineWebRequest();
    web->SendWebRequest();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // web is null here when ToEngineWebRequest threw and set when SendWebRequest did.
  if (!failure.empty()) {
    RemoveInProgress(*request);
    request->SetResponse(std::make_shared<HttpCrossResponse>(web, failure));
    co_return;
  }

  const double deadline = Now() + std::chrono::duration<double>(request->TimeOut()).count();
  bool stopped = false;
  try {
    while (!web->isDone() && Now() < deadline) {
      auto frame = engine::NextFrame(token);
      co_await frame;
    }
  } catch (const engine::OperationCanceled&) {
    stopped = true;
  }
  if (stopped) {
    // Abort took it out already and answers it; a manager that is disabled or destroyed answers here.
    if (RemoveInProgress(*request)) {
      web->Abort();
      request->SetResponse(std::make_shared<HttpCrossResponse>(web, "Aborted", true));
    }
    co_return;
  }

  std::optional<std::string> error;
  // isDone decides, not the clock: a transfer that finishes in the very frame of the deadline
  // still counts as an answer.
  if (!web->isDone()) {
    web->Abort();
    error = "Timeout";
  } else if (web->result() != WebRequestResult::Success) {
    error = web->error();
  }
  RemoveInProgress(*request);
  request->SetResponse(std::make_shared<HttpCrossResponse>(web, std::move(error)));
}

void HttpCrossManager::Abort(const std::shared_ptr<HttpCrossRequest>& request) {
  const auto found = std::find_if(inprogress_requests_.begin(), inprogress_requests_.end(),
                                  [&](const auto& running) { return *running == *request; });
  if (found == inprogress_requests_.end()) return;
  // NOTE: the running request is the one answered: a request merged into it has no transfer of its own.
  const std::shared_ptr<HttpCrossRequest> running = *found;
  // Must come before StopRoutine: the cancelled routine then finds nothing to remove and does not
  // answer a second time. The copy in running keeps the request alive after the erase.
  inprogress_requests_.erase(found);
  if (const engine::RoutineHandle routine = running->RunningRoutine(); routine != 0 && routine != kStarting)
    StopRoutine(routine);
  const std::shared_ptr<WebRequest>& web = running->EngineWebRequest();
  if (web && !web->isDone()) web->Abort();
  running->SetResponse(std::make_shared<HttpCrossResponse>(web, "Aborted", true));
}

void HttpCrossManager::Mail(std::string_view to, std::string_view subject, std::string_view body) {
  if (to.empty()) {
    // "mailto:" without an address is no address: the fall-back web page would open instead of a mail.
    engine::Debug::LogWarning("Mail: no address to write to; nothing is opened");
    return;
  }
  sdk::device::DeviceBridge::DefaultInstance()->OpenUrl(MailtoAddress(to, subject, body));
}

namespace {

// Takes its arguments by value, since it goes on after Mail has returned and the caller's settings
// may be gone.
engine::Task<void> SendMailAsync(SmtpSettings smtp, MailMessage message) {
  try {
    auto send = engine::RunOnThreadPool([smtp, message] { SmtpMailer::Send(smtp, message); });
    // A failure of Send surfaces here and is logged as an Error; the co_return then skips the
    // success line.
    co_await send;
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    co_return;
  }
  engine::Debug::Log("Logs are send !");
}

}  // namespace

void HttpCrossManager::Mail(const SmtpSettings& smtp, std::string mailTo, std::string subject, std::string body,
                            bool isAsync, std::string attachmentFilePath) {
  MailMessage message{std::move(mailTo), std::move(subject), std::move(body), std::move(attachmentFilePath)};
  if (isAsync) {
    engine::Debug::Log("Logs are sending...");
    SendMailAsync(smtp, std::move(message)).ForgetOwnedBy(engine::ProcessTasks());  // touches no one: the mail goes out
    return;
  }
  try {
    engine::Debug::Log("Mail sending...");
    SmtpMailer::Send(smtp, message);
    engine::Debug::Log("Mail send !");
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

void HttpCrossManager::CheckInternetAsync(std::function<void(bool)> callback) {
  if (HttpCrossManager* manager = Instance()) manager->CheckInternetConnectionAsync(std::move(callback));
}

void HttpCrossManager::CheckInternetConnectionAsync(std::function<void(bool)> callback) {
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable ||
      checkInternetURLs.empty()) {
    EventUtils::FireEventInTryCatch<bool>(callback, false);
    return;
  }
  auto check = std::make_shared<InternetCheck>();
  check->callback = std::move(callback);
  check->probeCount = checkInternetURLs.size();
  std::vector<std::shared_ptr<WebRequest>> probes;
  for (const std::string& url : checkInternetURLs) probes.push_back(WebRequest::Head(url));
  // Every probe is listed before the first routine starts, since one may answer at once and the
  // abort loop in AnswerProbe needs the whole list. The loop below walks the separate vector
  // because AnswerProbe erases from running.
  check->running = probes;
  for (const auto& probe : probes) {
    const engine::RoutineHandle handle = StartRoutine([this, check, probe](engine::CancellationToken token) {
      return CheckInternetConnectionAsyncRoutine(check, probe, token);
    });
    if (handle == 0) AnswerProbe(*check, *probe, false);
  }
}

engine::Task<void> HttpCrossManager::CheckInternetConnectionAsyncRoutine(std::shared_ptr<InternetCheck> check,
                                                                         std::shared_ptr<WebRequest> probe,
                                                                         engine::CancellationToken token) {
  probe->SetTimeout(kProbeTimeoutSeconds);
  // With no redirect followed, the 3xx answer and its "Location" reach the host comparison below.
  probe->SetRedirectLimit(0);
  probe->SendWebRequest();
  const double deadline = Now() + kProbeDeadlineSeconds;
  try {
    // Checked every frame rather than every 0.1 s: the answer is the same, only sooner.
    auto answered = engine::WaitUntil([&] { return probe->isDone() || Now() >= deadline; }, token);
    co_await answered;
  } catch (const engine::OperationCanceled&) {
    probe->Abort();
    // Cancellation counts as a failure, so the callback can still get its answer when the manager
    // is disabled during a check.
    AnswerProbe(*check, *probe, false);
    co_return;
  }

  bool reachable = false;
  if (probe->isDone() && probe->result() == WebRequestResult::Success) {
    reachable = true;
  } else if (probe->isDone()) {
    const int64_t code = probe->responseCode();
    const std::optional<std::string> location = probe->GetResponseHeader("Location");
    if (code > 300 && code <= 307 && location) {
      // A relative "Location" stays on the probed host.
      const std::string target = HttpCrossUtils::ResolveReference(probe->url(), *location);
      reachable = IsSameUrl(HttpCrossUtils::HostOf(probe->url()), HttpCrossUtils::HostOf(target), 3);
    }
  }
  if (!probe->isDone()) probe->Abort();
  AnswerProbe(*check, *probe, reachable);
}

void HttpCrossManager::AnswerProbe(InternetCheck& check, const WebRequest& probe, bool reachable) {
  // Aborting the remaining probes lets their own routines end and report too; those late answers
  // stop here.
  if (check.completed) return;
  std::erase_if(check.running, [&](const auto& running) { return running.get() == &probe; });
  if (!reachable) {
    // With three probes, the first two failures return at 1 and 2 of 3; the third answers false.
    if (++check.unreachableCount < check.probeCount) return;
    check.completed = true;
    EventUtils::FireEventInTryCatch<bool>(check.callback, false);
    return;
  }
  // Set before the aborts and the callback, so nothing they trigger can answer again.
  check.completed = true;
  for (const auto& running : check.running) {
    try {
      running->Abort();
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    }
  }
  check.running.clear();
  EventUtils::FireEventInTryCatch<bool>(check.callback, true);
}

bool HttpCrossManager::IsSameUrl(std::string_view url1, std::string_view url2, int /*deepCount*/) {
  // NOTE: whole hosts: labels compared from the left only would take "example.com.evil.net" for
  // "example.com", and a probe redirected there would count as reachable.
  if (url1.empty() || url2.empty()) return false;
  return SiteLabels(url1) == SiteLabels(url2);
}

}  // namespace tovak::game
