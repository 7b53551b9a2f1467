/*
 * Builds the leaderboard screen's object tree in code and registers the builder for its menu type.
 * BuildLeaderboard makes the panel and one group per menu state, has the other builders fill the
 * larger groups, and stores the resulting parts in the menu and its controllers. List rows and
 * flag cells are passed on as prefab builders instead of being placed directly. The menu component
 * must exist before the groups are filled, and the flag picker before the profile editor, because
 * later parts keep references to earlier ones. Click handlers hold a Ref and check it before
 * calling.
 */
#include "game/meta/leaderboard/leaderboard_layouts.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/input_field.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/meta/leaderboard/leaderboard_list_item.h"
#include "game/meta/leaderboard/leaderboard_menu.h"
#include "game/meta/profile/profile_edit_controller.h"
#include "game/meta/profile/profile_flag_selection.h"
#include "game/meta/profile/profile_flags.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

constexpr Color kRowMine{0.42f, 0.3f, 0.08f, 1};
constexpr Color kRowOther{0.2f, 0.18f, 0.3f, 1};
constexpr Color kGold{1, 0.8f, 0.2f, 1};
constexpr Color kSilver{0.78f, 0.8f, 0.85f, 1};
constexpr Color kBronze{0.8f, 0.5f, 0.25f, 1};
constexpr Color kPlainRank{0.32f, 0.3f, 0.42f, 1};
constexpr Color kMyText{1, 0.86f, 0.4f, 1};
constexpr Color kField{0.22f, 0.2f, 0.34f, 1};
constexpr Color kPlaceholder{0.6f, 0.6f, 0.65f, 1};
constexpr Color kSelectedMark{1, 0.8f, 0.2f, 1};
// Shared by the list's rows and the pinned copies, so a pinned row has the same height as the row
// it stands for. The row backgrounds are 6 lower, 104, which leaves a gap between rows.
constexpr float kRowHeight = 110;
constexpr Vector2 kFlagSize{84, 56};
// Used for the cell's rect, the height of a flag row and the sample rect given to the picker; the
// three have to agree, so change the size here.
constexpr Vector2 kCellSize{150, 110};
constexpr float kListWidth = 880;

// A text of the rows and the editor: it takes no taps, so the row or field under it gets them.
engine::Text* InertText(GameObject* parent, std::string name, Vector2 size, Vector2 position, float fontSize,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  engine::Text* text = PlainText(parent, std::move(name), size, position, fontSize);
  text->alignment = alignment;
  text->raycastTarget = false;
  return text;
}

// A flag's picture (see ShowFlag).
engine::Image* FlagPicture(GameObject* parent, std::string name, Vector2 size, Vector2 position) {
  return Picture(parent, std::move(name), size, position, Color::white());
}

// A rect anchored to the top edge of its parent, stretched across it.
engine::RectTransform* TopRow(GameObject* go, float height) {
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0, 1});
  rect->SetAnchorMax({1, 1});
  rect->SetPivot({0.5f, 1});
  // With the anchors stretched, the x size is added to the parent's width, so 0 matches the parent
  // exactly. The pivot on the top edge makes the height extend downward.
  rect->SetSizeDelta({0, height});
  return rect;
}

// A recycling list on a masked, vertically scrolling viewport, set up by its owner (`reloader`) only.
template <class TList>
TList* VerticalList(GameObject* parent, std::string name, Vector2 size, Vector2 position,
                    engine::Prefab<engine::RectTransform> rows, GameObject* reloader) {
  // One object serves as viewport, mask, scroll rect and list, so callers can reach the viewport
  // through the returned list. TList can be any component with the fields set below; the board
  // uses the sticky variant and the flag picker the plain one.
  engine::RectTransform* viewport = CenteredElement(parent, std::move(name), size, position);
  viewport->gameObject()->AddComponent<engine::Image>()->color = Color{0, 0, 0, 0.15f};
  viewport->gameObject()->AddComponent<engine::RectMask2D>();
  // The content starts with no height, in line with the item count of 0 below: there is nothing to
  // scroll until the list is set up.
  engine::RectTransform* content = TopRow(GameObject::Create("Content", viewport->gameObject()), 0);
  auto* scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = viewport;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  auto* list = viewport->gameObject()->AddComponent<TList>();
  list->scrollRect = scroll;
  list->content = content;
  list->rowTemplate = std::move(rows);
  // The reloader is the object that carries the owning component: the menu's object for the board,
  // the picker's group for the flags. With setup on awake turned off, waking the object does not
  // fill the list before its owner has data.
  list->reloaderObject = reloader;
  list->totalNumberItem = 0;
  list->setupOnAwake = false;
  return list;
}

