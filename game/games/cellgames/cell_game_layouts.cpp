/*
 * Builds the Mines, Thimbles and Classic Tower screens as object trees in code. Shared helpers
 * make the top bar, multiplier strip, board and control panel, and the three builders at the end
 * combine them and hand the pieces to one another. Cells and strip items are not placed here: they
 * are prefabs whose factory function builds one instance under the parent it receives, and the
 * machine and the strip controller hold them. What a player sees change is mostly switched through
 * state tables that map a state to its objects. A builder needs its references set before it
 * activates the root, which it does last.
 */
#include "game/games/cellgames/cell_game_layouts.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/games/cellgames/cell_game_tutorials.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop{0.16f, 0.2f, 0.36f, 1};
// Besides the bars, this colours the tab on each strip item and the keys button in Mines, so a
// change reaches all of them.
constexpr Color kBar{0.12f, 0.12f, 0.24f, 1};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
// Also the face of the disabled payout button, not just of the board and risk options.
constexpr Color kOptionFace{0.24f, 0.26f, 0.44f, 1};
constexpr Color kOptionSelected{0.45f, 0.85f, 0.45f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kPayoutFace{0.98f, 0.55f, 0.15f, 1};
constexpr Color kTileFace{0.35f, 0.45f, 0.85f, 1};
constexpr Color kRevealedFace{0.14f, 0.16f, 0.3f, 1};
// The height is used twice, for an option and for its row. ControlPanel places the two rows at y
// 54 and -54, 108 apart, which leaves 12 between them at a height of 96; a taller option needs
// those offsets changed too.
constexpr Vector2 kOptionSize{200, 96};

// Makes a tinted image of the given size and position, then gives it the named picture. The image
// is returned so that callers can hang a button, a label or child icons on its object.
engine::Image* Shown(GameObject* parent, std::string name, Vector2 size, Vector2 at, Color tint, std::string_view picture) {
  engine::Image* image = Picture(parent, std::move(name), size, at, tint);
  engine::ShowPicture(image, picture);
  return image;
}

// The image made here is both the visible face and the button's target graphic. The "Label" text
// is created even for an empty caption, and ControlPanel relies on that when it looks up the
// payout texts. An empty action attaches no click handler, which leaves the button for other code
// to wire or to stay inert.
engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 size, Vector2 at, Color face, std::string caption,
                           std::function<void()> action = {}, float fontSize = 44) {
  engine::Image* image = Shown(parent, std::move(name), size, at, face, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {}, fontSize, std::move(caption));
  if (action) OnClick(button, std::move(action));
  return button;
}

// The look of the board and risk options.
screen_layout::OptionRowLook RowLook() {
  screen_layout::OptionLook option;
  option.size = kOptionSize;
  option.face = kOptionFace;
  option.selected = kOptionSelected;
  option.nameSize = {190, 80};
  option.namePosition = {0, 6};
  option.nameFontSize = 32;
  option.unlockPosition = {80, 25};
  // The badge and the padlock share one spot in the lower left corner. With a 200 by 96 option,
  // whose corner is at (-100, -48), the 30 by 30 padlock spans x -89 to -59 and y -45 to -15, so
  // it stays inside the face.
  option.badgePosition = {-74, -30};
  option.padlockSize = {30, 30};
  option.padlockPosition = {-74, -30};
  return {.height = kOptionSize.y, .spacing = 12, .option = option};
}

template <class TSelector, class TItem>
TSelector* OptionRow(GameObject* parent, std::string name, float y, AdPlaces place) {
  // Both selectors get the same width and look and differ in type, height on the panel and ad
  // place. Four options with their gaps take 4 * 200 + 3 * 12 = 836 of the 1040; a fifth would
  // bring it to 1048.
  return screen_layout::OptionRow<TSelector, TItem>(parent, std::move(name), {0, y}, 1040, place, RowLook());
}

