/*
 * Switches input for a list of groups at once and lets their alpha follow in a short fade, passing
 * over absent groups and those whose object is an exception.
 */
#include "game/mainmenu/ui_group_blocking.h"

#include <algorithm>

#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

void SetGroupsBlocked(const std::vector<engine::Ref<engine::CanvasGroup>>& groups, bool block,
                      const std::vector<engine::Ref<engine::GameObject>>& exceptions) {
  for (const engine::Ref<engine::CanvasGroup>& ref : groups) {
    engine::CanvasGroup* group = ref.get();
    if (!group) continue;
    const engine::GameObject* object = group->gameObject();
    if (std::any_of(exceptions.begin(), exceptions.end(), [&](const auto& exception) { return exception == object; }))
      continue;
    group->interactable = !block;
    // Without this, blocking and freeing in quick succession would leave two fades writing the
    // same alpha.
    engine::tween::Kill(group);
    engine::tween::FadeTo(group, block ? kBlockedGroupAlpha : 1.0f, kGroupFadeSeconds).SetEase(engine::Ease::OutSine);
  }
}

}  // namespace tovak::game