// The parts of a row on an object that has its rect already.
LeaderboardListItem* FillRow(GameObject* row) {
  // List rows and pinned copies both come through here, so they share one look and one set of
  // bound fields. The caller must have added the rect already; this function adds none to the row
  // itself.
  auto* item = row->AddComponent<LeaderboardListItem>();
  engine::Image* mine = Picture(row, "Mine", {kListWidth, kRowHeight - 6}, {}, kRowMine);
  engine::Image* other = Picture(row, "Other", {kListWidth, kRowHeight - 6}, {}, kRowOther);
  engine::ShowPicture(mine, "panel");
  engine::ShowPicture(other, "panel");
  // The two backgrounds have the same size and place and stand for the two owner states. A row
  // starts as Other, so it is not marked as the player's before an entry has been assigned to it.
  item->ownerState = StateBy<LeaderboardListItem::ItemOwner, GameObject>(
      {{LeaderboardListItem::ItemOwner::Me, {mine->gameObject()}}, {LeaderboardListItem::ItemOwner::Other, {other->gameObject()}}},
      LeaderboardListItem::ItemOwner::Other);
  const Color markers[] = {kGold, kSilver, kBronze, kPlainRank};
  const char* names[] = {"FirstPlace", "SecondPlace", "ThirdPlace", "OtherPlace"};
  // Colours, names and the order of item->ranks run in parallel: indices 0 to 2 are the first
  // three places and 3 is everyone else. A new marker needs an entry in both arrays and a higher
  // loop bound. The markers share one spot and start hidden, so at most one should be on at a
  // time.
  for (int i = 0; i < 4; ++i) {
    engine::Image* marker = Picture(row, names[i], {84, 84}, {-380, 0}, markers[i]);
    engine::ShowPicture(marker, "chip");
    marker->raycastTarget = false;
    marker->gameObject()->SetActive(false);
    item->ranks.emplace_back(marker->gameObject());
  }
  // The number sits on the same spot as the markers. From there the columns run left to right
  // without overlap: marker -422 to -338, flag -322 to -238, name -220 to 180, score 200 to 420.
  item->nonTopRank = InertText(row, "Rank", {84, 84}, {-380, 0}, 38);
  item->flagImage = FlagPicture(row, "Flag", kFlagSize, {-280, 0});
  item->usernameLabel = InertText(row, "Name", {400, 80}, {-20, 0}, 40, engine::TextAnchor::MiddleLeft);
  item->scoreLabel = InertText(row, "Score", {220, 80}, {310, 0}, 40, engine::TextAnchor::MiddleRight);
  item->textColors = {kMyText, Color::white()};
  item->flags = FlagSprites::Atlas();
  return item;
}

engine::RectTransform* BuildListRow(GameObject* parent) {
  GameObject* row = GameObject::Create("Row", parent);
  // The rect has to come before FillRow, and it is also what the builder returns, because the
  // list's row template is typed by RectTransform.
  engine::RectTransform* rect = TopRow(row, kRowHeight);
  FillRow(row);
  return rect;
}

// A pinned copy of the player's row at the top or bottom edge of the list's viewport; a tap scrolls to
// the player's row.
LeaderboardListItem* BuildPinnedRow(GameObject* viewport, std::string name, bool top, LeaderboardMenu* menu) {
  // The parent is the viewport and not the scrolled content, so the copy stays in place while the
  // rows move under it.
  GameObject* row = GameObject::Create(std::move(name), viewport);
  auto* rect = row->AddComponent<engine::RectTransform>();
  // Anchors and pivot take the same edge: with top true both are 1 and the row hangs down from the
  // upper edge, with false both are 0 and it stands on the lower one.
  rect->SetAnchorMin({0, top ? 1.0f : 0.0f});
  rect->SetAnchorMax({1, top ? 1.0f : 0.0f});
  rect->SetPivot({0.5f, top ? 1.0f : 0.0f});
  rect->SetSizeDelta({0, kRowHeight});
  // A fully transparent image over the whole row: it shows nothing but gives the button an area to
  // be tapped.
  auto* hit = row->AddComponent<engine::Image>();
  hit->color = Color{0, 0, 0, 0};
  auto* button = row->AddComponent<engine::Button>();
  LeaderboardListItem* item = FillRow(row);
  Ref<LeaderboardMenu> self(menu);
  OnClick(button, [self] {
    if (self) self->OnStickyItemClick();
  });
  // Hidden from the start, so no empty copy shows before there is an entry to pin.
  row->SetActive(false);
  return item;
}

