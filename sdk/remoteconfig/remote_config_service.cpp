/*
 * Moves configuration values from a source through a waiting stage to the active set, and mirrors
 * each stage in the store. Fetch keeps an answer through KeepFetch and marks it pending,
 * ActivateAsync publishes it through SetActive, and Load restores both stages at construction.
 * Value maps are not edited once shared: a change makes a new map and swaps the pointer, so
 * readers on other threads keep a steady snapshot. The mutex guards just the active pointer; the
 * rest belongs to the main thread.
 */
#include "sdk/remoteconfig/remote_config_service.h"

#include <chrono>
#include <stdexcept>

#include "engine/prefs/memory_store.h"
#include "sdk/common/default_instance.h"
#include "sdk/remoteconfig/online_services_sdk.h"

namespace tovak::sdk::remoteconfig {
namespace {

constexpr std::string_view kFetchedValues = "fetched_values";
constexpr std::string_view kFetchedSource = "fetched_source";
constexpr std::string_view kFetchedAt = "fetched_at_ms";
constexpr std::string_view kFetchPending = "fetch_pending";
constexpr std::string_view kActiveValues = "active_values";

int64_t SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string ToText(const ConfigValues& values) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[key] = value.Raw();
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw here.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Null when the stored text is absent or does not read back (then with a warning).
std::shared_ptr<const ConfigValues> ReadStoredValues(const engine::KeyValueStore& store, std::string_view key) {
  // An absent key gives null silently, while a key of another kind also warns.
  if (store.KindOf(key) != engine::PrefKind::String) {
    if (store.HasKey(key))
      OnlineServicesSdk::Log(SdkLogLevel::Warning, "the kept \"" + std::string(key) + "\" is not a text; dropped");
    return nullptr;
  }
  try {
    return std::make_shared<const ConfigValues>(ParseServerValues(store.GetString(key), key));
  } catch (const FetchError& e) {
    OnlineServicesSdk::Log(SdkLogLevel::Warning, std::string("the kept values are broken and were dropped: ") + e.what());
    return nullptr;
  }
}

}  // namespace

RemoteConfigService::RemoteConfigService(Token, std::shared_ptr<engine::KeyValueStore> store,
                                         std::shared_ptr<IConfigSource> source, UtcClock nowMs)
    : store_(std::move(store)), source_(std::move(source)), now_ms_(nowMs ? std::move(nowMs) : UtcClock(SystemNowMs)) {
  // Must come before Load, which dereferences the store.
  if (!store_) throw std::invalid_argument("RemoteConfigService needs a store");
  Load();
}

std::shared_ptr<RemoteConfigService> RemoteConfigService::Create(std::shared_ptr<engine::KeyValueStore> store,
                                                                 std::shared_ptr<IConfigSource> source,
                                                                 UtcClock nowMs) {
  return std::make_shared<RemoteConfigService>(Token(), std::move(store), std::move(source), std::move(nowMs));
}

std::shared_ptr<RemoteConfigService> RemoteConfigService::DefaultInstance() {
  return sdk::DefaultInstance<RemoteConfigService>::Get([] { return Create(std::make_shared<engine::MemoryStore>(), nullptr); });
}

void RemoteConfigService::SetDefaultInstance(std::shared_ptr<RemoteConfigService> service) {
  sdk::DefaultInstance<RemoteConfigService>::Set(std::move(service));
}

void RemoteConfigService::Load() {
  active_ = ReadStoredValues(*store_, kActiveValues);
  // active_ is kept non-null so that callers of AllValues can use the result unchecked.
  if (!active_) active_ = std::make_shared<const ConfigValues>();
  fetched_ = ReadStoredValues(*store_, kFetchedValues);
  if (!fetched_) return;
  fetched_source_ = store_->GetString(kFetchedSource);
  // NOTE: kept as text: a 32-bit store value cannot hold milliseconds since 1970.
  const std::string at = store_->GetString(kFetchedAt);
  try {
    size_t used = 0;
    fetched_at_ms_ = std::stoll(at, &used);
    // stoll stops at the first character that is no digit: "12x" gives 12 with used 2 against a
    // size of 3, so it is refused.
    if (used != at.size()) throw std::invalid_argument(at);
  } catch (const std::exception&) {
    fetched_at_ms_ = 0;  // an unknown age: the next fetch asks the source
  }
  fetch_pending_ = store_->GetInt(kFetchPending) != 0;
}

std::shared_ptr<const ConfigValues> RemoteConfigService::AllValues() const {
  std::lock_guard lock(active_mutex_);
  return active_;
}

void RemoteConfigService::SetActive(std::shared_ptr<const ConfigValues> values) {
  std::lock_guard lock(active_mutex_);
  active_ = std::move(values);
}

engine::Task<bool> RemoteConfigService::ActivateAsync() {
  if (fail_activations_ > 0) {
    // A told failure returns before the pending fetch is touched, so a later call can still
    // activate it.
    --fail_activations_;
    return engine::Task<bool>::FromException(std::make_exception_ptr(std::runtime_error("Remote config activation failed")));
  }
  if (!fetched_ || !fetch_pending_) return engine::Task<bool>::FromResult(false);
  SetActive(fetched_);
  fetch_pending_ = false;
  store_->SetString(kActiveValues, ToText(*fetched_));
  store_->SetInt(kFetchPending, 0);
  store_->Save();
  return engine::Task<bool>::FromResult(true);
}

engine::Task<void> RemoteConfigService::FetchAsync(int64_t maxCacheAgeMs) {
  // The coroutine owns this pointer as its parameter, so the service outlives a caller that lets
  // go of it during the wait.
  return Fetch(shared_from_this(), maxCacheAgeMs);
}

engine::Task<void> RemoteConfigService::Fetch(std::shared_ptr<RemoteConfigService> self, int64_t maxCacheAgeMs) {
  self->status_ = LastFetchStatus::Pending;
  // Held locally, so SetSource during the wait cannot destroy the source being asked.
  std::shared_ptr<IConfigSource> source = self->source_;
  if (!source) {
    self->status_ = LastFetchStatus::Failure;
    throw FetchError("no remote configuration source is set");
  }
  std::string identity = source->Identity();
  const int64_t now = self->now_ms_();
  const int64_t age = now - self->fetched_at_ms_;
  // With a maximum of 86400000, an age of 86399999 uses the kept fetch and 86400000 asks again. A
  // negative age means the clock went back, and a maximum of 0 lets no age pass.
  if (self->fetched_ && self->fetched_source_ == identity && age >= 0 && age < maxCacheAgeMs) {
    self->status_ = LastFetchStatus::Success;
    co_return;
  }
  ConfigValues values;
  try {
    auto fetch = source->FetchAsync();
    values = co_await fetch;
  } catch (...) {
    self->status_ = LastFetchStatus::Failure;
    throw;
  }
  // The clock is read again so that the age counts from the answer's arrival, not from the
  // request.
  self->KeepFetch(std::move(values), std::move(identity), self->now_ms_());
  self->status_ = LastFetchStatus::Success;
}

void RemoteConfigService::ForgetKeptValue(const std::string& key) {
  bool changed = false;
  if (fetched_ && fetched_->count(key) != 0) {
    // Copied rather than edited: after an activation fetched_ and active_ point to the same map,
    // which readers may hold.
    auto fetched = std::make_shared<ConfigValues>(*fetched_);
    fetched->erase(key);
    fetched_ = std::move(fetched);
    store_->SetString(kFetchedValues, ToText(*fetched_));
    changed = true;
  }
  // Starts from the stored text, not from active_, because an earlier call may already have
  // removed another key there that active_ still has.
  if (std::shared_ptr<const ConfigValues> stored = ReadStoredValues(*store_, kActiveValues); stored && stored->count(key) != 0) {
    ConfigValues kept = *stored;
    kept.erase(key);
    store_->SetString(kActiveValues, ToText(kept));
    changed = true;
  }
  if (changed) store_->Save();
}

void RemoteConfigService::KeepFetch(ConfigValues values, std::string identity, int64_t atMs) {
  fetched_ = std::make_shared<const ConfigValues>(std::move(values));
  fetched_source_ = std::move(identity);
  fetched_at_ms_ = atMs;
  // Set even when the values equal the active ones, so the next activation that is not told to
  // fail still returns true.
  fetch_pending_ = true;
  store_->SetString(kFetchedValues, ToText(*fetched_));
  store_->SetString(kFetchedSource, fetched_source_);
  store_->SetString(kFetchedAt, std::to_string(fetched_at_ms_));
  store_->SetInt(kFetchPending, 1);
  store_->Save();
}

}  // namespace tovak::sdk::remoteconfig
