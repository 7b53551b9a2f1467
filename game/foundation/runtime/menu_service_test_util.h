#pragma once
// A menu service for tests of components below the shell: it records the navigations asked of it and
// reports `current` as the menu on screen; it shows nothing.

#include <optional>
#include <vector>

#include "game/foundation/runtime/services.h"

namespace tovak::game::testing {

class RecordingMenuService final : public IMenuService {
 public:
  struct Navigation {
    MenuType type;
    MenuParameter parameter;
    bool closeCurrentMenu;
  };

  MenuType CurrentMenu() const override { return current; }
  engine::Task<void> InitializeAsync(engine::CancellationToken) override { co_return; }
  bool IsNavigating() const override { return false; }
  void NavigateMenu(MenuType menuType, MenuParameter param, bool closeCurrentMenu) override {
    navigations.push_back({menuType, std::move(param), closeCurrentMenu});
  }
  void ReturnToPreviousMenu() override { ++returns; }
  void CloseAllMenus(std::optional<MenuType>, std::vector<MenuType>) override {}
  BaseMenu* GetMenu(MenuType) const override { return nullptr; }

  MenuType current = MenuType::Main;
  std::vector<Navigation> navigations;
  int returns = 0;
};

}  // namespace tovak::game::testing
