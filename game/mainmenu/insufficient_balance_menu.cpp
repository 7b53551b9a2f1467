/*
 * Builds the popup as an object tree in code and supplies the gem count its description shows.
 * Registration binds the builder to the menu type, and the builder hands back a menu component
 * that already holds its text and buttons. The count is read from the configuration on each call
 * and is not stored in the popup.
 */
#include "game/mainmenu/insufficient_balance_menu.h"

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

std::vector<FormatArg> InsufficientBalanceMenu::DescriptionArgs() const {
  const GameConfigs* configs = Configs();
  // A missing configuration and a missing model both lead to the 0 below. The const reference
  // keeps the conditional's temporary result alive until the return.
  const auto& model = configs ? configs->InsufficientBalance() : nullptr;
  return {model ? model->RewardedVideoReward : int64_t{0}};
}

namespace {

InsufficientBalanceMenu* BuildInsufficientBalance(engine::GameObject* parent) {
  engine::GameObject* root = engine::GameObject::Create("InsufficientBalance", parent);
  engine::GameObject* panel = PopupScreen(root, {900, 1000});
  auto* menu = root->AddComponent<InsufficientBalanceMenu>();
  menu->parentMenu = MenuType::Main;
  Label(panel, "Title", "INSUFFICIENT_BALANCE.TITLE", {820, 120}, {0, 380}, 56);
  auto* description = CenteredElement(panel, "Description", {820, 260}, {0, 120})->gameObject()->AddComponent<engine::Text>();
  description->fontSize = 40;
  description->alignment = engine::TextAnchor::MiddleCenter;
  menu->descriptionText = description;
  LabelledButton watch = TextButton(panel, "WatchButton", "MAIN.REWARDED.FREE", {0, -180});
  // After the button: its press runs the video.
  auto* video = watch.button->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = AdPlaces::insufficient_balance;
  menu->rewardedVideoButton = video;
  menu->rejectButton = TextButton(panel, "RejectButton", "COMMON.CLOSE", {0, -380}).button;
  return menu;
}

}  // namespace

void RegisterInsufficientBalanceLayout() {
  RegisterMenuLayout<InsufficientBalanceMenu>(MenuType::InsufficientBalance, BuildInsufficientBalance);
}

}  // namespace tovak::game
