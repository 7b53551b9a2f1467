#include "game/shell/widgets/tooltip_manager.h"

#include <cmath>

#include "engine/core/debug.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/widgets/overlay_templates.h"

namespace tovak::game {

void TooltipManager::Awake() {
  SingletonBehaviour<TooltipManager>::Awake();
  if (Instance() != this) return;  // a second manager, being removed
  ServiceManager::Register<ITooltipPresenter>(this);
  if (!tooltipTemplate) tooltipTemplate = DefaultTooltipTemplate();
  pool_ = ObjectPool<Tooltip>(tooltipTemplate, parentNode ? parentNode.get() : transform(), kInitialPoolSize,
                              kMaxPoolSize, true);
}

void TooltipManager::OnDestroy() {
  ITooltipPresenter* registered = nullptr;
  if (ServiceManager::TryGet(registered) && registered == this) ServiceManager::Unregister<ITooltipPresenter>();
}

void TooltipManager::ShowTooltip(const TooltipArgs& args) {
  Tooltip::Placement placement = Tooltip::Placement::Bottom;
  float gap = std::abs(args.offset.y);
  switch (args.placement) {
    case TooltipPlacement::Left: placement = Tooltip::Placement::Left; gap = std::abs(args.offset.x); break;
    case TooltipPlacement::Right: placement = Tooltip::Placement::Right; gap = std::abs(args.offset.x); break;
    case TooltipPlacement::Top: placement = Tooltip::Placement::Top; break;
    case TooltipPlacement::Bottom: placement = Tooltip::Placement::Bottom; break;
  }
  if (!args.target) return;
  ShowTooltip(Tooltip::Args(args.message, args.target.get(), placement, args.showTimeSeconds, gap));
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
  engine::Ref<TooltipManager> self(this);
  tooltip->Setup(args, [self, message = args.Message] {
           if (TooltipManager* manager = self.get()) manager->active_messages_.erase(message);
         })
      .ForgetOwnedBy(tooltip->OwnedTasks());
}

}  // namespace tovak::game
