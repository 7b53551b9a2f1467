#pragma once
// TooltipManager: the scene's one source of tooltips. ShowTooltip takes a tooltip from its pool (10 made
// when created, at most 20, the oldest handed out again when all are in use) and shows the message; a
// message already showing is not shown twice. Members are set by the layout before the component is
// created; main thread only.

#include <set>
#include <string>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/singleton_behaviour.h"
#include "game/shell/tooltip.h"

namespace tovak::game {

class TooltipManager : public SingletonBehaviour<TooltipManager> {
 public:
  static constexpr int32_t kInitialPoolSize = 10;
  static constexpr int32_t kMaxPoolSize = 20;

  // ---- layout data
  engine::Prefab<Tooltip> tooltipTemplate;
  engine::Ref<engine::Transform> parentNode;

  // Starts showing args.Message beside args.Target unless that text is showing already; not awaited.
  void ShowTooltip(const Tooltip::Args& args);

  bool IsShowing(const std::string& message) const { return active_messages_.count(message) > 0; }

 protected:
  void Awake() override;

 private:
  ObjectPool<Tooltip> pool_;
  std::set<std::string> active_messages_;
};

}  // namespace tovak::game
