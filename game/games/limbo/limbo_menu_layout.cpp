/*
 * Builds the Limbo screen as a tree of objects and wires the components on them to each other.
 * BuildLimboMenu makes the root and the menu first, because the readout, Stage and ControlPanel
 * hang under that root and the play button calls back into the menu. Stage and ControlPanel each
 * return the component that the menu then keeps, and the root is activated once all of it is
 * connected. Sizes and offsets are in canvas units, with each child placed relative to its parent.
 */
#include "game/games/limbo/limbo_menu_layout.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using screen_layout::FaceButton;
using screen_layout::ShownPicture;
using screen_layout::kBar;
using screen_layout::kButtonFace;
using screen_layout::OptionRow;

constexpr Color kBackdrop{0.1f, 0.12f, 0.3f, 1};  // a night sky
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kGround{0.25f, 0.55f, 0.3f, 1};
constexpr Color kSpring{0.75f, 0.75f, 0.8f, 1};
constexpr Color kBall{1, 0.45f, 0.2f, 1};

// The scenery, the spring on it and the ball on the spring; the machine moves them.
LimboMachine* Stage(GameObject* root) {
  // The pictures below are children of the stage, so their offsets count from its middle and
  // moving the stage moves them together.
  engine::RectTransform* stage = CenteredElement(root, "Stage", {1080, 1000}, {0, -40});
  auto* machine = stage->gameObject()->AddComponent<LimboMachine>();
  engine::Image* ground = ShownPicture(stage->gameObject(), "Environment", {1000, 260}, {0, -380}, kGround, "panel");
  engine::Image* spring = ShownPicture(stage->gameObject(), "Spring", {220, 60}, {0, -230}, kSpring, "bar");
  // The ball's lower edge is at -130 - 65 = -195 and the spring's upper edge at -230 + 30 = -200,
  // so the ball rests just above the spring. Change the sizes and offsets together.
  engine::Image* ball = ShownPicture(stage->gameObject(), "Ball", {130, 130}, {0, -130}, kBall, "chip");
  // The machine gets transforms rather than images, since it moves these objects.
  machine->environment = ground->transform();
  machine->spring = spring->transform();
  machine->ball = ball->transform();
  return machine;
}

// Builds the two option rows, the target pager, the bet pager and the play button, and returns the
// group that ties them together. The menu must outlive the button, whose callback keeps the bare
// pointer.
LimboGameControlGroup* ControlPanel(GameObject* root, LimboMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 440}, {0, -730})->gameObject();
  ShownPicture(object, "Back", {1080, 440}, {}, kBar, "panel");
  auto* panel = object->AddComponent<LimboGameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 100}, {0, 160})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  // The two rows share the panel's width: each is 540 wide, centred at -270 and 270, which fills
  // 1080 without overlap. Each row has its own ad place.
  selection->riskSelector = OptionRow<screen_layout::NamedRiskSelector, RiskFactorSelectionItem>(options, "RiskSelector", {-270, 0}, 540,
                                                                                  AdPlaces::risk_factor_selection_rewarded);
  selection->boardSelector = OptionRow<screen_layout::NamedBoardSelector, BoardSelectionItem>(options, "BoardSelector", {270, 0}, 540,
                                                                               AdPlaces::board_selection_rewarded);
  panel->selectionController = selection;

  GameObject* targetArea = CenteredElement(object, "TargetArea", {640, 110}, {0, 40})->gameObject();
  // Added so the target area can be blocked as one unit during a round; see blockWhilePlaying
  // below.
  auto* targetGroup = targetArea->AddComponent<engine::CanvasGroup>();
  auto* targets = targetArea->AddComponent<LimboTargetSelectionController>();
  // The pager sits on the same object as the target controller but is a separate component from
  // the bet pager, so targets and bets page independently.
  targets->pagingController = targetArea->AddComponent<PagingController>();
  targets->minusButton = FaceButton(targetArea, kLimboTargetMinusName, {110, 100}, {-260, 0}, kButtonFace, "-", 44);
  targets->plusButton = FaceButton(targetArea, kLimboTargetPlusName, {110, 100}, {260, 0}, kButtonFace, "+", 44);
  targets->targetText = PlainText(targetArea, "TargetText", {400, 100}, {0, 0}, 48);
  panel->targetSelectionController = targets;

  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, -120})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  // Input scripts find these two buttons by the literal names, so renaming them here breaks those
  // scripts.
  panel->prevBetButton = FaceButton(betArea, "Bet Minus", {110, 100}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, "Bet Plus", {110, 100}, {250, 0}, kButtonFace, "+", 44);
  panel->betText = PlainText(betArea, "BetText", {360, 100}, {0, 0}, 52);

  // The button is not in the blocked list below; a second press during a round still reaches the
  // menu, and LimboMenu::Play refuses it.
  FaceButton(object, kLimboPlayButtonName, {340, 130}, {330, -120}, kPlayFace, "PLAY", 44, [menu] { menu->OnPlayButtonClick(false); });
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, -40}, 28, "...")->gameObject();
  // Hidden from the start, so the dots do not show before a press is waiting.
  panel->playLoading->SetActive(false);
  // The choices that define a round: risk, board, target and bet. A new control that changes one
  // of these needs a canvas group and a place in this list.
  panel->blockWhilePlaying = {selection->riskSelector->GetComponent<engine::CanvasGroup>(),
                              selection->boardSelector->GetComponent<engine::CanvasGroup>(), targetGroup, betGroup};
  return panel;
}

}  // namespace

LimboMenu* BuildLimboMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kBackdrop);
  // Has to come before the rest: ControlPanel captures this menu, and the blocked panels read
  // further down must already be filled in by this call.
  auto* menu = screen_layout::AddScreenMenu<LimboMenu>(root);

  GameObject* readout = CenteredElement(root, "Readout", {900, 240}, {0, 560})->gameObject();
  auto* counter = readout->AddComponent<LimboMultiplierController>();
  // The text shown before the counter first writes to it.
  counter->multiplierText = PlainText(readout, "Multiplier", {900, 240}, {}, 180, "x0");
  menu->multiplierController = counter;

  menu->machine = Stage(root);
  // Takes the first blocked panel, so the top bar must stay at the front of that list and the list
  // must not be empty; win sprites are given this transform as their attractor.
  menu->effectAttractor = menu->blockedPanelsWhilePlaying.front()->transform();  // the top bar
  menu->controlGroups.push_back(ControlPanel(root, menu));
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
