#pragma once
// LoadingMenu: the loading screen. Shown with a LoadingMenu::Args it returns to the previous menu by
// itself after that many seconds of game time, counted from its activation (before its in-animation);
// shown with anything else it stays until another navigation hides it. Main thread only.

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class LoadingMenu : public BaseMenu {
 public:
  // Two Args made apart are distinct requests (no equality).
  struct Args {
    explicit Args(float closeAutomaticallySecond) : CloseAutomaticallySecond(closeAutomaticallySecond) {}
    float CloseAutomaticallySecond = 0;  // seconds of game time
  };

  MenuType GetMenuType() const override { return MenuType::Loading; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;

 private:
  engine::Task<void> CloseAfter(float seconds, engine::CancellationToken token);
};

}  // namespace tovak::game
