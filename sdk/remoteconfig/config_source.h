#pragma once
// Where the service's "server" values come from, and the one reader of a server's answer.
//
// A server answer is a flat JSON object, the same form as the embedded default configuration:
//   {"starting_chip": 1000, "ads_enabled": true, "fortune_wheel": "{\"slices\":[...]}"}
// A model may also be written as a nested object or array; the service hands it out as its JSON text.
// A member whose value is null counts as absent.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/async/task.h"
#include "sdk/remoteconfig/config_value.h"

namespace tovak::sdk::remoteconfig {

// A fetch that did not bring values: no source, unreachable server, a bad answer.
struct FetchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The largest answer a source accepts, and how deep it may nest.
inline constexpr size_t kMaxAnswerBytes = 4 * 1024 * 1024;
inline constexpr int kMaxAnswerDepth = 64;

class IConfigSource {
 public:
  virtual ~IConfigSource();

  // Names what the source would serve now: the service reuses a cached fetch only from the same identity.
  // Main thread.
  virtual std::string Identity() const = 0;
  // The server's values; fails with FetchError. Started on the main thread, completes on it.
  virtual engine::Task<ConfigValues> FetchAsync() = 0;
  // Stops a request still running on the thread pool, and every later one, so that a quitting app does
  // not wait for a slow server. Any thread.
  virtual void Abort() {}
};

// The values of a JSON object, nulls dropped; std::invalid_argument when it is not an object. Any thread.
ConfigValues ValuesFromObject(nlohmann::json object);

// Reads a server answer. FetchError "<origin>: ..." for a NUL byte, text that is no JSON, nesting deeper
// than kMaxAnswerDepth, or JSON that is not an object. Any thread.
ConfigValues ParseServerValues(std::string_view text, std::string_view origin);

}  // namespace tovak::sdk::remoteconfig
