#pragma once
// The schedule of the automatic popups as the configuration asset builds it: the entries, intervals and
// initial delays come from the remote list ("auto_lb"); the last-shown times come from the player's
// record of an earlier schedule (stored under "auto_lb_user"). Stateless: any thread.

#include <optional>
#include <string>
#include <vector>

#include "game/account/player_records.h"

namespace tovak::game::AutoPopupSchedule {

// The entries of a schedule text, null entries left out; none for an empty text or the JSON null.
// std::invalid_argument for a text that is no JSON or no list of entries.
std::optional<std::vector<AutoPopupUserData>> Parse(const std::string& text);

// Gives each entry of `schedule` the last-shown time of the first entry of `record` with the same reason;
// entries without one keep theirs. Entries of `record` for reasons `schedule` lacks play no part.
void Overlay(std::vector<AutoPopupUserData>& schedule, const std::vector<AutoPopupUserData>& record);

}  // namespace tovak::game::AutoPopupSchedule
