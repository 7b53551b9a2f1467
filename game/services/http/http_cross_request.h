#pragma once
// HttpCrossRequest: one web call to send through HttpCrossManager: its address, "GET", "POST" (with
// multipart form sections) or "HEAD", headers, a time-out and the callbacks that get its response.
//
// Two requests are equal when they would send the very same bytes: the same type, address, headers and
// upload data; only such requests are merged into one transfer (HttpCrossManager::Send).
//
// Made and used on the main thread; shared between its sender and the manager while it runs.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "game/foundation/collections/ordered_map.h"
#include "game/services/http/http_cross_response.h"
#include "game/services/http/http_web_request.h"

namespace tovak::game {

// A request type the web layer cannot send.
struct NotSupportedError : std::logic_error {
  using std::logic_error::logic_error;
};

using HttpHeaders = OrderedMap<std::string, std::string>;

class HttpCrossRequest : public std::enable_shared_from_this<HttpCrossRequest> {
 public:
  // Gets the response and the request that carried it (the running one it was merged into, if so).
  using Callback = std::function<void(HttpCrossResponse&, HttpCrossRequest&)>;

  static constexpr std::string_view DEFAULT_REQUEST_TYPE = "GET";
  static constexpr std::chrono::milliseconds DEFAULT_TIME_OUT{15000};

  static std::shared_ptr<HttpCrossRequest> Create(std::string uri, std::string requestType,
                                                  std::vector<MultipartFormSection> uploadData, Callback callback);
  // A "GET" without upload data.
  static std::shared_ptr<HttpCrossRequest> Create(std::string uri, Callback callback);

  const std::string& Uri() const { return uri_; }
  void SetUri(std::string uri) { uri_ = std::move(uri); }
  const std::string& RequestType() const { return request_type_; }
  const std::vector<MultipartFormSection>& UploadData() const { return upload_data_; }

  // Appends a callback of this request's own; they are called with every response, in the order added.
  void AddCallback(Callback callback);
  // Adds the callbacks of a request merged into this running one: called after the own ones with this
  // transfer's response only, then dropped.
  void JoinCallbacks(const HttpCrossRequest& other);
  size_t CallbackCount() const { return callbacks_.size() + joined_callbacks_.size(); }

  std::chrono::milliseconds TimeOut() const { return time_out_; }
  void SetTimeOut(std::chrono::milliseconds timeOut) { time_out_ = timeOut; }

  // std::invalid_argument (the dictionary's duplicate-key text) for a name already set.
  void SetHeader(const std::string& key, const std::string& value);
  void SetHeaders(const HttpHeaders& headers);
  const HttpHeaders& RequestHeaders() const { return request_headers_; }

  // Hands the request to HttpCrossManager (made on first use); answered at once with the error
  // "Request not sent" when there is none (the app is quitting).
  void Send();
  void Abort();

  // Makes the web request of this request and keeps it: NotSupportedError "Request type not supported : "
  // + the type for anything but GET, POST and HEAD; std::invalid_argument for a header the web request
  // refuses.
  std::shared_ptr<WebRequest> ToEngineWebRequest();
  const std::shared_ptr<WebRequest>& EngineWebRequest() const { return engine_web_request_; }

  engine::RoutineHandle RunningRoutine() const { return running_routine_; }
  void SetRunningRoutine(engine::RoutineHandle handle) { running_routine_ = handle; }
  // True while the send routine runs.
  bool keepWaiting() const { return running_routine_ != 0; }
  // Completes when the send routine has ended (at once when it is not running). Main thread.
  engine::Task<void> Wait(engine::CancellationToken token = {});

  const std::shared_ptr<HttpCrossResponse>& Response() const { return response_; }
  // Keeps the response, clears RunningRoutine, then calls every callback in its own guard (a throwing
  // callback is logged and the others still run).
  void SetResponse(std::shared_ptr<HttpCrossResponse> response);

  friend bool operator==(const HttpCrossRequest& a, const HttpCrossRequest& b);

 private:
  HttpCrossRequest(std::string uri, std::string requestType, std::vector<MultipartFormSection> uploadData,
                   Callback callback);

  std::string uri_;
  std::string request_type_;
  std::vector<MultipartFormSection> upload_data_;
  std::vector<Callback> callbacks_;
  std::vector<Callback> joined_callbacks_;
  std::chrono::milliseconds time_out_ = DEFAULT_TIME_OUT;
  HttpHeaders request_headers_;
  engine::RoutineHandle running_routine_ = 0;
  std::shared_ptr<WebRequest> engine_web_request_;
  std::shared_ptr<HttpCrossResponse> response_;
};

}  // namespace tovak::game
