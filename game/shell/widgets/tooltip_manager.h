#pragma once
// TooltipManager: the scene's one source of tooltips. ShowTooltip takes a tooltip from its pool (10 made
// when created, at most 20, the oldest handed out again when all are in use) and shows the message; a
// message already showing is not shown twice. While it lives it is also the registered ITooltipPresenter,
// so the tooltips the lower layers ask for (MenuHooks::ShowTooltip) are shown by it. Members are set by
// the layout before the component is created; main thread only.

#include <set>
#include <string>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/singleton_behaviour.h"
#include "game/identity/shell_hooks.h"
#include "game/shell/widgets/tooltip.h"

namespace tovak::game {

class TooltipManager : public SingletonBehaviour<TooltipManager>, public ITooltipPresenter {
 public:
  static constexpr int32_t kInitialPoolSize = 10;
  static constexpr int32_t kMaxPoolSize = 20;

  // ---- layout data
  engine::Prefab<Tooltip> tooltipTemplate;  // the built-in one when unset
  engine::Ref<engine::Transform> parentNode;  // its own object when unset

  // Starts showing args.Message beside args.Target unless that text is showing already; not awaited.
  void ShowTooltip(const Tooltip::Args& args);
  // The lower layers' request: the same side, and the offset's component along that side as the gap.
  void ShowTooltip(const TooltipArgs& args) override;

  bool IsShowing(const std::string& message) const { return active_messages_.count(message) > 0; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ObjectPool<Tooltip> pool_;
  std::set<std::string> active_messages_;
};

}  // namespace tovak::game