// The screen's root: stretched, with the backdrop picture.
template <class TMenu>
TMenu* Root(GameObject* parent) {
  // The menu component sits on the root object itself, so the builders can reach the whole screen
  // through menu->gameObject().
  auto* menu = screen_layout::ScreenRoot(parent, kBackdrop)->AddComponent<TMenu>();
  menu->isRoot = true;
  return menu;
}

// The balance between the store and settings buttons.
GameObject* TopBar(GameObject* root, BaseMainMenuCore* menu) {
  GameObject* bar = Shown(root, "TopBar", {1080, 150}, {0, 885}, kBar, "bar")->gameObject();
  // The builders fetch this group from the returned object and store it in
  // blockedPanelsWhilePlaying; without it that list would hold no usable entry.
  bar->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(bar, "Balance", {420, 100}, {0, 0})->gameObject()->AddComponent<GemDisplay>();
  Shown(balance->gameObject(), "Gem", {72, 72}, {-170, 0}, Color::white(), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {420, 100}, {20, 0}, 56);
  // The handler keeps a plain pointer to the menu. The button lives below the menu's own object,
  // so it belongs to the same screen as the menu it calls.
  engine::Button* store = FaceButton(bar, "Store Button", {120, 100}, {-450, 0}, kButtonFace, "", [menu] { menu->OnStoreBtnClicked(); });
  Shown(store->gameObject(), "Icon", {64, 64}, {}, Color::white(), "icon-store");
  engine::Button* settings = FaceButton(bar, "Settings Button", {120, 100}, {450, 0}, kButtonFace, "",
                                        [] { MenuManager::Navigate(MenuType::Settings); });
  Shown(settings->gameObject(), "Icon", {64, 64}, {}, Color::white(), "icon-settings");
  return bar;
}

