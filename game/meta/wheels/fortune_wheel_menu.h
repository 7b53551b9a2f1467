#pragma once
// FortuneWheelMenu: the menu of the two prize wheels, each one page of a tab group (page 0 the free wheel,
// page 1 the special wheel, offered only when the configuration has a special wheel and the catalogue a
// product for it). It opens on the page that can be played, hides the tab buttons while a wheel turns or
// a free reward waits to be claimed, and once the free reward is claimed moves on to the special wheel or
// closes. It keeps no state of its own. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/meta/wheels/wheel_spin_machine.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/tab_controller.h"

namespace tovak::game {

class FortuneWheelMenu : public BaseMenu {
 public:
  static constexpr int32_t kFreePage = 0;
  static constexpr int32_t kSpecialPage = 1;

  // ---- layout data
  engine::Ref<TabController> tabController;
  engine::Ref<engine::GameObject> tabs;       // the tab buttons
  std::vector<engine::Ref<BaseWheel>> wheels;  // the pages whose spins the menu follows

  MenuType GetMenuType() const override { return MenuType::FortuneWheel; }

  // The free wheel's cool-down has run out.
  bool IsFreeAvailable() const;
  // A special wheel is configured and the catalogue offers a product for it.
  bool IsSpecialAvailable() const;

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  // The tab buttons show exactly when the special wheel is offered and no wheel runs.
  void UpdateTabs(bool isRunning);
  void OnWheelSpinStart();
  void OnWheelSpinComplete(BaseWheel::WheelType type);
  void OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& e);

  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