// The list, its viewport and the two pinned copies.
void BuildBoard(GameObject* ready, LeaderboardMenu* menu) {
  auto* list = VerticalList<StickyRecyclingScrollView>(ready, "Board", {kListWidth, 1240}, {0, 0},
                                                    engine::Prefab<engine::RectTransform>::Make("LeaderboardRow", BuildListRow),
                                                    menu->gameObject());
  // The list is made first because the pinned rows are children of its viewport.
  engine::RectTransform* viewport = list->scrollRect->viewport.get();
  LeaderboardListItem* top = BuildPinnedRow(viewport->gameObject(), "PinnedTop", true, menu);
  LeaderboardListItem* bottom = BuildPinnedRow(viewport->gameObject(), "PinnedBottom", false, menu);
  // The list and the menu share the same two rows: the list gets their rects, the menu their
  // items, in the order top, bottom. The casts hold because BuildPinnedRow gives the rows a
  // RectTransform.
  list->pinnedTopRow = dynamic_cast<engine::RectTransform*>(top->transform());
  list->pinnedBottomRow = dynamic_cast<engine::RectTransform*>(bottom->transform());
  menu->entryList = list;
  menu->stickyItems = {top, bottom};
}

FlagOption* BuildFlagCell(GameObject* parent) {
  GameObject* cell = GameObject::Create("FlagOption", parent);
  cell->AddComponent<engine::RectTransform>()->SetSizeDelta(kCellSize);
  auto* option = cell->AddComponent<FlagOption>();
  // The mark is 130 x 100 and the flag 109.2 x 72.8, so about 10 units of the mark show at either
  // side and 13 above and below, as a frame around the selected flag.
  engine::Image* mark = Picture(cell, "SelectedMark", {kCellSize.x - 20, kCellSize.y - 10}, {}, kSelectedMark);
  mark->raycastTarget = false;
  engine::Image* flag = FlagPicture(cell, "Flag", {kFlagSize.x * 1.3f, kFlagSize.y * 1.3f}, {});
  // The button is on the flag picture and not on the cell, so the gaps between flags take no taps.
  auto* button = flag->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = flag;
  option->flagImage = flag;
  option->button = button;
  // Unselected has no objects of its own: the mark belongs to Selected alone, and a cell starts
  // without it.
  option->stateBy = StateBy<FlagOption::FlagType, GameObject>({{FlagOption::FlagType::Selected, {mark->gameObject()}}},
                                                              FlagOption::FlagType::Unselected);
  return option;
}

engine::RectTransform* BuildFlagRow(GameObject* parent) {
  GameObject* row = GameObject::Create("FlagRow", parent);
  engine::RectTransform* rect = TopRow(row, kCellSize.y);
  // The row gets a grid and a template but no cells yet; FlagOptionRow holds both, so one prefab
  // serves rows with different numbers of flags.
  auto* grid = row->AddComponent<engine::GridLayoutGroup>();
  auto* item = row->AddComponent<FlagOptionRow>();
  item->gridLayoutGroup = grid;
  item->cellTemplate = engine::Prefab<FlagOption>::Make("FlagOption", BuildFlagCell);
  return rect;
}

