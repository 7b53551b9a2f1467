#pragma once
// StoreMenu: the store's gem packs (its layout's store item loader fills the list). It hides its restore
// button each time it opens and reports the opening; leaving it tops the balance up to the game's minimum
// for play when the player has less, so the store never leaves a player unable to play.
// Main thread only.

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class StoreMenu : public BaseMenu {
 public:
  // ---- layout data
  engine::Ref<engine::Button> restoreBtn;

  MenuType GetMenuType() const override { return MenuType::Store; }

  // Asks the store facade to restore purchases.
  void OnRestoreBtnClicked();

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  void TopUpBalanceForPlay();
};

}  // namespace tovak::game
