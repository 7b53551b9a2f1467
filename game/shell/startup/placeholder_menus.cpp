/*
 * Builds the placeholder main menu in code: a prefab whose builder makes a stretched root, adds
 * the menu component and hands it two centred text lines, registered as the layout for the main
 * menu type. Before the menu shows, it subscribes to inventory updates and fills both texts from
 * the app configs and the account. Each later update fills them again, until hiding ends the
 * subscription.
 */
#include "game/shell/startup/placeholder_menus.h"

#include <string>

#include "engine/core/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/rect_transform.h"
#include "game/account/account_view_model.h"
#include "game/foundation/text/string_utils.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/startup/shell_scene.h"

namespace tovak::game {
namespace {

// A full-screen root rect of a menu layout.
engine::GameObject* MenuRoot(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* root = engine::GameObject::Create(name, parent);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  return root;
}

// A centred line of text across the parent, at `anchorY` of its height.
engine::Text* AddLine(engine::GameObject* parent, const std::string& name, float anchorY, float fontSize) {
  engine::GameObject* line = engine::GameObject::Create(name, parent);
  auto* rect = line->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0, anchorY});
  rect->SetAnchorMax({1, anchorY});
  rect->SetSizeDelta({0, fontSize * 2});
  auto* text = line->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->alignment = engine::TextAnchor::MiddleCenter;
  return text;
}

std::string AppName(const GameConfigs* configs) { return configs ? ToString(configs->TovakApp()) : std::string(); }

}  // namespace

void PlaceholderMainMenu::OnBeforeShow(const MenuParameter& param) {
  BaseMainMenuWithoutType::OnBeforeShow(param);
  // Hiding resets this, so it is taken anew for each show. No updates arrive while hidden, and the
  // refresh below catches up with what changed meanwhile.
  inventory_subscription_ = Subscribe<InventoryUpdateEvent>(&PlaceholderMainMenu::OnInventoryUpdate);
  Refresh();
}

void PlaceholderMainMenu::OnAfterHide() {
  inventory_subscription_.Reset();
  BaseMainMenuWithoutType::OnAfterHide();
}

void PlaceholderMainMenu::OnInventoryUpdate(const InventoryUpdateEvent&) { Refresh(); }

void PlaceholderMainMenu::Refresh() {
  // Either text may be unset in a layout and is then skipped. Without configs the title is empty,
  // and without an account the balance reads 0.
  if (titleText) titleText->text = AppName(Configs());
  if (balanceText) balanceText->text = StringUtils::ToDotNumber(Account() ? Account()->SoftCurrencyBalance() : int64_t{0});
}

GameMenuLayout PlaceholderMainMenuLayout() {
  return GameMenuLayout{MenuType::Main, engine::Prefab<PlaceholderMainMenu>::Make("Main", [](engine::GameObject* parent) {
                          engine::GameObject* root = MenuRoot("Main", parent);
                          auto* menu = root->AddComponent<PlaceholderMainMenu>();
                          menu->isRoot = true;
                          menu->titleText = AddLine(root, "AppName", 0.6f, 64);
                          menu->balanceText = AddLine(root, "Balance", 0.45f, 48);
                          return menu;
                        })};
}

void RegisterPlaceholderMainMenu() { RegisterMenuLayout(PlaceholderMainMenuLayout()); }

}  // namespace tovak::game
