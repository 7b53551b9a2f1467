/*
 * Answers device questions from scripted values and records requests in a sink. OpenUrl splits a
 * mail address into its parts or offers the link to the launcher. RequestPermission turns an entry
 * of answers_ into lasting state in permissions_, which CheckPermission reads. A review takes two
 * coroutines, a request whose ReviewInfo goes to the launch, and each waits a frame before it
 * records its result. Identifier and memory size fall back to the engine's facts when not set.
 */
#include "sdk/device/device_bridge.h"


#include "engine/async/awaitables.h"
#include "engine/core/application.h"
#include "sdk/common/default_instance.h"

namespace tovak::sdk::device {
namespace {


int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes percent escapes: %26 gives 2 * 16 + 6 = 38, the character &. A % without two hex digits
// after it, as in "100%", is kept as it stands, and so is a +.
std::string Decode(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      plain.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      plain.push_back(text[i]);
    }
  }
  return plain;
}

// The prefix must be lower case, since only the text is folded, and only its ASCII letters.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The mail a "mailto:" address asks the mail client to write: its recipient and its query pairs.
analytics::Record MailOf(std::string_view url) {
  // Relies on the caller's check that url starts with these seven characters, in either case.
  const std::string_view rest = url.substr(std::string_view("mailto:").size());
  const size_t query = rest.find('?');
  analytics::Record mail = analytics::Record::object();
  mail["to"] = Decode(rest.substr(0, query));
  if (query == std::string_view::npos) return mail;
  std::string_view pairs = rest.substr(query + 1);
  while (!pairs.empty()) {
    const size_t amp = pairs.find('&');
    const std::string_view pair = pairs.substr(0, amp);
    const size_t eq = pair.find('=');
    // Split first and decoded after, so an escaped & or = stays inside its value: body=a%26b gives
    // a&b. A pair without = is skipped, and a repeated key keeps its last value.
    if (eq != std::string_view::npos) mail[Decode(pair.substr(0, eq))] = Decode(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    pairs.remove_prefix(amp + 1);
  }
  return mail;
}

}  // namespace

std::optional<PermissionState> ParsePermissionState(std::string_view text) {
  if (text == "denied") return PermissionState::Denied;
  if (text == "granted") return PermissionState::Granted;
  if (text == "ask") return PermissionState::ShouldAsk;
  return std::nullopt;
}

std::string_view PermissionStateName(PermissionState state) {
  switch (state) {
    case PermissionState::Denied: return "denied";
    case PermissionState::Granted: return "granted";
    case PermissionState::ShouldAsk: return "ask";
  }
  return "ask";
}

DeviceBridge::DeviceBridge(std::shared_ptr<analytics::RecordSink> sink) : writer_("device", std::move(sink)) {}

std::shared_ptr<DeviceBridge> DeviceBridge::DefaultInstance() {
  return sdk::DefaultInstance<DeviceBridge>::Get(
      [] { return std::make_shared<DeviceBridge>(std::make_shared<analytics::MemorySink>()); });
}

void DeviceBridge::SetDefaultInstance(std::shared_ptr<DeviceBridge> bridge) {
  sdk::DefaultInstance<DeviceBridge>::Set(std::move(bridge));
}

void DeviceBridge::OpenUrl(std::string_view url) {
  analytics::Record record = analytics::Record::object();
  if (StartsWithIgnoringCase(url, "mailto:")) {
    record["mail"] = MailOf(url);
    record["open_url"] = url;
  } else {
    // The checks run left to right: without a launcher, or for an address that is not launchable,
    // Launch is not called and false is recorded.
    const bool launched = launcher_ && LinkLauncher::IsLaunchable(url) && launcher_->Launch(url);
    record["open_url"] = url;
    record["launched"] = launched;
  }
  writer_.Write(record);
}

PermissionState DeviceBridge::CheckPermission(std::string_view permission) const {
  // Uses find rather than [], so that asking about a permission adds no entry.
  const auto found = permissions_.find(std::string(permission));
  return found == permissions_.end() ? PermissionState::ShouldAsk : found->second;
}

PermissionState DeviceBridge::RequestPermission(std::string_view permission) {
  const PermissionState current = CheckPermission(permission);
  if (current != PermissionState::ShouldAsk) return current;
  ++permission_requests_;
  const auto scripted = answers_.find(std::string(permission));
  // The script stays in answers_. If it says ShouldAsk, the permission remains undecided and the
  // next request asks, counts and records again.
  const PermissionState answer = scripted == answers_.end() ? PermissionState::Granted : scripted->second;
  permissions_[std::string(permission)] = answer;
  writer_.Write(analytics::Record{{"permission_request", permission}, {"answer", PermissionStateName(answer)}});
  return answer;
}

void DeviceBridge::SetPermission(std::string_view permission, PermissionState state) {
  permissions_[std::string(permission)] = state;
}

void DeviceBridge::SetPermissionAnswer(std::string_view permission, PermissionState answer) {
  answers_[std::string(permission)] = answer;
}

void DeviceBridge::OpenSettings() { writer_.Write(analytics::Record{{"open_settings", true}}); }

engine::Task<ReviewInfo> DeviceBridge::RequestReviewFlowAsync() {
  ++review_requests_;
  // Settled before the wait, so scripting failures during the frame does not change a request
  // under way.
  const bool fail = review_failures_ > 0;
  if (fail) --review_failures_;
  // A failing request takes an id too: if the first request fails, the second one returns id 2.
  const ReviewInfo info{next_review_id_++};
  auto frame = engine::NextFrame();
  co_await frame;
  if (fail) {
    writer_.Write(analytics::Record{{"review", "request_failed"}});
    throw std::runtime_error("review request failed");
  }
  writer_.Write(analytics::Record{{"review", "requested"}});
  co_return info;
}

engine::Task<void> DeviceBridge::LaunchReviewFlowAsync(ReviewInfo info) {
  ++review_launches_;
  auto frame = engine::NextFrame();
  co_await frame;
  writer_.Write(analytics::Record{{"review", "launched"}, {"id", info.id}});
}

std::vector<std::string> DeviceBridge::InstalledPackages() const {
  std::vector<std::string> packages{engine::Application::identifier()};
  // The app's own package is skipped here, since it already leads the list.
  for (const std::string& package : installed_)
    if (package != packages.front()) packages.push_back(package);
  return packages;
}

std::string DeviceBridge::DeviceUniqueIdentifier() const {
  return device_id_ ? *device_id_ : engine::Application::facts().deviceUniqueIdentifier;
}

int DeviceBridge::SystemMemorySize() const {
  // A set value wins even if it is 0, because the optional is tested and not the number.
  return memory_mb_ ? *memory_mb_ : engine::Application::facts().systemMemorySizeMb;
}

}  // namespace tovak::sdk::device
