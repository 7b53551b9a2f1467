#pragma once
// PlaceholderMainMenu: the main menu of an app whose game has no main menu of its own yet. It names the
// app and shows the player's gem balance, kept up to date while it is shown; it loads no game data.
// RegisterPlaceholderMainMenu() registers its layout as the main menu's template. Main thread only.

#include <string>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/account/inventory_events.h"
#include "game/shell/base_menu.h"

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

// The template path of the main menu: "Templates/Menu/Main".
std::string MainMenuTemplatePath();
// Registers the placeholder's layout (a full-screen rect with the app's name and the balance) there,
// replacing what was registered before.
void RegisterPlaceholderMainMenu();

}  // namespace tovak::game
