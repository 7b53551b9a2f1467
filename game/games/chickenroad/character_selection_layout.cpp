// The character-selection popup and the game screen's character button.

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "game/games/chickenroad/chicken_road_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 kItem{230, 230};
constexpr Color kItemFace{0.2f, 0.34f, 0.24f, 1};
constexpr Color kItemSelected{0.98f, 0.78f, 0.2f, 1};

// Each item is a face that carries the button, with two state pictures and the icon as its
// children. The item component sits on the face's own object, so scaling the item scales all of
// these together.
engine::Prefab<ChickenRoadCharacterSelectionItem> ItemTemplate() {
  return engine::Prefab<ChickenRoadCharacterSelectionItem>::Make("Character", [](GameObject* parent) {
    engine::Image* face = Picture(parent, "Character", kItem, {}, kItemFace);
    engine::ShowPicture(face, "button");
    GameObject* object = face->gameObject();
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = face;
    engine::Image* selected = Picture(object, "Selected", kItem, {}, kItemSelected);
    engine::ShowPicture(selected, "button");
    // The face alone takes raycasts; the pictures laid over it are switched off as targets so that
    // they do not catch the tap meant for the button.
    selected->raycastTarget = false;
    // At 214 by 214 this is 16 units smaller each way than the selected picture, and it has the
    // same colour as the face under it, so an unselected item looks plain.
    engine::Image* unselected = Picture(object, "Unselected", {kItem.x - 16, kItem.y - 16}, {}, kItemFace);
    engine::ShowPicture(unselected, "button");
    unselected->raycastTarget = false;
    auto* item = object->AddComponent<ChickenRoadCharacterSelectionItem>();
    item->button = button;
    // The icon is added after both state pictures so that it is drawn over whichever of them is
    // active.
    item->iconImage = Picture(object, "Icon", {170, 170}, {}, Color::white());
    item->iconImage->raycastTarget = false;
    using State = ChickenRoadCharacterSelectionItem::SelectionState;
    // SetSelected switches between these two objects through the state. The item starts
    // unselected, which agrees with a menu whose pending index is still -1.
    item->state = StateBy<State, GameObject>({{State::Selected, {selected->gameObject()}}, {State::Unselected, {unselected->gameObject()}}},
                                             State::Unselected);
    item->state.SetState(State::Unselected);
    return item;
  });
}

}  // namespace

ChickenRoadCharacterSelectionMenu* BuildCharacterSelectionMenu(GameObject* parent) {
  GameObject* root = GameObject::Create(std::string(MenuTypeName(MenuType::CharacterSelection)), parent);
  GameObject* panel = PopupScreen(root, {960, 900});
  auto* menu = root->AddComponent<ChickenRoadCharacterSelectionMenu>();
  menu->parentMenu = MenuType::Main;
  Label(panel, "Title", "CHICKEN_ROAD.CHARACTER_SELECTION_TITLE", {860, 120}, {0, 320}, 60);

  engine::RectTransform* row = CenteredElement(panel, "Characters", {900, 260}, {0, 60});
  // The group neither sizes nor stretches its children, so items keep their 230 by 230 and sit
  // centred together. Three items need 3 * 230 + 2 * 40 = 770 of the 900 units; a fourth would
  // bring that to 1040.
  auto* layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetSpacing(40);
  layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  // BuildItems empties this row on each showing, so it must hold nothing but items. The title, the
  // buttons and the hand are therefore children of the panel.
  menu->itemsParent = row;
  menu->itemTemplate = ItemTemplate();

  LabelledButton confirm = TextButton(panel, kChickenRoadConfirmCharacterButtonName, "CHICKEN_ROAD.CHARACTER_SELECTION_CONFIRM", {0, -200});
  menu->confirmButton = confirm.button;
  engine::Ref<ChickenRoadCharacterSelectionMenu> self(menu);
  OnClick(confirm.button, [self] {
    if (self) self->OnConfirmClicked();
  });
  CloseButton(panel, menu, -360);

  // The hand is added last so that it is drawn above the items it points at. It takes no raycasts,
  // as it would otherwise cover the item the player wants to tap, and it stays hidden until
  // OnAfterShow finds that no choice is stored.
  engine::Image* hand = Picture(panel, "Hand", {120, 120}, {}, Color::white());
  engine::ShowPicture(hand, "hand");
  hand->raycastTarget = false;
  hand->gameObject()->SetActive(false);
  menu->handAnimation = hand->transform();
  return menu;
}

CharacterSelectionButton* BuildCharacterSelectionButton(GameObject* parent, Vector2 position, const ChickenRoadBoard& board) {
  engine::Image* face = Picture(parent, kChickenRoadCharacterButtonName, {130, 110}, position, Color{0.98f, 0.78f, 0.2f, 1});
  engine::ShowPicture(face, "button");
  GameObject* object = face->gameObject();
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = face;
  auto* selection = object->AddComponent<CharacterSelectionButton>();
  // Machine and manager come from the board, so the button follows the same round and the same
  // characters as the road it belongs to.
  selection->machine = board.machine;
  selection->characterManager = board.characterManager;
  selection->button = button;
  selection->characterImage = Picture(object, "Icon", {90, 90}, {}, Color::white());
  selection->characterImage->raycastTarget = false;
  // The tooltip is anchored to the button's own face, which is how it points at the button after
  // the popup closes.
  selection->tooltipParent = face->rectTransform();
  engine::Ref<CharacterSelectionButton> self(selection);
  OnClick(button, [self] {
    if (self) self->OnChangeCharacterButtonClick();
  });
  return selection;
}

}  // namespace tovak::game
