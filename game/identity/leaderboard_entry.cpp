/*
 * Converts date-times to and from their JSON text, carrying the kind along with the ticks in both
 * directions.
 */
#include "game/identity/leaderboard_entry.h"

#include <stdexcept>

#include "game/foundation/persistence/prefs_utils_date_time.h"

namespace tovak::game {

void DateTimeTextConverter::WriteJson(OrderedJson& out, const DateTime& value) const {
  out = DateTimeTexts::ToRoundTripText(StoredDateTime{value.Ticks(), value.Kind()});
}

DateTime DateTimeTextConverter::ReadJson(const nlohmann::json& in) const {
  // A value that is not a string and a string that does not parse both end at the throw below.
  if (in.is_string()) {
    if (const auto parsed = DateTimeTexts::ParseRoundTripText(in.get_ref<const std::string&>()))
      return DateTime(parsed->ticks, parsed->kind);
  }
  throw std::invalid_argument("A date-time is written as its round-trip text");
}

}  // namespace tovak::game
