/*
 * Shows tooltips from a pool and keeps the text of each one under way in a set, which the callback
 * given to Setup clears again.
 */
#include "game/shell/tooltip_manager.h"

#include "engine/core/debug.h"

namespace tovak::game {

void TooltipManager::Awake() {
  SingletonBehaviour<TooltipManager>::Awake();
  if (tooltipTemplate)
    pool_ = ObjectPool<Tooltip>(tooltipTemplate, parentNode ? parentNode.get() : transform(), kInitialPoolSize,
                                kMaxPoolSize, true);
}

void TooltipManager::ShowTooltip(const Tooltip::Args& args) {
  if (active_messages_.count(args.Message)) return;
  Tooltip* tooltip = pool_.GetObject();
  if (!tooltip) {
    engine::Debug::LogWarning("No tooltip to show \"" + args.Message + "\"");
    return;
  }
  active_messages_.insert(args.Message);
  tooltip->gameObject()->SetActive(false);
  // The callback may run after this manager is gone, so it holds a Ref and checks it before
  // touching the set.
  engine::Ref<TooltipManager> self(this);
  tooltip->Setup(args, [self, message = args.Message] {
           if (TooltipManager* manager = self.get()) manager->active_messages_.erase(message);
         })
      .Forget();
}

}  // namespace tovak::game
