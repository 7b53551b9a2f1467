/*
 * Reads popup schedules from text and carries last-shown times from an earlier schedule over to a
 * new one by matching reasons.
 */
#include "game/shell/config/auto_popup_schedule.h"

#include "game/foundation/persistence/object_utils.h"

namespace tovak::game::AutoPopupSchedule {

std::optional<std::vector<AutoPopupUserData>> Parse(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // The outer optional takes a JSON null, the inner one a null entry in the list.
  const auto entries = ObjectUtils::FromJson<std::optional<std::vector<std::optional<AutoPopupUserData>>>>(text, std::nullopt);
  if (!entries) return std::nullopt;
  std::vector<AutoPopupUserData> schedule;
  schedule.reserve(entries->size());
  for (const auto& entry : *entries)
    if (entry) schedule.push_back(*entry);
  return schedule;
}

void Overlay(std::vector<AutoPopupUserData>& schedule, const std::vector<AutoPopupUserData>& record) {
  for (AutoPopupUserData& entry : schedule) {
    for (const AutoPopupUserData& kept : record) {
      if (kept.Reason != entry.Reason) continue;
      entry.OverrideData(kept);
      break;
    }
  }
}

}  // namespace tovak::game::AutoPopupSchedule
