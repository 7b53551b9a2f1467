/*
 * Builds the two popups in code as trees of game objects and registers a builder for each menu
 * type. Both builders start from PopupRoot, which makes the dimmed root with the menu component
 * and a panel, then fill the panel and store the pieces in the menu's public fields, through which
 * the popup's own code reaches them. Sizes and positions are fixed numbers, laid out around the
 * panel's centre.
 */
#include "game/mainmenu/reward_popup_layouts.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::GameObject;
using engine::Vector2;

constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kPanel{0.12f, 0.1f, 0.2f, 1};
constexpr engine::Color kButton{0.95f, 0.7f, 0.15f, 1};

GameObject* Node(GameObject* parent, std::string name, Vector2 size, Vector2 position = {}) {
  return CenteredElement(parent, std::move(name), size, position)->gameObject();
}

// Borrowed pointers to components of one object tree; the two travel together because a menu can
// keep the button and its label in separate fields.
struct TextButton {
  engine::Button* button;
  engine::Text* text;
};

// No label text is given here; the caller or the popup writes it. The 500 x 120 label box leaves
// 10 units free on each side of the 520 x 140 button.
TextButton MakeButton(GameObject* parent, std::string name, Vector2 position) {
  GameObject* object = Node(parent, std::move(name), {520, 140}, position);
  object->AddComponent<engine::Image>()->color = kButton;
  auto* button = object->AddComponent<engine::Button>();
  return {button, PlainText(object, "Text", {500, 120}, {}, 52)};
}

// The dimmed screen and the panel of a popup over the main menu.
template <class T>
T* PopupRoot(GameObject* parent, MenuType type, GameObject** panel) {
  GameObject* root = GameObject::Create(std::string(MenuTypeName(type)), parent);
  auto* rect = root->AddComponent<engine::RectTransform>();
  // Anchors at opposite corners tie the root to its parent's size instead of a fixed one.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  root->AddComponent<engine::Image>()->color = kDim;
  T* menu = root->AddComponent<T>();
  menu->parentMenu = MenuType::Main;
  *panel = Node(root, "Panel", {900, 1200});
  (*panel)->AddComponent<engine::Image>()->color = kPanel;
  return menu;
}

RewardCollect* BuildRewardCollect(GameObject* parent) {
  GameObject* panel = nullptr;
  auto* menu = PopupRoot<RewardCollect>(parent, MenuType::RewardCollect, &panel);
  GameObject* header = Node(panel, "Header", {800, 160}, {0, 480});
  PlainText(header, "Title", {800, 160}, {}, 80, "REWARD");
  menu->headerTransform = header->transform();
  GameObject* reward = Node(panel, "Reward", {800, 240}, {0, 180});
  menu->rewardTransform = reward->transform();
  menu->rewardText = PlainText(reward, "Amount", {800, 240}, {}, 96);
  TextButton ad = MakeButton(panel, "AdCollectButton", {0, -200});
  menu->adCollectButton = ad.button;
  menu->adCollectButtonText = ad.text;
  // The video runs from the ad-collect button's press through the popup, so its component has no button
  // of its own to bind.
  GameObject* video = GameObject::Create("RewardedVideo", ad.button->gameObject());
  auto* videoButton = video->AddComponent<BaseRewardedVideoBtn>();
  // Must be the place the popup listens for; a video result of another place pays nothing.
  videoButton->adPlace = AdPlaces::reward_collect_rewarded;
  menu->rewardedVideoComp = videoButton;
  // The buttons are 140 high and stand 200 apart, at -200 and -400, which leaves a gap of 60
  // between them.
  TextButton collect = MakeButton(panel, "CollectButton", {0, -400});
  menu->collectButton = collect.button;
  menu->collectButtonText = collect.text;
  return menu;
}

FinishMenu* BuildFinishMenu(GameObject* parent) {
  GameObject* panel = nullptr;
  auto* menu = PopupRoot<FinishMenu>(parent, MenuType::Finish, &panel);
  menu->templateParent = Node(panel, "Icon", {400, 400}, {0, 300})->transform();
  menu->descriptionText = PlainText(panel, "Description", {800, 240}, {0, 0}, 48);
  TextButton watch = MakeButton(panel, "WatchButton", {0, -250});
  // Here the video component shares the button's object and so answers its press, unlike in the
  // reward popup, where it sits on a child without a button.
  GameObject* video = watch.button->gameObject();
  auto* videoButton = video->AddComponent<BaseRewardedVideoBtn>();  // after the button: its press runs the video
  videoButton->adPlace = AdPlaces::second_chance_rewarded;
  menu->rewardedVideoButton = videoButton;
  TextButton reject = MakeButton(panel, "RejectButton", {0, -450});
  reject.text->text = "NO THANKS";
  menu->rejectButton = reject.button;
  return menu;
}

}  // namespace

void RegisterRewardPopupLayouts() {
  RegisterMenuLayout<RewardCollect>(MenuType::RewardCollect, BuildRewardCollect);
  RegisterMenuLayout<FinishMenu>(MenuType::Finish, BuildFinishMenu);
}

}  // namespace tovak::game
