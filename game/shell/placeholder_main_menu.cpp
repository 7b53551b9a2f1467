/*
 * Shows two lines of text, the app's name and the gem balance, and rewrites both on each inventory
 * event while the menu is up. The subscription lasts from just before a show until after the hide,
 * and the refresh at each show catches up on what changed in between.
 */
#include "game/shell/placeholder_main_menu.h"

#include "engine/core/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/rect_transform.h"
#include "game/account/account_view_model.h"
#include "game/foundation/text/string_utils.h"
#include "game/shell/game_configs.h"

namespace tovak::game {
namespace {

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

}  // namespace

void PlaceholderMainMenu::OnBeforeShow(const MenuParameter& param) {
  BaseMainMenuWithoutType::OnBeforeShow(param);
  // Subscribed before the first refresh, and assigned to the member that OnAfterHide resets, so a
  // hidden menu does no work on inventory changes.
  inventory_subscription_ = Subscribe<InventoryUpdateEvent>(&PlaceholderMainMenu::OnInventoryUpdate);
  Refresh();
}

void PlaceholderMainMenu::OnAfterHide() {
  inventory_subscription_.Reset();
  BaseMainMenuWithoutType::OnAfterHide();
}

void PlaceholderMainMenu::OnInventoryUpdate(const InventoryUpdateEvent&) { Refresh(); }

void PlaceholderMainMenu::Refresh() {
  // Without configs the title is empty, and without an account the balance reads as zero, so the
  // menu can be shown before either is available.
  if (titleText) titleText->text = Configs() ? ToString(Configs()->TovakApp()) : std::string();
  if (balanceText) balanceText->text = StringUtils::ToDotNumber(Account() ? Account()->SoftCurrencyBalance() : int64_t{0});
}

std::string MainMenuTemplatePath() { return "Templates/Menu/" + std::string(MenuTypeName(MenuType::Main)); }

void RegisterPlaceholderMainMenu() {
  engine::Resources::RegisterPrefab(
      MainMenuTemplatePath(), engine::Prefab<PlaceholderMainMenu>::Make("Main", [](engine::GameObject* parent) {
        engine::GameObject* root = engine::GameObject::Create("Main", parent);
        auto* rect = root->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        auto* menu = root->AddComponent<PlaceholderMainMenu>();
        menu->isRoot = true;
        menu->titleText = AddLine(root, "AppName", 0.6f, 64);
        menu->balanceText = AddLine(root, "Balance", 0.45f, 48);
        return menu;
      }));
}

}  // namespace tovak::game
