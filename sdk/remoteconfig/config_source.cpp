/*
 * Turns the text of a server's answer into ConfigValues in two stages. ParseServerValues checks
 * and parses the raw text and reports each refusal as a FetchError that starts with the origin;
 * ValuesFromObject then drops nulls and wraps the other members.
 */
#include "sdk/remoteconfig/config_source.h"

namespace tovak::sdk::remoteconfig {
namespace {

// Leaves the parse from inside the parser's callback; it is no JSON exception, so it gets its own
// message.
struct TooDeep {};

}  // namespace

IConfigSource::~IConfigSource() = default;

ConfigValues ParseServerValues(std::string_view text, std::string_view origin) {
  const std::string where(origin);
  // NOTE: the reader would stop at a NUL byte and take the text before it for the whole answer.
  if (text.find('\0') != std::string_view::npos) throw FetchError(where + ": the answer has a NUL byte");
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text.begin(), text.end(), [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      // The depth counts the containers open around a value, 0 for the outermost.
      if (depth > kMaxAnswerDepth) throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    throw FetchError(where + ": the answer nests deeper than " + std::to_string(kMaxAnswerDepth) + " levels");
  } catch (const nlohmann::json::exception& e) {
    throw FetchError(where + ": the answer is not valid JSON (" + e.what() + ")");
  }
  // Checked here because ValuesFromObject would throw std::invalid_argument, which callers waiting
  // for FetchError do not catch.
  if (!parsed.is_object()) throw FetchError(where + ": the answer is not a JSON object");
  return ValuesFromObject(std::move(parsed));
}

ConfigValues ValuesFromObject(nlohmann::json object) {
  if (!object.is_object()) throw std::invalid_argument("Remote config values must be a JSON object");
  ConfigValues values;
  for (auto& [key, value] : object.items()) {
    if (value.is_null()) continue;
    values.emplace(key, ConfigValue(std::move(value)));
  }
  return values;
}

}  // namespace tovak::sdk::remoteconfig
