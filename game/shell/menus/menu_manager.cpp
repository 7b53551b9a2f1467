#include "game/shell/menus/menu_manager.h"

// Index: the façade; creation and destruction; canvas scaling; finding and parenting a menu; navigation;
// hiding what a root replaces; return; closing all.

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/resources/resources.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/service_manager.h"

namespace tovak::game {
namespace {

std::string NameOf(MenuType type) { return std::string(MenuTypeName(type)); }

}  // namespace

std::string MenuManager::TemplatePath(MenuType menuType) {
  return std::string(ResourcesMenuPath) + "/" + NameOf(menuType);
}

// ---- the façade

IMenuService* MenuManager::Service() { return ServiceManager::Get<IMenuService>(); }

void MenuManager::Navigate(MenuType menuType, MenuParameter param, bool closeCurrentMenu) {
  Service()->NavigateMenu(menuType, std::move(param), closeCurrentMenu);
}

void MenuManager::ReturnPreviousMenu() { Service()->ReturnToPreviousMenu(); }

void MenuManager::CloseAllMenusBeforeNavigate(std::optional<MenuType> menuToNavigate,
                                              std::vector<MenuType> exceptionMenus) {
  Service()->CloseAllMenus(menuToNavigate, std::move(exceptionMenus));
}

// ---- creation and destruction

void MenuManager::Awake() {
  TovakBehaviour::Awake();
  ServiceManager::Register<IMenuService>(this);
  for (const engine::Ref<BaseMenu>& menu : constantMenus) {
    if (!menu) continue;
    const MenuType type = menu->GetMenuType();
    if (!cache_.emplace(type, menu).second)
      throw std::invalid_argument("A scene menu of type " + NameOf(type) + " is already registered");
  }
}

void MenuManager::OnDestroy() {
  cts_.Cancel();
  // Another manager may have taken the entry since; its registration stays.
  IMenuService* registered = nullptr;
  if (ServiceManager::TryGet(registered) && registered == static_cast<IMenuService*>(this))
    ServiceManager::Unregister<IMenuService>();
}

engine::Task<void> MenuManager::InitializeAsync(engine::CancellationToken) {
  UpdateCanvasScales();
  auto navigated = NavigateAsync(initialMenu, {}, false);
  co_await navigated;
}

// ---- canvas scaling

void MenuManager::UpdateCanvasScales() {
  const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  if (engine::Mathf::Approximately(ratio, latest_screen_ratio_)) return;
  latest_screen_ratio_ = ratio;
  const float match = ratio >= AspectRatioThreshold ? 1.0f : 0.0f;
  for (const engine::Ref<engine::CanvasScaler>& scaler : canvasScaler)
    if (scaler) scaler->matchWidthOrHeight = match;
}

// ---- finding and parenting a menu

MenuType MenuManager::CurrentMenu() const {
  if (stack_.empty()) {
    engine::Debug::LogWarning("Can not get current menu! There is no active menu.");
    return MenuType::None;
  }
  return stack_.back().type;
}

BaseMenu* MenuManager::GetMenu(MenuType menuType) const {
  auto it = cache_.find(menuType);
  return it == cache_.end() ? nullptr : it->second.get();
}

BaseMenu* MenuManager::GetMenu(MenuType menuType, bool loadIfNotCached) {
  if (BaseMenu* cached = std::as_const(*this).GetMenu(menuType)) return cached;
  if (!loadIfNotCached) return nullptr;
  const std::string path = TemplatePath(menuType);
  const engine::Prefab<BaseMenu> prefab = engine::Resources::LoadPrefab<BaseMenu>(path);
  BaseMenu* menu = prefab ? engine::Instantiate(prefab) : nullptr;
  if (!menu) throw std::runtime_error("Menu template not found under path: " + path);
  if (menu->gameObject()->activeSelf()) menu->gameObject()->SetActive(false);
  cache_[menuType] = menu;
  return menu;
}

void MenuManager::ConfigureParent(BaseMenu& menu) {
  engine::Transform* parent = menuParent.get();
  if (!menu.IsRoot()) {
    if (BaseMenu* parentMenu = std::as_const(*this).GetMenu(menu.ParentMenu())) {
      parent = parentMenu->transform();
    } else {
      engine::Debug::LogError("Parent menu not found for " + NameOf(menu.GetMenuType()));
    }
  }
  menu.transform()->SetParent(parent, false);
  menu.transform()->SetAsLastSibling();
}

engine::Task<bool> MenuManager::HideStacked(const StackedMenu& stacked) {
  if (!stacked.menu) return engine::Task<bool>::FromResult(false);
  return stacked.menu->Hide(false, cts_.Token());
}

// ---- navigation
//
// NOTE: every wait may outlive the component (the scene goes, the service with it); each coroutine holds
// a Ref to it and touches no member once that reads null.

void MenuManager::NavigateMenu(MenuType menuType, MenuParameter param, bool closeCurrentMenu) {
  NavigateAsync(menuType, std::move(param), closeCurrentMenu).ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> MenuManager::NavigateAsync(MenuType menuType, MenuParameter param, bool closeCurrentMenu) {
  const engine::Ref<MenuManager> self(this);
  if (!is_navigating_ && closeCurrentMenu) {
    auto returned = ReturnPreviousMenuAsync();
    co_await returned;
    if (!self) co_return;
  }
  NavigationRequest request{menuType, std::move(param)};
  if (is_navigating_) {
    // The running navigation carries it out; a queued request is never closing.
    if (std::find(navigation_queue_.begin(), navigation_queue_.end(), request) == navigation_queue_.end())
      navigation_queue_.push_back(std::move(request));
    co_return;
  }
  is_navigating_ = true;
  navigation_queue_.push_back(std::move(request));
  try {
    auto carried = CarryOutQueue();
    co_await carried;
  } catch (...) {
    if (self) is_navigating_ = false;
    throw;
  }
  if (self) is_navigating_ = false;
}

engine::Task<void> MenuManager::CarryOutQueue() {
  const engine::Ref<MenuManager> self(this);
  while (!navigation_queue_.empty() && !cts_.IsCancellationRequested()) {
    const MenuType from = CurrentMenu();
    const NavigationRequest request = std::move(navigation_queue_.front());
    navigation_queue_.pop_front();
    const MenuType type = request.type;

    BaseMenu* found = GetMenu(type, true);
    ConfigureParent(*found);
    const engine::Ref<BaseMenu> menu(found);
    const bool wasShowing = menu->IsShowing();
    auto show = menu->Show(request.param, cts_.Token());
    const bool shown = co_await show;
    if (!self || cts_.IsCancellationRequested()) co_return;
    if (!menu) continue;

    if (!shown) {
      // A failed show is no navigation: nothing is pushed or announced. A menu it left on screen is taken
      // down at once (its hide hooks undo what its show hooks began); one that was showing already stays.
      if (!wasShowing && menu->IsShowing()) {
        auto hide = menu->Hide(true, cts_.Token());
        co_await hide;
        if (!self) co_return;
        if (menu && menu->IsShowing()) menu->gameObject()->SetActive(false);
      }
      continue;
    }

    if (menu->IsRoot()) last_root_menu_ = type;
    auto hidden = HidePreviousMenusAsync(menu);
    co_await hidden;
    if (!self) co_return;
    stack_.push_back({type, menu});
    Raise(MenuChangedEvent(from, type));
  }
}

// ---- hiding what a root replaces

engine::Task<void> MenuManager::HidePreviousMenusAsync(engine::Ref<BaseMenu> menu) {
  if (!menu || !menu->IsRoot()) co_return;
  std::vector<engine::Task<bool>> hides;
  const size_t stacked = stack_.size();
  for (size_t i = 0; i < stacked; ++i) {
    const StackedMenu top = stack_.back();
    if (top.menu == menu) {
      // The main menu shown again over the root that hid it: it is stacked once, not hidden.
      stack_.pop_back();
      break;
    }
    if (top.type == MenuType::Main) {
      hides.push_back(HideStacked(top));  // the main menu stays on the stack, hidden
      break;
    }
    stack_.pop_back();
    hides.push_back(HideStacked(top));
  }
  auto all = engine::WhenAll(std::move(hides));
  co_await all;
}

// ---- return

void MenuManager::ReturnToPreviousMenu() { ReturnPreviousMenuAsync().ForgetOwnedBy(OwnedTasks()); }

engine::Task<void> MenuManager::ReturnPreviousMenuAsync() {
  if (is_navigating_ || stack_.size() < 2) co_return;
  const engine::Ref<MenuManager> self(this);
  const StackedMenu current = stack_.back();
  stack_.pop_back();
  if (current.menu && current.menu->IsRoot() && !stack_.empty()) {
    // The menu below is shown, pushed and announced again by a navigation of its own.
    const StackedMenu below = stack_.back();
    stack_.pop_back();
    auto navigated = NavigateAsync(below.type, below.menu ? below.menu->LatestParams() : MenuParameter{}, false);
    co_await navigated;
    if (!self) co_return;
  }
  is_navigating_ = true;
  try {
    auto hidden = HideStacked(current);
    co_await hidden;
    if (!self) co_return;
    Raise(MenuChangedEvent(current.type, last_root_menu_));
    // NOTE: a navigation asked for while the return ran (by a hide hook, or in answer to its
    // MenuChangedEvent) was queued behind it; carried out now, not at some later navigation.
    if (!navigation_queue_.empty()) {
      auto carried = CarryOutQueue();
      co_await carried;
      if (!self) co_return;
    }
  } catch (...) {
    if (self) is_navigating_ = false;
    throw;
  }
  is_navigating_ = false;
}

// ---- closing all

void MenuManager::CloseAllMenus(std::optional<MenuType> menuToNavigate, std::vector<MenuType> exceptionMenus) {
  // A copy: a hide hook may navigate, which changes the stack.
  const std::vector<StackedMenu> stacked = stack_;
  for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
    if (std::find(exceptionMenus.begin(), exceptionMenus.end(), it->type) != exceptionMenus.end()) continue;
    HideStacked(*it).ForgetOwnedBy(OwnedTasks());
  }
  if (menuToNavigate) NavigateAsync(*menuToNavigate, {}, false).ForgetOwnedBy(OwnedTasks());
}

}  // namespace tovak::game
