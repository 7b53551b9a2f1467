#pragma once
// MenuManager: the scene's menu service. It finds a menu in its cache or loads it from its template
// ("Templates/Menu/<MenuType name>"), parents it on the canvas, shows it, keeps the shown menus on a
// stack, hides what a root menu replaces and returns to the previous menu. Navigations run one at a time:
// one asked while another runs is queued (an equal request already waiting is dropped) and carried out
// by the running one, in order. Every change is announced with MenuChangedEvent. A show that reports
// false is no change: nothing is pushed or announced, and a menu that show put on screen is hidden again.
//
// The component registers itself as the IMenuService when it is created and unregisters when it is
// destroyed; everything else reaches it through the static façade. Main thread only.

#include <deque>
#include <string>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/menu_parameter.h"
#include "game/foundation/runtime/services.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class MenuManager final : public TovakBehaviour, public IMenuService {
 public:
  // The resource folder of the menu templates.
  static constexpr std::string_view ResourcesMenuPath = "Templates/Menu";
  // Where the template of a menu type is registered: "Templates/Menu/<menu type name>".
  static std::string TemplatePath(MenuType menuType);
  // 9:16; a screen at least this wide for its height matches the canvas to its height.
  static constexpr float AspectRatioThreshold = 0.5625f;

  // ---- scene data
  MenuType initialMenu = MenuType::None;
  engine::Ref<engine::Transform> menuParent;  // root menus, and the fallback parent
  std::vector<engine::Ref<engine::CanvasScaler>> canvasScaler;
  std::vector<engine::Ref<BaseMenu>> constantMenus;  // placed in the scene: cached when created, never loaded

  // ---- the static façade; each throws "Service of type ... not resolved." while no service is registered
  static IMenuService* Service();
  static void Navigate(MenuType menuType, MenuParameter param = {}, bool closeCurrentMenu = false);
  static void ReturnPreviousMenu();
  static void CloseAllMenusBeforeNavigate(std::optional<MenuType> menuToNavigate = std::nullopt,
                                          std::vector<MenuType> exceptionMenus = {});

  // ---- IMenuService
  MenuType CurrentMenu() const override;
  // Not cancellable: the token is not used.
  engine::Task<void> InitializeAsync(engine::CancellationToken cancellationToken) override;
  bool IsNavigating() const override { return is_navigating_; }
  void NavigateMenu(MenuType menuType, MenuParameter param = {}, bool closeCurrentMenu = false) override;
  void ReturnToPreviousMenu() override;
  void CloseAllMenus(std::optional<MenuType> menuToNavigate, std::vector<MenuType> exceptionMenus) override;
  BaseMenu* GetMenu(MenuType menuType) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // A stacked menu keeps its type, so the stack can be read after a menu has gone with its scene.
  struct StackedMenu {
    MenuType type = MenuType::None;
    engine::Ref<BaseMenu> menu;
  };
  struct NavigationRequest {
    MenuType type = MenuType::None;
    MenuParameter param;
    // Same type and an equal parameter.
    friend bool operator==(const NavigationRequest& a, const NavigationRequest& b) {
      return a.type == b.type && a.param == b.param;
    }
  };

  void UpdateCanvasScales();
  // The cached menu, else (when asked) one built from its template; std::runtime_error when no
  // template is registered.
  BaseMenu* GetMenu(MenuType menuType, bool loadIfNotCached);
  void ConfigureParent(BaseMenu& menu);
  engine::Task<bool> HideStacked(const StackedMenu& stacked);

  engine::Task<void> NavigateAsync(MenuType menuType, MenuParameter param, bool closeCurrentMenu);
  // The queue's loop of a navigation; `is_navigating_` is set around it by the caller.
  engine::Task<void> CarryOutQueue();
  engine::Task<void> HidePreviousMenusAsync(engine::Ref<BaseMenu> menu);
  engine::Task<void> ReturnPreviousMenuAsync();

  std::unordered_map<MenuType, engine::Ref<BaseMenu>> cache_;
  std::vector<StackedMenu> stack_;  // the back is the current menu
  engine::CancellationTokenSource cts_;
  float latest_screen_ratio_ = 0;
  bool is_navigating_ = false;
  MenuType last_root_menu_ = MenuType::None;
  std::deque<NavigationRequest> navigation_queue_;
};

}  // namespace tovak::game
