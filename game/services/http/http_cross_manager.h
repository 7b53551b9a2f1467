#pragma once
// HttpCrossManager: the scene singleton that runs HttpCrossRequests as per-frame routines with a time-out
// on the engine's real-time clock, merges a request into an identical running one, aborts requests,
// checks whether the internet is really reachable and sends mail (the device's mail client, or SMTP).
//
// A request's life: Send -> running (in InProgressRequests, its routine set) -> finished: it is taken
// out of the running set first, then gets its Response and its callbacks run, so a callback may send it
// (or an identical one) again as a new transfer.
//
// Main thread only; routines and callbacks run in the frame loop.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "game/foundation/runtime/singleton_behaviour.h"
#include "game/services/http/http_cross_mail.h"
#include "game/services/http/http_cross_request.h"

namespace tovak::game {

class HttpCrossManager : public SingletonBehaviour<HttpCrossManager> {
 public:
  // The addresses the internet check probes with HEAD requests; set with the scene (configuration).
  std::vector<std::string> checkInternetURLs;

  // An identical request already running gets this one's callbacks (called with the running request);
  // otherwise the request's send routine starts. A request that cannot be started (the manager is not
  // active) is answered at once with the error "Request not sent".
  void Send(std::shared_ptr<HttpCrossRequest> request);
  // When an identical request is running: it is taken out of the running set, its routine stops, its web
  // request is aborted, and it is answered "Aborted" (IsAborted). Nothing otherwise.
  void Abort(const std::shared_ptr<HttpCrossRequest>& request);
  const std::vector<std::shared_ptr<HttpCrossRequest>>& InProgressRequests() const { return inprogress_requests_; }

  // Opens the device's mail client on "mailto:" + to with the "subject" and "body" pairs (each only when
  // not empty), every part percent-encoded.
  static void Mail(std::string_view to, std::string_view subject = "", std::string_view body = "");
  // Sends a mail over SMTP with TLS required (see SmtpMailer). isAsync: on the thread pool, logging
  // "Logs are sending..." and then the error or "Logs are send !"; otherwise here, logging "Mail sending..."
  // and "Mail send !". Failures are logged, never thrown.
  static void Mail(const SmtpSettings& smtp, std::string mailTo, std::string subject, std::string body, bool isAsync,
                   std::string attachmentFilePath = {});

  // The internet check on the singleton (made on first use).
  static void CheckInternetAsync(std::function<void(bool)> callback);
  // Calls back exactly once: false at once without network reachability or without addresses; else true
  // at the first probe that reaches its site, false when every probe has failed. A probe is a HEAD that
  // follows no redirect, with 7 s for the request and an 8 s deadline; a redirect (301-307 with a
  // "Location") counts as reachable only when it stays on the same site (IsSameUrl of the two hosts).
  void CheckInternetConnectionAsync(std::function<void(bool)> callback);

  // Whether two host names are one site: the whole hosts, compared without case, "www" labels and a
  // trailing dot (deepCount is not used: comparing only the first labels would take a longer host that
  // starts the same for the same site). False when either is empty.
  static bool IsSameUrl(std::string_view url1, std::string_view url2, int deepCount = 3);

 private:
  struct InternetCheck;

  engine::Task<void> SendRoutine(std::shared_ptr<HttpCrossRequest> request, engine::CancellationToken token);
  engine::Task<void> CheckInternetConnectionAsyncRoutine(std::shared_ptr<InternetCheck> check,
                                                         std::shared_ptr<WebRequest> probe,
                                                         engine::CancellationToken token);
  static void AnswerProbe(InternetCheck& check, const WebRequest& probe, bool reachable);
  // Takes the request out of the running set; false when it was not in it.
  bool RemoveInProgress(const HttpCrossRequest& request);

  std::vector<std::shared_ptr<HttpCrossRequest>> inprogress_requests_;
};

}  // namespace tovak::game