// The multiplier strip: one box per gem count with a multiplier.
HitController* HitStrip(GameObject* root, float y) {
  GameObject* area = Shown(root, "HitStrip", {1040, 120}, {0, y}, kBar, "panel")->gameObject();
  auto* scroll = area->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  scroll->viewport = area->GetComponent<engine::RectTransform>();
  auto* content = CenteredElement(area, "Items", {1040, 110}, {});
  // The content is re-anchored to the left edge at mid height, so the strip begins at its first
  // item. Pivot and anchors come before size and position because both are measured against them:
  // with the two anchors on one point, the size delta is the actual size.
  content->SetPivot({0, 0.5f});
  content->SetAnchorMin({0, 0.5f});
  content->SetAnchorMax({0, 0.5f});
  // An item is 150 wide with a gap of 10, so 25 items take 25 * 160 - 10 = 3990 of these 4000
  // units. Raise the width if a strip may need more.
  content->SetSizeDelta({4000, 110});
  content->SetAnchoredPosition({10, 0});
  auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(10);
  row->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  // The layout group only places the items. Their own 150 by 100 size is kept because it neither
  // controls nor expands the children.
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  scroll->content = content;
  auto* strip = area->AddComponent<HitController>();
  strip->hitItemContainer = content;
  strip->hitItemScrollRect = scroll;
  // The factory builds one strip item for whichever parent it is given. Box and arrow start in the
  // item's own inactive colour, so a new item already looks unlit.
  strip->hitItem = engine::Prefab<HitItem>::Make("HitItem", [](GameObject* parent) {
    GameObject* object = GameObject::Create("HitItem", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({150, 100});
    auto* item = object->AddComponent<HitItem>();
    item->background = Shown(object, "Box", {150, 100}, {}, item->notActiveColor, "button");
    // The gem count sits on a dark tab: it takes the box's colour as the item lights up.
    Shown(object, "Tab", {136, 34}, {0, 26}, kBar, "button");
    item->hitCountText = PlainText(object, "Hits", {150, 40}, {0, 24}, 26);
    item->multiplierText = PlainText(object, "Multiplier", {150, 50}, {0, -18}, 38);
    // The arrow is centred 82 from the middle of the box, whose edge is at 75. It therefore covers
    // the gap of 10 and slightly overlaps the boxes on both sides.
    item->arrow = Shown(object, "Arrow", {20, 20}, {82, 0}, item->notActiveColor, "chip");
    return item;
  });
  return strip;
}

// The control panel: options, bets, the play button that a running round turns into the payout button,
// and the board's gem and mine counts.
template <class TMenu>
MineGameControlGroup* ControlPanel(GameObject* root, TMenu* menu, SelectionRelationship relationship, bool withBoardInfo) {
  // Returns the panel without its multiplier strip: each builder assigns hitController and adds
  // the panel to the menu's controlGroups itself. The menu type is a template parameter because
  // the play and payout handlers call straight into the concrete menu.
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 420}, {0, -740})->gameObject();
  auto* panel = object->AddComponent<MineGameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 220}, {0, 110})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->relationship = relationship;
  selection->boardSelector = OptionRow<screen_layout::NamedBoardSelector, BoardSelectionItem>(options, "BoardSelector", 54, AdPlaces::board_selection_rewarded);
  selection->riskSelector = OptionRow<screen_layout::NamedRiskSelector, RiskFactorSelectionItem>(options, "RiskSelector", -54, AdPlaces::risk_factor_selection_rewarded);
  panel->selectionController = selection;

  GameObject* betArea = CenteredElement(object, "BetArea", {560, 120}, {-240, -110})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  // No click action is given to the two bet buttons here; they are passed to the panel together
  // with the paging controller on the same area.
  panel->prevBetButton = FaceButton(betArea, kCellGameBetMinusName, {110, 110}, {-220, 0}, kButtonFace, "-");
  panel->nextBetButton = FaceButton(betArea, kCellGameBetPlusName, {110, 110}, {220, 0}, kButtonFace, "+");
  panel->betText = PlainText(betArea, "BetText", {320, 110}, {0, 0}, 52);

  // Play, payout and the waiting button occupy exactly the same rectangle. Their size and position
  // must stay equal, as payoutState swaps one for another in place.
  engine::Button* play = FaceButton(object, kCellGamePlayButtonName, {400, 130}, {300, -110}, kPlayFace, "PLAY",
                                    [menu] { menu->OnPlayButtonClick(false); });
  engine::Button* payout = FaceButton(object, kCellGamePayoutButtonName, {400, 130}, {300, -110}, kPayoutFace, "",
                                      [menu] { menu->OnPayoutButtonClick(); }, 36);
  panel->payoutButton = payout;
  // Finds the label that FaceButton created. The amount is written to this text and to the one on
  // the waiting button, so both buttons need a label even though their captions start empty.
  panel->payoutAmountText = payout->GetComponentInChildren<engine::Text>(true);
  engine::Button* waiting = FaceButton(object, "Payout Waiting", {400, 130}, {300, -110}, kOptionFace, "", {}, 36);
  // This button only displays an amount while a payout cannot be taken: it is not interactable and
  // has no click handler.
  waiting->interactable = false;
  panel->payoutAmountTextDisabled = waiting->GetComponentInChildren<engine::Text>(true);
  using State = MineGameControlGroup::PayoutState;
  panel->payoutState = StateBy<State, GameObject>({{State::NotPlaying, {play->gameObject()}},
                                                   {State::Ready, {payout->gameObject()}},
                                                   {State::Awaiting, {waiting->gameObject()}}});
  // Applies the starting state, so the play button shows and the two that share its place do not.
  panel->payoutState.SetState(State::NotPlaying);
  // The loading dots span y -45 to -15 on the panel, directly above the play button, whose top
  // edge is at -110 + 65 = -45.
  panel->playLoading = PlainText(object, "PlayLoading", {400, 30}, {300, -30}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);

  // Without board info the panel's gem and mine count texts are left unassigned. The line is
  // centred 280 above the panel's middle, beyond its half height of 210; in Mines that is y -460
  // on the screen, between the board's bottom at -360 and the panel's top at -530.
  if (withBoardInfo) {
    GameObject* info = CenteredElement(object, "BoardInfo", {1040, 50}, {0, 280})->gameObject();
    Shown(info, "GemIcon", {44, 44}, {-120, 0}, Color::white(), "gem");
    panel->gemCountText = PlainText(info, "GemCount", {120, 50}, {-50, 0}, 40);
    Shown(info, "BombIcon", {44, 44}, {60, 0}, Color::white(), "bomb");
    panel->mineCountText = PlainText(info, "MineCount", {120, 50}, {130, 0}, 40);
  }
  // The play and payout buttons are left out of this list on purpose of use: the payout button
  // must stay pressable during a round. The selectors are looked up by their canvas groups, so
  // their objects must carry one.
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(),
                              selection->riskSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

