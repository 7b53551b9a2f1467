/*
 * Decides when an automatic popup may show again and converts its schedule entry to and from JSON.
 * Both writers share one template, while the reader starts from a default entry and takes over the
 * members it finds.
 */
#include "game/account/player_records.h"

#include "engine/core/time.h"
#include "game/foundation/text/date_utils.h"

namespace tovak::game {

bool AutoPopupUserData::IsReady() const {
  // NOTE: compared as "last + interval >= now" rearranged, so a stored time near the 64-bit limit cannot
  // overflow.
  if (LastShownTime >= DateUtils::CurrentUTCTimeToMillisecond() - static_cast<int64_t>(Interval)) return false;
  // The engine's time is in seconds and the delay in milliseconds: 2.5 s becomes 2500, which
  // exceeds a delay of 2000 but not one of 3000.
  return engine::Time::time() * 1000.0f > static_cast<float>(InitialDelay);
}

void AutoPopupUserData::Showed() { LastShownTime = DateUtils::CurrentUTCTimeToMillisecond(); }

namespace {

// With ordered_json the members keep the order given here. IsReady is evaluated on each write, so
// writing reads the clocks.
template <class Json>
Json ToJson(const AutoPopupUserData& data) {
  return Json{{"reason", static_cast<int32_t>(data.Reason)},
              {"interval", data.Interval},
              {"initial_delay", data.InitialDelay},
              {"lastShownTime", data.LastShownTime},
              {"IsReady", data.IsReady()}};
}

// An absent member leaves the field as it is.
template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& member) {
  if (const auto found = j.find(name); found != j.end()) ReadJson(*found, member);
}

}  // namespace

void to_json(nlohmann::json& j, const AutoPopupUserData& data) { j = ToJson<nlohmann::json>(data); }
void to_json(nlohmann::ordered_json& j, const AutoPopupUserData& data) { j = ToJson<nlohmann::ordered_json>(data); }

void from_json(const nlohmann::json& j, AutoPopupUserData& data) {
  // Reset first, so null and absent members give defaults rather than values left over from the
  // target.
  data = AutoPopupUserData();
  if (j.is_null()) return;
  if (!j.is_object()) throw std::invalid_argument("An automatic popup entry must be a JSON object.");
  ReadMember(j, "reason", data.Reason);
  ReadMember(j, "interval", data.Interval);
  ReadMember(j, "initial_delay", data.InitialDelay);
  ReadMember(j, "lastShownTime", data.LastShownTime);
}

}  // namespace tovak::game
