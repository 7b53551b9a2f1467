#pragma once
// Record: what a stand-in of an outside service tells its sink, one JSON object. Property order is kept as
// written, so a line reads in the order the values were given.

#include <nlohmann/json.hpp>

namespace tovak::sdk::analytics {

using Record = nlohmann::ordered_json;

}  // namespace tovak::sdk::analytics
