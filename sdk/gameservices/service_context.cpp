/*
 * Keeps JSON values as text in a key-value store and times the answers of the services that share
 * it. Writes go into the store first and are then handed to the writer to commit, so a read right
 * after a write sees the new value. Reads are lenient: missing or unreadable data becomes null,
 * which the helpers turn into an empty text or 0.
 */
#include "sdk/gameservices/service_context.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"

namespace tovak::sdk::gameservices {
namespace {

int64_t SystemUtcMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The action is taken by value, so it lives in the coroutine's frame until the wait is over, long
// after the caller has returned.
engine::Task<void> RunAfter(int ms, std::function<void()> action) {
  auto wait = WaitRealtime(ms);
  co_await wait;
  action();
}

}  // namespace

// The store is checked and moved into its member first; the writer is then built from the member,
// which relies on store_ being declared before writer_.
ServiceContext::ServiceContext(std::shared_ptr<engine::KeyValueStore> store, UtcClock clock)
    : store_(store ? std::move(store) : throw std::invalid_argument("The game services need a store")),
      writer_(store_),
      clock_(clock ? std::move(clock) : UtcClock(&SystemUtcMs)) {}

void ServiceContext::SetAnswerDelayMs(int ms) {
  if (ms < 0) throw std::invalid_argument("The answer delay cannot be negative");
  answer_delay_ms_ = ms;
}

void ServiceContext::SetTimeoutMs(int ms) {
  if (ms < 0) throw std::invalid_argument("The time-out cannot be negative");
  timeout_ms_ = ms;
}

nlohmann::json ServiceContext::ReadKept(std::string_view key) const {
  if (!store_->HasKey(key)) return nullptr;
  try {
    // A value of another kind is thrown into the handler below, so it gets the same warning and
    // null as a text that does not parse.
    if (store_->KindOf(key) != engine::PrefKind::String) throw std::invalid_argument("not a text");
    return nlohmann::json::parse(store_->GetString(key));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("[gameservices] the kept \"" + std::string(key) + "\" does not read back (" + e.what() +
                              "); it starts afresh");
    return nullptr;
  }
}

void ServiceContext::Keep(std::string_view key, const nlohmann::json& value) { KeepText(key, value.dump()); }

void ServiceContext::KeepText(std::string_view key, std::string_view text) {
  store_->SetString(key, text);
  writer_.Commit();
}

int64_t ServiceContext::NextNumber(std::string_view counterKey) {
  const nlohmann::json kept = ReadKept(counterKey);
  // The kept value is the next number to hand out: with 5 kept, this returns 5 and keeps 6. A
  // missing, non-integer or below-1 value starts again at 1.
  const int64_t next = kept.is_number_integer() ? std::max<int64_t>(kept.get<int64_t>(), 1) : 1;
  Keep(counterKey, next + 1);
  return next;
}

std::string KeptText(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return "";
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double KeptNumber(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return 0;
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

engine::Task<void> WaitRealtime(int ms, engine::CancellationToken token) {
  // NOTE: a Delay of 0 already ends in the next frame's update, never in the calling frame.
  auto wait = engine::Delay(ms, engine::DelayType::Realtime, std::move(token));
  co_await wait;
}

// The delay is read once, here, so changing it later does not move answers already waiting.
void AnswerLater(const ServiceContext& context, std::function<void()> action) {
  // Process-wide: the answer keeps the service that owes it (its closure holds it), as an outside service
  // answers a request whatever became of the one who asked.
  RunAfter(context.AnswerDelayMs(), std::move(action)).ForgetOwnedBy(engine::ProcessTasks());
}

}  // namespace tovak::sdk::gameservices