// A square cell: a covered tile, a revealed face with its gem or bomb, a preview of its result and a
// dimmed look for a cell out of play.
engine::Prefab<Cell> TileCell(bool withInactiveLook) {
  // Builds a cell as full-size layers under Root, one layer per visual state, with result icons
  // inside the layers. State and result are switched independently, and what is seen is the
  // combination of the two.
  return engine::Prefab<Cell>::Make("Cell", [withInactiveLook](GameObject* parent) {
    GameObject* object = GameObject::Create("Cell", parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({100, 100});
    // A fully transparent image on the cell's own object is the button's target graphic. It stays
    // in place while the state layers below are switched on and off.
    auto* hit = object->AddComponent<engine::Image>();
    hit->color = Color{1, 1, 1, 0};
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = hit;
    auto* cell = object->AddComponent<Cell>();
    cell->button = button;
    auto* animator = object->AddComponent<MineCellAnimator>();
    cell->cellAnimator = animator;
    // Makes a child that fills its owner, so the layers follow whatever size the cell is given.
    // The icons inside have fixed sizes and do not.
    auto stretched = [](GameObject* owner, std::string name) {
      GameObject* child = GameObject::Create(std::move(name), owner);
      RectTransformUtils::Stretch(child->AddComponent<engine::RectTransform>());
      return child;
    };
    // Root lies between the cell's own rect, which the board's grid positions, and the layers. The
    // animator receives it as rootRect and can move the contents without touching the rect the
    // grid controls.
    GameObject* root = stretched(object, "Root");
    animator->rootRect = root->GetComponent<engine::RectTransform>();
    GameObject* hidden = stretched(root, "Hidden");
    engine::ShowPicture(hidden->AddComponent<engine::Image>(), "tile");
    hidden->GetComponent<engine::Image>()->color = kTileFace;
    animator->hiddenRoot = hidden->GetComponent<engine::RectTransform>();
    // The cover's shaded bottom edge, which drops as the cell opens.
    GameObject* edge = GameObject::Create("Edge", hidden);
    auto* edgeRect = edge->AddComponent<engine::RectTransform>();
    // The edge is pinned to the cover's bottom across its full width and is 10 high, from offset 0
    // to 10. The animator remembers the lower offset as laid out here; with that offset at
    // kOverlayDropBottom, -11, the strip is 10 + 11 = 21 high.
    edgeRect->SetAnchorMin({0, 0});
    edgeRect->SetAnchorMax({1, 0});
    edgeRect->SetOffsetMin({0, 0});
    edgeRect->SetOffsetMax({0, 10});
    edge->AddComponent<engine::Image>()->color = Color{0, 0, 0, 0.25f};
    animator->hiddenOverlay = edgeRect;
    // The explosion hangs on the cell and not on Root, so movement of Root does not carry it
    // along.
    animator->explosion = GameObject::Create("Explosion", object)->AddComponent<engine::Animator>();
    GameObject* revealed = stretched(root, "Revealed");
    auto* face = revealed->AddComponent<engine::Image>();
    engine::ShowPicture(face, "tile");
    face->color = kRevealedFace;
    animator->revealedRoot = revealed->GetComponent<engine::RectTransform>();
    animator->revealedIcon = stretched(revealed, "Icon")->GetComponent<engine::RectTransform>();
    GameObject* gem = Shown(animator->revealedIcon->gameObject(), "Gem", {70, 70}, {}, Color::white(), "gem")->gameObject();
    GameObject* bomb = Shown(animator->revealedIcon->gameObject(), "Bomb", {74, 74}, {}, Color::white(), "bomb")->gameObject();
    // A shielded bomb is the ordinary bomb picture with a green, partly transparent tint. It has
    // an icon on the revealed layer only.
    GameObject* shield = Shown(animator->revealedIcon->gameObject(), "Shielded", {74, 74}, {}, Color{0.6f, 1, 0.6f, 0.8f}, "bomb")->gameObject();
    animator->gemIcon = gem->GetComponent<engine::RectTransform>();
    animator->bombIcon = bomb->GetComponent<engine::RectTransform>();
    GameObject* preview = stretched(root, "Preview");
    engine::ShowPicture(preview->AddComponent<engine::Image>(), "tile");
    preview->GetComponent<engine::Image>()->color = Color{0.3f, 0.36f, 0.6f, 1};
    GameObject* previewGem = Shown(preview, "Gem", {56, 56}, {}, Color{1, 1, 1, 0.6f}, "gem")->gameObject();
    GameObject* previewBomb = Shown(preview, "Bomb", {60, 60}, {}, Color{1, 1, 1, 0.7f}, "bomb")->gameObject();
    // The table is collected in a vector first because the Inactive layer is optional and must be
    // added before the StateBy is built from it.
    std::vector<ItemsBy<Cell::State, GameObject>> states = {{Cell::State::Preview, {preview}},
                                                            {Cell::State::Hidden, {hidden}},
                                                            {Cell::State::Revealed, {revealed}}};
    if (withInactiveLook) {
      GameObject* inactive = stretched(root, "Inactive");
      engine::ShowPicture(inactive->AddComponent<engine::Image>(), "tile");
      inactive->GetComponent<engine::Image>()->color = Color{0.25f, 0.27f, 0.4f, 1};
      states.push_back({Cell::State::Inactive, {inactive}});
    }
    cell->cellState = StateBy<Cell::State, GameObject>(std::move(states), Cell::State::Hidden);
    // Gem and Bomb each list two icons, one on the revealed layer and one on the preview layer. A
    // bomb result switches on both, but with the cell in Revealed the preview layer is off, so
    // just the large icon is seen. None has no entry and therefore shows no icon.
    cell->resultState = StateBy<Cell::Result, GameObject>({{Cell::Result::Gem, {gem, previewGem}},
                                                           {Cell::Result::Bomb, {bomb, previewBomb}},
                                                           {Cell::Result::ShieldedBomb, {shield}}},
                                                          Cell::Result::None);
    cell->cellState.SetState(Cell::State::Hidden);
    cell->resultState.SetState(Cell::Result::None);
    return cell;
  });
}

// A cup: down while covered, lifted over its ball (or nothing) in the preview and after its reveal.
engine::Prefab<Cell> CupCell() {
  return engine::Prefab<Cell>::Make("Cup", [](GameObject* parent) {
    GameObject* object = GameObject::Create("Cup", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 260});
    auto* hit = object->AddComponent<engine::Image>();
    hit->color = Color{1, 1, 1, 0};
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = hit;
    auto* cell = object->AddComponent<Cell>();
    cell->button = button;
    auto* animator = object->AddComponent<ThimbleCellAnimator>();
    cell->cellAnimator = animator;
    animator->animator = object->AddComponent<engine::Animator>();
    // The cup does not move between states: two images 80 apart take turns. The lifted one spans y
    // -40 to 160, which uncovers nearly all of the ball centred at -80.
    GameObject* down = Shown(object, "CupDown", {180, 200}, {0, -20}, Color::white(), "cup")->gameObject();
    GameObject* lifted = Shown(object, "CupLifted", {180, 200}, {0, 60}, Color::white(), "cup")->gameObject();
    GameObject* previewRoot = CenteredElement(object, "Preview", {200, 260}, {})->gameObject();
    GameObject* previewBall = Shown(previewRoot, "Ball", {90, 90}, {0, -80}, Color{1, 1, 1, 0.7f}, "gem")->gameObject();
    GameObject* revealedRoot = CenteredElement(object, "Revealed", {200, 260}, {})->gameObject();
    GameObject* ball = Shown(revealedRoot, "Ball", {100, 100}, {0, -80}, Color::white(), "gem")->gameObject();
    // The lifted cup is listed for both Preview and Revealed, each with its own root for the ball.
    // Inactive looks the same as Hidden.
    cell->cellState = StateBy<Cell::State, GameObject>({{Cell::State::Preview, {lifted, previewRoot}},
                                                        {Cell::State::Hidden, {down}},
                                                        {Cell::State::Revealed, {lifted, revealedRoot}},
                                                        {Cell::State::Inactive, {down}}},
                                                       Cell::State::Hidden);
    // The cell's own table switches the preview ball alone, while the revealed ball belongs to the
    // animator's table below. Storing or previewing a result thus does not by itself put a ball
    // under a revealed cup. Only Gem has an entry, so a bomb or an undecided cup shows nothing.
    cell->resultState = StateBy<Cell::Result, GameObject>({{Cell::Result::Gem, {previewBall}}}, Cell::Result::None);
    animator->stateBy = StateBy<Cell::Result, GameObject>({{Cell::Result::Gem, {ball}}}, Cell::Result::None);
    cell->cellState.SetState(Cell::State::Hidden);
    return cell;
  });
}

