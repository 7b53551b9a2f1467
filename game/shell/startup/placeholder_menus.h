#pragma once
// PlaceholderMainMenu: the main menu of an app whose game has none yet, registered as the main menu's
// template ("Templates/Menu/Main"), replacing what was registered there before. It names the app and
// shows the player's gem balance, kept up to date while it is shown; it loads no game data.
// Main thread only.

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/account/inventory_events.h"
#include "game/foundation/runtime/game_module.h"
#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class PlaceholderMainMenu final : public BaseMainMenuWithoutType {
 public:
  // ---- layout data
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> balanceText;

  // Nothing to load: the placeholder has no game.
  void LoadMachineData() override {}

 protected:
  void OnBeforeShow(const MenuParameter& param) override;
  void OnAfterHide() override;

 private:
  void Refresh();
  void OnInventoryUpdate(const InventoryUpdateEvent& e);

  engine::Subscription inventory_subscription_;
};

// The placeholder as the main menu's layout, for the game modules of the kinds not built yet.
GameMenuLayout PlaceholderMainMenuLayout();
void RegisterPlaceholderMainMenu();

}  // namespace tovak::game
