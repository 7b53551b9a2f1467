#pragma once
// Small menus for tests of the menu service: one class per menu type, templates registered under
// "Templates/Menu/<MenuType name>", optional in- and out-animations that only take their time, and a
// scene with the service (a canvas object as its menu parent and one canvas scaler).

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/animations/wait_animation_test_util.h"

namespace tovak::game::menu_test {

using testing::WaitAnimation;

// The argument the strict menus ask for.
struct TestArgs {
  int value = 0;
  bool operator==(const TestArgs&) const = default;
};

template <MenuType Type>
class TestMenu final : public BaseMenu {
 public:
  MenuType GetMenuType() const override { return Type; }

  // Shown without TestArgs it throws "param must be Args" once its object is active.
  bool requiresArgs = false;
  int afterHides = 0;

 protected:
  void OnAfterShow(const MenuParameter& param) override {
    if (requiresArgs && !param.Get<TestArgs>()) throw std::invalid_argument("param must be Args");
  }
  void OnAfterHide() override { ++afterHides; }
};

struct MenuLayout {
  bool isRoot = false;
  MenuType parentMenu = MenuType::Main;
  float inSeconds = 0;
  float outSeconds = 0;
  bool requiresArgs = false;
};

inline void AddAnimations(BaseMenu& menu, float inSeconds, float outSeconds) {
  engine::GameObject* object = menu.gameObject();
  if (inSeconds > 0) {
    menu.inAnimation = object->AddComponent<WaitAnimation>();
    menu.inAnimation->duration = inSeconds;
  }
  if (outSeconds > 0) {
    menu.outAnimation = object->AddComponent<WaitAnimation>();
    menu.outAnimation->duration = outSeconds;
  }
}

// Builds a menu of that type as a layout would: under `parent`, configured, `active` as asked.
template <MenuType Type>
TestMenu<Type>* BuildMenu(engine::GameObject* parent, const MenuLayout& layout, bool active) {
  engine::GameObject* object = engine::GameObject::Create(std::string(MenuTypeName(Type)), parent);
  object->SetActive(active);
  auto* menu = object->AddComponent<TestMenu<Type>>();
  menu->isRoot = layout.isRoot;
  menu->parentMenu = layout.parentMenu;
  menu->requiresArgs = layout.requiresArgs;
  AddAnimations(*menu, layout.inSeconds, layout.outSeconds);
  return menu;
}

// Registers the template of that type; its instances start active, as a layout's root does.
template <MenuType Type>
void RegisterMenuTemplate(MenuLayout layout) {
  const std::string name(MenuTypeName(Type));
  engine::Resources::RegisterPrefab(
      std::string(MenuManager::ResourcesMenuPath) + "/" + name,
      engine::Prefab<TestMenu<Type>>::Make(name, [layout](engine::GameObject* parent) {
        return BuildMenu<Type>(parent, layout, true);
      }));
}

template <MenuType Type>
TestMenu<Type>* Cached(const IMenuService& service) {
  return dynamic_cast<TestMenu<Type>*>(service.GetMenu(Type));
}

// The scene of the service: a canvas object (the menu parent) with one scaler. The manager's object is
// configured while inactive, so its creation hook sees the scene data.
struct MenuScene {
  engine::GameObject* canvas = nullptr;
  engine::CanvasScaler* scaler = nullptr;
  MenuManager* manager = nullptr;

  explicit MenuScene(MenuType initialMenu, std::vector<engine::Ref<BaseMenu>> constantMenus = {}) {
    canvas = engine::GameObject::Create("Canvas");
    scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    engine::GameObject* object = engine::GameObject::Create("MenuManager");
    object->SetActive(false);
    manager = object->AddComponent<MenuManager>();
    manager->initialMenu = initialMenu;
    manager->menuParent = canvas->transform();
    manager->canvasScaler = {scaler};
    manager->constantMenus = std::move(constantMenus);
    object->SetActive(true);
  }
};

}  // namespace tovak::game::menu_test
