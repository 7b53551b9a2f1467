#pragma once
// Blocking UI groups while a round runs: a blocked group takes no input and fades to alpha 0.4; a freed
// one takes input again and fades back to 1. The main menu blocks its own panels and its active control
// panel's with it. Main thread only.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"

namespace tovak::game {

inline constexpr float kBlockedGroupAlpha = 0.4f;
inline constexpr float kGroupFadeSeconds = 0.3f;

// Blocks or frees each group of `groups` whose scene object is not in `exceptions`: the interactable
// switch at once, the alpha over 0.3 s of game time (out-sine), replacing the group's running fade without
// completing it. Absent groups are skipped.
void SetGroupsBlocked(const std::vector<engine::Ref<engine::CanvasGroup>>& groups, bool block,
                      const std::vector<engine::Ref<engine::GameObject>>& exceptions = {});

}  // namespace tovak::game
