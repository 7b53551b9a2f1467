#pragma once
// The layouts of the shell's small menus (the info box, the loading, rating and boot screens),
// registered as prefabs under "Templates/Menu/<menu type name>", where the menu service loads a menu's
// template on its first navigation.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/resources/resources.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/game_module.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shell/widgets/localized_text_binding.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

class BaseMenu;

// Registers the four layouts (a later registration at a path replaces an earlier one). Once per run,
// before the first navigation; main thread.
void RegisterShellMenuLayouts();

// A new element of `size` under `parent` whose centre sits at `position` from the parent's centre; for
// layouts.
engine::RectTransform* CenteredElement(engine::GameObject* parent, std::string name, engine::Vector2 size,
                                       engine::Vector2 position = {});

// Layout pieces: a full-screen root with a dimmed backdrop and a centred panel (returns the panel), a
// tinted picture, a text showing `entry` (bound later when empty), a labelled button and a click listener
// kept on the button's object.
engine::GameObject* PopupScreen(engine::GameObject* root, engine::Vector2 panelSize);
engine::Image* Picture(engine::GameObject* parent, std::string name, engine::Vector2 size, engine::Vector2 position,
                       engine::Color color);
LocalizedTextBinding* Label(engine::GameObject* parent, std::string name, std::string_view entry, engine::Vector2 size,
                            engine::Vector2 position, float fontSize);
// A centred text that shows `text` as it is, or that code writes later (no string-table entry).
engine::Text* PlainText(engine::GameObject* parent, std::string name, engine::Vector2 size, engine::Vector2 position,
                        float fontSize, std::string text = {});
struct LabelledButton {
  engine::Button* button;
  LocalizedTextBinding* label;
};
LabelledButton TextButton(engine::GameObject* parent, std::string name, std::string_view entry, engine::Vector2 position);
void OnClick(engine::Button* button, std::function<void()> action);
// The "CloseButton" at height `y` of `panel`: back to the menu before `menu`.
void CloseButton(engine::GameObject* panel, BaseMenu* menu, float y);

// `build` as the layout of `type`, for a game module's list. The menu is built hidden: its components
// start when it is first shown, not when its template loads.
template <class T>
GameMenuLayout MenuLayoutOf(MenuType type, T* (*build)(engine::GameObject*)) {
  auto hidden = [build](engine::GameObject* parent) {
    T* menu = build(parent);
    menu->gameObject()->SetActive(false);
    return menu;
  };
  return GameMenuLayout{type, engine::Prefab<T>::Make(std::string(MenuTypeName(type)), hidden)};
}

// Registers the layout as the template of its menu type, in place of what was there. Main thread.
void RegisterMenuLayout(const GameMenuLayout& layout);

// Registers `build` as the layout of `type` (MenuLayoutOf). Main thread.
template <class T>
void RegisterMenuLayout(MenuType type, T* (*build)(engine::GameObject*)) {
  RegisterMenuLayout(MenuLayoutOf<T>(type, build));
}

}  // namespace tovak::game
