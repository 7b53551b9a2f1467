#pragma once
// The interfaces through which lower layers reach services that higher layers provide: the menu
// service, the sound and haptics feedback and the tutorial service. Their implementations register
// themselves in the ServiceManager.

#include <optional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/menu_parameter.h"

namespace tovak::game {

class BaseMenu;

// The menu service: finds or loads the menu of a type, shows it, keeps the shown menus on a stack and
// carries navigations out one at a time. Implemented by the shell's menu manager. Main thread only.
class IMenuService {
 public:
  virtual ~IMenuService() = default;
  // The type of the menu on top of the stack; None, with a warning, while the stack is empty.
  virtual MenuType CurrentMenu() const = 0;
  // Applies the canvas scaling and navigates to the initial menu; ends when that navigation has.
  virtual engine::Task<void> InitializeAsync(engine::CancellationToken cancellationToken) = 0;
  virtual bool IsNavigating() const = 0;
  // Starts a navigation without awaiting it; one asked while another runs is queued.
  virtual void NavigateMenu(MenuType menuType, MenuParameter param = {}, bool closeCurrentMenu = false) = 0;
  // Starts a return to the previous menu; ignored while a navigation runs.
  virtual void ReturnToPreviousMenu() = 0;
  // Hides every stacked menu whose type is not excepted, then navigates to `menuToNavigate` when given.
  virtual void CloseAllMenus(std::optional<MenuType> menuToNavigate, std::vector<MenuType> exceptionMenus) = 0;
  // The cached menu of that type (never loads); nullptr when none.
  virtual BaseMenu* GetMenu(MenuType menuType) const = 0;
};

class IFeedbackProvider {
 public:
  virtual ~IFeedbackProvider() = default;
};

class ITutorialService {
 public:
  virtual ~ITutorialService() = default;
};

}  // namespace tovak::game
