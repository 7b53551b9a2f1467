/*
 * Builds the chest popup's object tree and hands the parts to the menu component, which animates
 * them and switches between the closed and open chest. Both looks exist from the start, so opening
 * the chest creates nothing and only changes the state.
 */
#include "game/meta/luckychest/lucky_chest_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/luckychest/lucky_chest_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

constexpr Color kRay{1, 0.9f, 0.45f, 0.5f};
constexpr Color kClosedChest{0.55f, 0.33f, 0.15f, 1};
constexpr Color kOpenChest{0.95f, 0.75f, 0.25f, 1};

LuckyChestMenu* BuildLuckyChest(GameObject* parent) {
  GameObject* root = GameObject::Create("LuckyChest", parent);
  GameObject* panel = PopupScreen(root, {900, 1400});
  auto* menu = root->AddComponent<LuckyChestMenu>();
  menu->parentMenu = MenuType::Main;

  Label(panel, "Title", "LUCKY_CHEST.TITLE", {820, 120}, {0, 580}, 56);
  menu->ray = Picture(panel, "Ray", {760, 760}, {0, 150}, kRay)->transform();
  engine::RectTransform* container = CenteredElement(panel, "ChestContainer", {420, 360}, {0, 150});
  menu->chestContainer = container;
  // Both pictures are children of the container, so the drop, squash and wobble that the menu
  // applies to it carry whichever one is showing.
  GameObject* closed = Picture(container->gameObject(), "ClosedChest", {420, 360}, {}, kClosedChest)->gameObject();
  GameObject* open = Picture(container->gameObject(), "OpenChest", {420, 360}, {}, kOpenChest)->gameObject();
  // A child of the panel, not of the chest, so the reward grows from scale 0 to 1 without
  // following the chest's lift.
  menu->rewardText = PlainText(panel, "RewardText", {700, 120}, {0, -140}, 72);

  // After the engine button: its press shows the video that opens the chest.
  LabelledButton openButton = TextButton(panel, "OpenButton", "LUCKY_CHEST.OPEN", {0, -330});
  auto* video = openButton.button->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = AdPlaces::lucky_chest_rewarded;
  menu->rewardedButton = video;

  // The click handler holds a Ref and tests it, so a press after the menu is destroyed does
  // nothing.
  const Ref<LuckyChestMenu> self(menu);
  LabelledButton collect = TextButton(panel, "CollectButton", "LUCKY_CHEST.COLLECT", {0, -330});
  OnClick(collect.button, [self] {
    if (self) self->Collect();
  });
  CloseButton(panel, menu, -520);

  using Group = ItemsBy<ChestState, GameObject>;
  // The open and collect buttons share the spot (0, -330); listing them under different states
  // keeps them from overlapping.
  menu->chestStates = StateBy<ChestState, GameObject>(
      {Group(ChestState::Closed, {closed, openButton.button->gameObject()}),
       Group(ChestState::Open, {open, collect.button->gameObject()})});
  menu->chestStates.SetState(ChestState::Closed);
  return menu;
}

}  // namespace

void RegisterLuckyChestLayout() { RegisterMenuLayout<LuckyChestMenu>(MenuType::LuckyChest, BuildLuckyChest); }

}  // namespace tovak::game