// The board: a container with its grid and the machine over it.
template <class TMachine>
TMachine* Board(GameObject* root, Vector2 size, Vector2 at, engine::Prefab<Cell> cell, Vector2 spacing,
                engine::GridLayoutGroup::Corner corner = engine::GridLayoutGroup::Corner::UpperLeft) {
  // The machine sits on the area and the grid on a container below it, so moving the machine's
  // object moves all its cells. Cell size and column count are not set here; the grid is handed to
  // the machine along with the cell prefab.
  GameObject* area = CenteredElement(root, "BoardArea", size, at)->gameObject();
  auto* container = CenteredElement(area, "Cells", size, {});
  auto* grid = container->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->SetSpacing(spacing);
  grid->SetStartCorner(corner);
  grid->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  auto* machine = area->AddComponent<TMachine>();
  machine->cellTemplate = std::move(cell);
  machine->cellContainer = container;
  machine->gridLayoutGroup = grid;
  return machine;
}

// A first-step tutorial on its own object over the screen, with its description line.
template <class TTutorial>
TTutorial* TutorialHolder(GameObject* root) {
  // The tutorial's machine is left for the caller to assign, since its type depends on the game.
  // The description starts switched off.
  GameObject* object = CenteredElement(root, "FirstStepTutorial", {1080, 1920}, {})->gameObject();
  auto* tutorial = object->AddComponent<TTutorial>();
  tutorial->descriptionText = PlainText(object, "Description", {960, 160}, {0, -400}, 46);
  tutorial->descriptionText->gameObject()->SetActive(false);
  return tutorial;
}

}  // namespace

