/*
 * Answers fetches from a JSON object held in memory. FetchAsync settles the outcome at once, and
 * the coroutine Answer delivers it after the delay from its own copies, so later changes to the
 * source do not alter an answer on its way.
 */
#include "sdk/remoteconfig/scripted_source.h"

#include <stdexcept>

#include "engine/async/awaitables.h"

namespace tovak::sdk::remoteconfig {
namespace {

engine::Task<ConfigValues> Answer(ConfigValues values, std::string failure, int delayMs) {
  if (delayMs > 0) {
    auto wait = engine::Delay(delayMs, engine::DelayType::Realtime);
    co_await wait;
  }
  // Thrown inside the coroutine, so the failure reaches whoever awaits the task instead of leaving
  // FetchAsync.
  if (!failure.empty()) throw FetchError(failure);
  co_return values;
}

}  // namespace

void ScriptedSource::SetValues(nlohmann::json values) {
  if (!values.is_object()) throw std::invalid_argument("Remote config values must be a JSON object");
  values_ = std::move(values);
}

engine::Task<ConfigValues> ScriptedSource::FetchAsync() {
  const int number = ++fetch_count_;
  if (on_fetch_) on_fetch_(number);
  std::string failure;
  if (failing_ || fail_next_ > 0) {
    // The count runs down even while failing_ is set.
    if (fail_next_ > 0) --fail_next_;
    failure = "scripted server: fetch " + std::to_string(number) + " failed";
  }
  // The answer is decided as the request arrives; a delay only holds it back.
  ConfigValues values = failure.empty() ? ValuesFromObject(values_) : ConfigValues{};
  return Answer(std::move(values), std::move(failure), delay_ms_);
}

}  // namespace tovak::sdk::remoteconfig
