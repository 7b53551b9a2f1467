#pragma once
// BaseOfCrmAPI<T>: a thin client of the CRM web service, one lazily made singleton per concrete API T.
// Every call is a GET of the service's base address joined with a function name and query pairs (each
// percent-encoded), with a 5-second time-out, sent through the HTTP request layer (HttpCrossManager) or
// as a bare web request the caller polls. CrmSettings ("CrmSettings") holds the base address and the
// build's CRM configuration: settings, never built into the code.
//
// Main thread only.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/foundation/runtime/asset_singleton.h"
#include "game/services/crm/crm_config.h"
#include "game/services/http/http_cross_request.h"
#include "game/services/http/http_cross_utils.h"
#include "game/services/http/http_web_request.h"

namespace tovak::game {

class CrmSettings : public AssetSingletonRuntime<CrmSettings> {
 public:
  static constexpr AssetPath kAssetPath{"", "CrmSettings"};

  // The CRM service's https:// base address; empty until configured (every call then fails with
  // "baseUrl can not be null or Empty").
  std::string baseUrl;
  EnvironmentConfigData environment;

  static auto JsonFields() {
    return std::tuple{JsonField("baseUrl", &CrmSettings::baseUrl), JsonField("environment", &CrmSettings::environment)};
  }
};

template <class T>
class BaseOfCrmAPI {
 public:
  static constexpr std::chrono::seconds kTimeOut{5};

  virtual ~BaseOfCrmAPI() = default;

  // Made on first use with T's constructor and kept for the run.
  static T& Instance() {
    if (!instance_) instance_ = std::make_unique<T>();
    return *instance_;
  }
  static void ResetForTests() { instance_.reset(); }

  static std::string BaseUrl() { return CrmSettings::Instance().baseUrl; }

  // The headers sent with every request, or none.
  virtual std::optional<HttpHeaders> Header() const { return std::nullopt; }

  // A GET of GetUri through the HTTP request layer with callBack and a 5 s time-out; an identical GET
  // already running is joined instead (callBack then gets the running request).
  std::shared_ptr<HttpCrossRequest> SendGetRequest(std::string_view function, HttpCrossRequest::Callback callBack,
                                                   const QueryParameters& queryParam = {}) {
    auto request = HttpCrossRequest::Create(GetUri(function, queryParam), std::move(callBack));
    request->SetTimeOut(kTimeOut);
    if (const std::optional<HttpHeaders> header = Header()) request->SetHeaders(*header);
    request->Send();
    return request;
  }

  // A bare web request with a 5 s time-out, already sent; the caller polls it and reads its text.
  std::shared_ptr<WebRequest> SendGetRequest(std::string_view function, const QueryParameters& queryParam = {}) {
    auto request = WebRequest::Get({});
    request->SetTimeout(static_cast<int>(kTimeOut.count()));
    Send(*request, function, queryParam);
    return request;
  }

  // Sets the headers and the address of an unsent web request, then sends it.
  void Send(WebRequest& request, std::string_view function, const QueryParameters& queryParam) {
    if (const std::optional<HttpHeaders> header = Header())
      for (const auto& [name, value] : *header) request.SetRequestHeader(name, value);
    request.SetUrl(GetUri(function, queryParam));
    request.SendWebRequest();
  }

  // BaseUrl + "/" + function, then "?" and the encoded pairs. std::invalid_argument for an empty function
  // or base address; an address that does not parse falls back as HttpCrossUtils::CombineURL does.
  std::string GetUri(std::string_view function, const QueryParameters& queryParam) const {
    return HttpCrossUtils::CombineURL(BaseUrl(), function, queryParam);
  }

 protected:
  BaseOfCrmAPI() = default;

 private:
  static inline std::unique_ptr<T> instance_;
};

}  // namespace tovak::game