MineMenu* BuildMineMenu(GameObject* parent) {
  auto* menu = Root<MineMenu>(parent);
  GameObject* root = menu->gameObject();
  menu->blockedPanelsWhilePlaying = {TopBar(root, menu)->GetComponent<engine::CanvasGroup>()};
  HitController* strip = HitStrip(root, 730);
  menu->machine = Board<MineMachine>(root, {920, 920}, {0, 100}, TileCell(false), {14, 14});
  // Mines passes RiskDependentBoard and asks for the gem and mine counts; the other two games pass
  // BoardDependentRisk and no counts.
  MineGameControlGroup* panel = ControlPanel(root, menu, SelectionRelationship::RiskDependentBoard, true);
  panel->hitController = strip;
  menu->controlGroups.push_back(panel);

  // The keys of the lucky chest, beside the strip.
  engine::Button* keys = FaceButton(root, kCellGameKeysButtonName, {200, 70}, {-400, 625}, kBar, "");
  auto* manager = keys->gameObject()->AddComponent<MineKeyManager>();
  Shown(keys->gameObject(), "Key", {56, 56}, {-54, 0}, Color::white(), "key");
  manager->keyCountText = PlainText(keys->gameObject(), "Count", {120, 70}, {30, 0}, 40);
  // The whole keys button serves as the key icon, the chest's key point and the panel, so anything
  // done to one of these acts on the same object.
  manager->keyIconTransform = keys->GetComponent<engine::RectTransform>();
  manager->chestKeyPoint = keys->GetComponent<engine::RectTransform>();
  manager->panel = keys->gameObject();
  OnClick(keys, [manager] { manager->OnKeyClicked(); });
  menu->keyManager = manager;
  // These copy the references held by the key manager, so they must come after its fields are
  // filled. Panel and manager then share one count text and one icon transform.
  panel->keyCountText = manager->keyCountText;
  panel->keyIconTransform = manager->keyIconTransform;
  auto* tutorial = TutorialHolder<MineFirstStepTutorial>(root);
  tutorial->machine = menu->machine;
  root->SetActive(true);
  return menu;
}

