/*
 * Builds the scratch screen's object tree in code and sets the references that the menu, machine,
 * card and tutorial work with. The card prefab carries the cell prefab as its item template, and
 * the machine receives the card prefab as the template for its pool. BuildScratchMenu makes the
 * root and menu first, then the table with the machine, the control panel and last the tutorial,
 * and switches the root on when the wiring is complete. The order in which siblings are created
 * matters, since later ones lie above earlier ones.
 */
#include "game/games/scratch/scratch_menu_layout.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/scratch/scratch_play_tutorial.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/widgets/sound_library.h"
#include "game/identity/leaderboard_button.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop{0.12f, 0.3f, 0.22f, 1};  // a green card table
constexpr Color kBar{0.08f, 0.2f, 0.15f, 1};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kOptionFace{0.2f, 0.42f, 0.32f, 1};
constexpr Color kOptionSelected{0.45f, 0.85f, 0.45f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kCellFace{1, 0.97f, 0.88f, 1};
constexpr Color kCellText{0.45f, 0.2f, 0.05f, 1};
constexpr Vector2 kCardSize{900, 1000};
// Shared by the cell grid, the foil and the hand layer, which must coincide. Centred 40 below the
// card's middle, the area reaches from -440 to 360 on a card from -500 to 500, which leaves the
// top for the title at 400 to 480.
constexpr Vector2 kCellArea{800, 800};

using screen_layout::FaceButton;

// One labelled cell: its face, the prize amount and the dimming of a lost cell.
engine::Prefab<ScratchItem> CellPrefab() {
  return engine::Prefab<ScratchItem>::Make("Cell", [](GameObject* parent) {
    GameObject* object = GameObject::Create("Cell", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({240, 240});
    auto* item = object->AddComponent<ScratchItem>();
    GameObject* body = CenteredElement(object, "Body", {240, 240}, {})->gameObject();
    // Body, face and dim stretch with the cell, so they still fill it if the grid gives it another
    // size.
    RectTransformUtils::Stretch(body->GetComponent<engine::RectTransform>());
    engine::Image* face = Picture(body, "Face", {240, 240}, {}, kCellFace);
    RectTransformUtils::Stretch(face->rectTransform());
    engine::ShowPicture(face, "panel");
    // The gem covers 10 to 80 above the middle and the amount 0 to 80 below it, so the two do not
    // overlap.
    engine::Image* gem = Picture(body, "Gem", {70, 70}, {0, 45}, Color::white());
    engine::ShowPicture(gem, "gem");
    item->label = PlainText(body, "Amount", {220, 80}, {0, -40}, 54);
    item->label->color = kCellText;
    // Created last in the body, so it covers the face, gem and amount. Its own canvas group starts
    // at alpha 0, which shows the cell undimmed until that alpha is raised.
    engine::Image* dim = Picture(body, "Dim", {240, 240}, {}, Color{0.1f, 0.1f, 0.1f, 1});
    RectTransformUtils::Stretch(dim->rectTransform());
    engine::ShowPicture(dim, "panel");
    dim->raycastTarget = false;
    item->canvasGroup = dim->gameObject()->AddComponent<engine::CanvasGroup>();
    item->canvasGroup->alpha = 0;
    item->canvasGroup->blocksRaycasts = false;
    // The body is animated and not the root, because the grid decides the root's place.
    item->animatable = body->transform();
    return item;
  });
}

}  // namespace

engine::Prefab<TovakScratchCard> ScratchCardPrefab() {
  return engine::Prefab<TovakScratchCard>::Make("ScratchCard", [](GameObject* parent) {
    GameObject* object = GameObject::Create("ScratchCard", parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(kCardSize);
    auto* ticket = object->AddComponent<engine::Image>();
    engine::ShowPicture(ticket, "scratch-card");
    auto* group = object->AddComponent<engine::CanvasGroup>();
    auto* swipe = object->AddComponent<SwipeCard>();
    // The swipe gets the root's rect and canvas group, so ticket, cells and foil move and fade as
    // one.
    swipe->targetRect = rect;
    swipe->canvasGroup = group;
    // NOTE: the card leaves the table only through its finish, which reports it; a fling by hand would
    // hide it without one and leave the table empty.
    swipe->enableInput = false;
    auto* card = object->AddComponent<TovakScratchCard>();
    card->swipeCard = swipe;
    card->itemTemplate = CellPrefab();

    engine::Text* title = PlainText(object, "Title", {800, 80}, {0, 440}, 52, "MATCH 3 TO WIN");
    title->color = Color{0.45f, 0.2f, 0.05f, 1};

    engine::RectTransform* content = CenteredElement(object, "Content", kCellArea, {0, -40});
    auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->SetSpacing({16, 16});
    grid->SetStartCorner(engine::GridLayoutGroup::Corner::UpperLeft);
    grid->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    card->content = content;
    card->gridLayoutGroup = grid;

    // Made after the content so that the foil lies over the cells, with the same size and centre
    // so that it covers the whole cell area.
    engine::RectTransform* surfaceRect = CenteredElement(object, kScratchSurfaceName, kCellArea, {0, -40});
    GameObject* surface = surfaceRect->gameObject();
    auto* foil = surface->AddComponent<engine::RawImage>();
    foil->SetTexture(std::make_shared<const engine::Texture2D>(engine::Texture2D{"scratch-foil", 0, 0}));
    // A second canvas group lets the foil fade without the card, whose own group belongs to the
    // swipe.
    card->scratchCanvasGroup = surface->AddComponent<engine::CanvasGroup>();
    card->scratchMask = surface->AddComponent<ScratchCardMaskVeil>();
    card->scratchSurface = surface->transform();

    auto* tracker = object->AddComponent<ScratchItemTracker>();
    // The tracker gets the same mask and grid as the card, so both refer to one foil and one set
    // of cells.
    tracker->scratchCardMask = card->scratchMask;
    tracker->gridLayoutGroup = grid;
    card->itemTracker = tracker;

    // Comes after the foil so that the hand is drawn over it, and has the foil's size and centre
    // so that positions in both agree.
    GameObject* handLayer = CenteredElement(object, "HandLayer", kCellArea, {0, -40})->gameObject();
    engine::Image* hand = Picture(handLayer, "Hand", {150, 150}, {}, Color::white());
    engine::ShowPicture(hand, "hand");
    // The hand lies over the foil, so it must not catch the press that is meant to start
    // scratching.
    hand->raycastTarget = false;
    card->handRect = hand->rectTransform();
    hand->gameObject()->SetActive(false);
    return card;
  });
}

namespace {

GameControlGroup* ControlPanel(GameObject* root, ScratchMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 360}, {0, -760})->gameObject();
  auto* panel = object->AddComponent<GameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 120}, {0, 100})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  auto* cards = screen_layout::OptionRow<screen_layout::NamedBoardSelector, BoardSelectionItem>(
      options, "CardSelector", {}, 1000, AdPlaces::board_selection_rewarded, screen_layout::LargeOptionRowLook(kOptionFace, kOptionSelected));
  cards->optionPrefix = "Card ";
  selection->boardSelector = cards;
  // Takes the same place as the card selector. The two do not collide because
  // ScratchMenu::UpdateBoard keeps this one hidden.
  selection->riskSelector = screen_layout::OptionRow<RiskSelector, RiskFactorSelectionItem>(
      options, "RiskSelector", {}, 1000, AdPlaces::risk_factor_selection_rewarded, screen_layout::LargeOptionRowLook(kOptionFace, kOptionSelected));
  panel->selectionController = selection;

  // Spans -520 to 120 across the panel, while the play button spans 160 to 500, which leaves a gap
  // of 40. Widening either has to keep within that gap.
  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, -70})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, kScratchBetMinusName, {120, 110}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, kScratchBetPlusName, {120, 110}, {250, 0}, kButtonFace, "+", 44);
  // The text reaches from -180 to 180 and the buttons begin at 190 on either side, so a wider text
  // would run under them.
  panel->betText = PlainText(betArea, "BetText", {360, 110}, {0, 0}, 56);

  // The click holds the menu as a plain pointer, so the button must not outlive it; both belong to
  // the same root.
  FaceButton(object, kScratchPlayButtonName, {340, 130}, {330, -70}, kPlayFace, "PLAY", 44, [menu] { menu->OnPlayButtonClick(false); });
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, 10}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  // The card choice and the bet are blocked during a round because a change to either discards the
  // card in play. The play button is not listed; ScratchMenu::PlayMode refuses a second start
  // itself. The selector row has to carry a canvas group for this.
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

}  // namespace

