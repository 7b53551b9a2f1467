#pragma once
// TooltipManager: the scene's one source of tooltips. ShowTooltip takes a tooltip from its pool (10 made
// when created, at most 20, the oldest handed out again when all are in use) and shows the message; a
// message already showing is not shown twice. While it lives it is also the registered ITooltipPresenter,
// so the tooltips the lower layers ask for (MenuHooks::ShowTooltip) are shown by it. Members are set by
// the layout before the component is created; main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  bool IsShowing(std::string_view message) const { return FindShowing(message) != kNoSlot; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);

  // The messages showing, in slots whose texts keep their buffers, so that showing one copies into an
  // old buffer instead of making a new one. A tooltip's end frees its message's slot.
  struct ShowingMessage {
    std::string text;
    bool showing = false;
  };
  size_t FindShowing(std::string_view message) const;
  size_t Claim(std::string_view message);
  // Run when a tooltip's run ends; the manager that claimed `slot` may be gone by then.
  static void Release(TooltipManager* claimedBy, uint32_t managerId, uint32_t slot);

  ObjectPool<Tooltip> pool_;
  std::vector<ShowingMessage> showing_;
  Tooltip::Args request_{std::string(), nullptr, Tooltip::Placement::Bottom, 0};  // the lower layers' last one
  uint32_t id_ = 0;  // tells a manager from a later one made at the same address
};

}  // namespace tovak::game