// The flag picker: the preview, the grid, confirm and cancel.
FlagSelectionController* BuildFlagSelection(GameObject* group, LeaderboardMenu* menu) {
  auto* picker = group->AddComponent<FlagSelectionController>();
  Label(group, "Title", "PROFILE.SELECT_FLAG", {860, 90}, {0, 640}, 48);
  // At 210 x 140 the preview reaches down to 410, and the list below it, 820 high around -20,
  // begins at 390.
  picker->previewImage = FlagPicture(group, "Preview", {kFlagSize.x * 2.5f, kFlagSize.y * 2.5f}, {0, 480});

  picker->scrollView = VerticalList<RecyclingScrollView>(group, "Flags", {kListWidth, 820}, {0, -20},
                                                     engine::Prefab<engine::RectTransform>::Make("FlagRow", BuildFlagRow), group);
  // An inactive, empty rect that carries kCellSize to the picker as its item template. The visible
  // cells are built by BuildFlagCell.
  engine::RectTransform* sample = CenteredElement(group, "FlagCellSize", kCellSize);
  sample->gameObject()->SetActive(false);
  picker->flagItemTemplate = sample;
  picker->sprites = FlagSprites::Offered();

  Ref<LeaderboardMenu> self(menu);
  // Confirm and cancel go to the menu and not to the picker, since leaving the picker means
  // changing the menu's state.
  OnClick(TextButton(group, "ConfirmFlagButton", "PROFILE.CONFIRM", {180, -560}).button, [self] {
    if (self) self->OnConfirmFlagSelection();
  });
  OnClick(TextButton(group, "CancelFlagButton", "PROFILE.CANCEL", {-180, -560}).button, [self] {
    if (self) self->OnCancelFlagSelectionButtonClick();
  });
  return picker;
}

// The profile editor: the flag (a tap opens the picker), the name field and its confirm button.
EditProfileController* BuildEditProfile(GameObject* group, LeaderboardMenu* menu, FlagSelectionController* picker) {
  auto* editor = group->AddComponent<EditProfileController>();
  // The picker lives in a separate group, so the editor gets a pointer to it and does not build
  // its own.
  editor->flagSelection = picker;
  Label(group, "Title", "PROFILE.TITLE", {860, 90}, {0, 420}, 48);
  Label(group, "Hint", "PROFILE.HINT", {860, 120}, {0, 300}, 34);

  // Two blocks with the same rect take turns inside the editor, apart from the menu's own states.
  // Title and hint are on the group itself and therefore stay visible in both.
  GameObject* loading = CenteredElement(group, "NameLoading", {860, 500}, {0, -40})->gameObject();
  Label(loading, "Text", "LOADING.TITLE", {800, 100}, {}, 44);
  GameObject* ready = CenteredElement(group, "NameReady", {860, 500}, {0, -40})->gameObject();
  // Turned off by hand to match the starting state Loading set at the end, while the loading block
  // is left on.
  ready->SetActive(false);

  engine::Image* flag = FlagPicture(ready, "FlagButton", {kFlagSize.x * 1.6f, kFlagSize.y * 1.6f}, {-330, 150});
  auto* flagButton = flag->gameObject()->AddComponent<engine::Button>();
  flagButton->targetGraphic = flag;
  editor->placeholderFlag = flag;
  Ref<LeaderboardMenu> self(menu);
  OnClick(flagButton, [self] {
    if (self) self->OnFlagSelectionButtonClick();
  });

  engine::Image* box = Picture(ready, "NameField", {580, 100}, {90, 150}, kField);
  engine::ShowPicture(box, "panel");
  engine::Text* typed = InertText(box->gameObject(), "Text", {540, 90}, {}, 40, engine::TextAnchor::MiddleLeft);
  engine::Text* placeholder = InertText(box->gameObject(), "Placeholder", {540, 90}, {}, 40, engine::TextAnchor::MiddleLeft);
  placeholder->color = kPlaceholder;
  // The field sits on the box, and both texts are its children with the same rect, so typed text
  // appears exactly where the placeholder was. The texts take no taps, which leaves the box to
  // receive them.
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->textComponent = typed;
  field->placeholder = placeholder;
  field->characterLimit = 20;
  editor->nameField = field;
  editor->resultText = InertText(ready, "Result", {860, 60}, {0, 60}, 30);

  Ref<EditProfileController> target(editor);
  // This button calls the editor directly, because setting the name stays within this group; the
  // flag button above calls the menu, because it leads to another group.
  OnClick(TextButton(ready, "ConfirmNameButton", "PROFILE.CONFIRM", {0, -80}).button, [target] {
    if (target) target->OnSetInformationButtonClick();
  });
  editor->state = StateBy<EditProfileController::States, GameObject>(
      {{EditProfileController::States::Loading, {loading}}, {EditProfileController::States::Ready, {ready}}},
      EditProfileController::States::Loading);
  return editor;
}