ScratchMenu* BuildScratchMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kBackdrop);
  auto* menu = screen_layout::AddScreenMenu<ScratchMenu>(root, kBar);
  menu->scratchSound = LoadSound(sounds::kReveal);

  // The table reaches from -430 to 670, above the control panel at -940 to -580, and its height of
  // 1100 holds a card of 1000.
  engine::RectTransform* table = CenteredElement(root, "Table", {1080, 1100}, {0, 120});
  auto* machine = table->gameObject()->AddComponent<ScratchMachine>();
  machine->cardContainer = table;
  machine->scratchCardTemplate = ScratchCardPrefab();
  menu->machine = machine;

  menu->controlGroups.push_back(ControlPanel(root, menu));

  // The first-time tutorial: the card's hand and the table above the dim, its line at the bottom.
  GameObject* tutorialObject = CenteredElement(root, "ScratchPlayTutorial", {1080, 1920}, {})->gameObject();
  // Stretched over the whole root and created after the table and the panel, so that it lies above
  // both.
  RectTransformUtils::Stretch(tutorialObject->GetComponent<engine::RectTransform>());
  auto* tutorial = tutorialObject->AddComponent<ScratchPlayTutorial>();
  tutorial->machine = machine;
  // The whole table is highlighted and not a card, because cards come and go while the table
  // stays.
  tutorial->highlightObjects = {engine::Ref<GameObject>(table->gameObject())};
  tutorial->tutorialDescription = LocalizedString{std::string(LocalizationUtils::Table), kScratchTutorialEntry, {}};
  engine::Text* line = PlainText(tutorialObject, "Description", {1000, 160}, {}, 46);
  tutorial->descriptionText = line;
  // Hidden at first; the tutorial holds the reference through which the line can be shown.
  line->gameObject()->SetActive(false);
  // Comes last because ScratchMachine::Awake builds its pool from the template and container it
  // finds then; waking it before they are set would leave it without a pool.
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