ThimbleMenu* BuildThimbleMenu(GameObject* parent) {
  auto* menu = Root<ThimbleMenu>(parent);
  GameObject* root = menu->gameObject();
  menu->blockedPanelsWhilePlaying = {TopBar(root, menu)->GetComponent<engine::CanvasGroup>()};
  HitController* strip = HitStrip(root, 730);
  menu->machine = Board<ThimbleMachine>(root, {1000, 300}, {0, 0}, CupCell(), {20, 0});
  // The board area is the machine's own object. It is built at (0, 0), equal to bettingPosition,
  // so the screen opens with the board where betting expects it.
  menu->boardArea = menu->machine->GetComponent<engine::RectTransform>();
  menu->bettingPosition = {0, 0};
  // Raised by 120, the board of height 300 reaches up to y 270, just below the hint line, which
  // starts at 320 - 40 = 280.
  menu->inGamePosition = {0, 120};
  menu->infoText = PlainText(root, "Info", {900, 80}, {0, 420}, 48);
  GameObject* betting = PlainText(root, "PickHint", {900, 80}, {0, 320}, 40, "")->gameObject();
  GameObject* inGame = PlainText(root, "FindTheBall", {900, 80}, {0, 320}, 40, "FIND THE BALL")->gameObject();
  // Both hints stand in the same place, and the state decides which of them shows. The betting
  // hint is created with no text.
  menu->gameStater = StateBy<Consts::ControlGroupState, GameObject>({{Consts::ControlGroupState::Betting, {betting}},
                                                                     {Consts::ControlGroupState::InGame, {inGame}}});
  menu->gameStater.SetState(Consts::ControlGroupState::Betting);
  MineGameControlGroup* panel = ControlPanel(root, menu, SelectionRelationship::BoardDependentRisk, false);
  panel->hitController = strip;
  menu->controlGroups.push_back(panel);
  root->SetActive(true);
  return menu;
}

ClassicTowerMenu* BuildClassicTowerMenu(GameObject* parent) {
  auto* menu = Root<ClassicTowerMenu>(parent);
  GameObject* root = menu->gameObject();
  menu->blockedPanelsWhilePlaying = {TopBar(root, menu)->GetComponent<engine::CanvasGroup>()};
  HitController* strip = HitStrip(root, 730);
  menu->machine = Board<ClassicTowerMachine>(root, {760, 1000}, {0, 110}, TileCell(true), {16, 10},
                                             engine::GridLayoutGroup::Corner::LowerLeft);
  MineGameControlGroup* panel = ControlPanel(root, menu, SelectionRelationship::BoardDependentRisk, false);
  panel->hitController = strip;
  menu->controlGroups.push_back(panel);
  auto* tutorial = TutorialHolder<ClassicTowerFirstStepTutorial>(root);
  tutorial->machine = menu->machine;
  // Activation comes after the machine, panel, strip and tutorial are connected; add new wiring
  // above this line.
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
