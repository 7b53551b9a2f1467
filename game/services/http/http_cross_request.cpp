/*
 * Carries one web call from its creation to the delivery of its response. Send passes the request
 * to the manager, ToEngineWebRequest turns its type, address, form sections and headers into a web
 * request, and SetResponse stores the outcome and runs the callbacks. The running_routine_ handle
 * ties these steps together: Wait polls it and SetResponse clears it. An address or header changed
 * after ToEngineWebRequest does not reach the web request it has already made.
 */
#include "game/services/http/http_cross_request.h"

#include "engine/async/awaitables.h"
#include "game/foundation/collections/event_utils.h"
#include "game/services/http/http_cross_manager.h"

namespace tovak::game {

std::shared_ptr<HttpCrossRequest> HttpCrossRequest::Create(std::string uri, std::string requestType,
                                                           std::vector<MultipartFormSection> uploadData,
                                                           Callback callback) {
  // std::make_shared cannot reach the private constructor. Shared ownership from the start is what
  // lets Send and Abort call shared_from_this().
  return std::shared_ptr<HttpCrossRequest>(
      new HttpCrossRequest(std::move(uri), std::move(requestType), std::move(uploadData), std::move(callback)));
}

std::shared_ptr<HttpCrossRequest> HttpCrossRequest::Create(std::string uri, Callback callback) {
  return Create(std::move(uri), std::string(DEFAULT_REQUEST_TYPE), {}, std::move(callback));
}

HttpCrossRequest::HttpCrossRequest(std::string uri, std::string requestType,
                                   std::vector<MultipartFormSection> uploadData, Callback callback)
    : uri_(std::move(uri)), request_type_(std::move(requestType)), upload_data_(std::move(uploadData)) {
  // An empty callback is dropped here and in AddCallback, so SetResponse never has to test for
  // one.
  if (callback) callbacks_.push_back(std::move(callback));
}

void HttpCrossRequest::AddCallback(Callback callback) {
  if (callback) callbacks_.push_back(std::move(callback));
}

void HttpCrossRequest::JoinCallbacks(const HttpCrossRequest& other) {
  // Both lists are taken, since the other request may have gathered joined callbacks of its own.
  joined_callbacks_.insert(joined_callbacks_.end(), other.callbacks_.begin(), other.callbacks_.end());
  joined_callbacks_.insert(joined_callbacks_.end(), other.joined_callbacks_.begin(), other.joined_callbacks_.end());
}

void HttpCrossRequest::SetHeader(const std::string& key, const std::string& value) {
  if (request_headers_.contains(key))
    throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  request_headers_.insert_or_assign(key, value);
}

void HttpCrossRequest::SetHeaders(const HttpHeaders& headers) {
  // A name already set throws midway: the headers before it stay added and those after it are not.
  for (const auto& [key, value] : headers) SetHeader(key, value);
}

void HttpCrossRequest::Send() {
  if (HttpCrossManager* manager = HttpCrossManager::Instance()) {
    manager->Send(shared_from_this());
    return;
  }
  // No manager while the app quits.
  SetResponse(std::make_shared<HttpCrossResponse>(nullptr, "Request not sent"));
}

void HttpCrossRequest::Abort() {
  // Without a manager nothing happens and no callback runs, unlike in Send.
  if (HttpCrossManager* manager = HttpCrossManager::Instance()) manager->Abort(shared_from_this());
}

std::shared_ptr<WebRequest> HttpCrossRequest::ToEngineWebRequest() {
  std::shared_ptr<WebRequest> request;
  if (request_type_ == "GET") {
    request = WebRequest::Get(uri_);
  } else if (request_type_ == "POST") {
    request = WebRequest::Post(uri_, upload_data_);
  } else if (request_type_ == "HEAD") {
    request = WebRequest::Head(uri_);
  } else {
    throw NotSupportedError("Request type not supported : " + request_type_);
  }
  for (const auto& [name, value] : request_headers_) request->SetRequestHeader(name, value);
  // Stored only once the headers are accepted, so a throw above leaves the earlier web request in
  // place.
  engine_web_request_ = request;
  return request;
}

engine::Task<void> HttpCrossRequest::Wait(engine::CancellationToken token) {
  // A weak pointer keeps a pending wait from prolonging the request's life; the wait also ends
  // when the request is destroyed.
  std::weak_ptr<HttpCrossRequest> self = weak_from_this();
  return engine::WaitUntil(
      [self] {
        const auto request = self.lock();
        return !request || !request->keepWaiting();
      },
      std::move(token));
}

// The response must not be null, because it is dereferenced for the callbacks, which share the one
// object. With own callbacks A and B and a joined C, this response runs A, B, C and the next one
// A, B.
void HttpCrossRequest::SetResponse(std::shared_ptr<HttpCrossResponse> response) {
  response_ = std::move(response);
  // Cleared before the callbacks run: one that sends again may set a new handle, which a later
  // reset would wipe.
  running_routine_ = 0;
  // The response and the callbacks are held here, so a callback that sends this request again (which
  // replaces response_ and may add joined callbacks) does not pull them from under this walk.
  const std::shared_ptr<HttpCrossResponse> delivered = response_;
  // Keeps this object alive if a callback drops the last outside reference, as *this goes to the
  // next callback too.
  const std::shared_ptr<HttpCrossRequest> keepAlive = weak_from_this().lock();
  std::vector<Callback> callbacks = callbacks_;
  std::vector<Callback> joined = std::move(joined_callbacks_);
  joined_callbacks_.clear();
  callbacks.insert(callbacks.end(), std::make_move_iterator(joined.begin()), std::make_move_iterator(joined.end()));
  for (const Callback& callback : callbacks)
    EventUtils::FireEventInTryCatch<HttpCrossResponse&, HttpCrossRequest&>(callback, *delivered, *this);
}

bool operator==(const HttpCrossRequest& a, const HttpCrossRequest& b) {
  // The time-out and callbacks are not compared, so requests that differ only there are equal.
  if (a.request_type_ != b.request_type_ || a.uri_ != b.uri_ || a.upload_data_ != b.upload_data_) return false;
  if (a.request_headers_.size() != b.request_headers_.size()) return false;
  // With equal sizes and unique names a one-way search is enough, and the order of the headers
  // does not matter.
  for (const auto& [name, value] : a.request_headers_) {
    const auto other = b.request_headers_.find(name);
    if (other == b.request_headers_.end() || other->second != value) return false;
  }
  return true;
}

}  // namespace tovak::game