LeaderboardMenu* BuildLeaderboard(GameObject* parent) {
  GameObject* root = GameObject::Create("Leaderboard", parent);
  GameObject* panel = PopupScreen(root, {960, 1720});
  // The component goes on the root and not the panel, and is added this early because the builders
  // below read its object and take references to it.
  auto* menu = root->AddComponent<LeaderboardMenu>();
  menu->parentMenu = MenuType::Main;
  Label(panel, "Title", "LEADERBOARD.TITLE", {880, 100}, {0, 790}, 56);
  menu->countdownTimer = InertText(panel, "Countdown", {600, 60}, {0, 715}, 36);

  using States = LeaderboardMenu::States;
  // The groups share one rect and are created inactive, so switching state swaps the middle of the
  // panel while title, countdown and close button stay.
  const auto group = [panel](std::string name) {
    GameObject* made = CenteredElement(panel, std::move(name), {940, 1400}, {0, -20})->gameObject();
    made->SetActive(false);
    return made;
  };
  Ref<LeaderboardMenu> self(menu);
  const auto onClick = [self](engine::Button* button, void (LeaderboardMenu::*handler)()) {
    // The inner lambda copies the reference and the member pointer, since the locals of this
    // function are gone by the time of a click.
    OnClick(button, [self, handler] {
      if (self) (self.get()->*handler)();
    });
  };

  GameObject* loading = group("LoadingGroup");
  Label(loading, "Text", "LOADING.TITLE", {800, 120}, {}, 48);

  GameObject* ready = group("ReadyGroup");
  BuildBoard(ready, menu);

  GameObject* reload = group("ReloadGroup");
  Label(reload, "Text", "LEADERBOARD.RELOAD_MESSAGE", {860, 200}, {0, 120}, 42);
  onClick(TextButton(reload, "ReloadButton", "LEADERBOARD.RELOAD", {180, -80}).button, &LeaderboardMenu::OnReloadButtonClick);
  onClick(TextButton(reload, "DontReloadButton", "LEADERBOARD.DONT_RELOAD", {-180, -80}).button,
          &LeaderboardMenu::OnDontReloadButtonClick);

  GameObject* unavailable = group("UnavailableGroup");
  // This group has no button of its own; the close button on the panel is the way out.
  Label(unavailable, "Text", "LEADERBOARD.UNAVAILABLE", {860, 200}, {}, 42);

  GameObject* flagSelection = group("FlagSelectionGroup");
  // The picker comes first because BuildEditProfile stores the pointer to it.
  FlagSelectionController* picker = BuildFlagSelection(flagSelection, menu);
  GameObject* editProfile = group("EditProfileGroup");
  EditProfileController* editor = BuildEditProfile(editProfile, menu, picker);

  GameObject* offline = group("OfflineGroup");
  Label(offline, "Text", "LEADERBOARD.OFFLINE", {860, 200}, {0, 120}, 42);
  // Retry after being offline runs the same handler as the reload button, so the two share one
  // path.
  onClick(TextButton(offline, "RetryButton", "LEADERBOARD.RETRY", {0, -80}).button, &LeaderboardMenu::OnReloadButtonClick);

  menu->editProfileController = editor;
  menu->flagSelectionController = picker;
  // A group that should appear for a state has to be listed here; since the groups start inactive,
  // one left out would stay hidden.
  menu->states = StateBy<States, GameObject>({{States::Loading, {loading}},
                                              {States::Ready, {ready}},
                                              {States::Reload, {reload}},
                                              {States::Unavailable, {unavailable}},
                                              {States::EditProfile, {editProfile}},
                                              {States::FlagSelection, {flagSelection}},
                                              {States::Offline, {offline}}},
                                             States::Loading);
  // Undoes the inactive start for this one group, so the tree agrees with the initial state
  // Loading.
  loading->SetActive(true);

  onClick(TextButton(panel, "CloseButton", "COMMON.CLOSE", {0, -790}).button, &LeaderboardMenu::ReturnPreviousMenu);
  return menu;
}

}  // namespace

// The builder is passed as a function under the Leaderboard menu type, which leaves this as the
// one name other code needs from here.
void RegisterLeaderboardLayouts() { RegisterMenuLayout<LeaderboardMenu>(MenuType::Leaderboard, BuildLeaderboard); }

}  // namespace tovak::game
