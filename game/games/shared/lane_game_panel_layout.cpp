/*
 * Builds the lane games' control panel in code: option rows on top, and below them the bet pager,
 * the main button and the collect button side by side. The builder creates each object, hands its
 * components to the panel's fields and returns the panel with Play showing. The caller's spec
 * supplies the names, captions, option colour and click handlers.
 */
#include "game/games/shared/lane_game_panel_layout.h"

#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"

namespace tovak::game {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr Color kYellow{0.98f, 0.78f, 0.2f, 1};
constexpr Color kGreen{0.3f, 0.8f, 0.35f, 1};
constexpr float kCaptionSize = 48;

// Both rows share this look, so the board and risk options differ only in their content; the game
// chooses the face colour, while the selected colour is fixed.
screen_layout::OptionRowLook RowLook(Color face) {
  screen_layout::OptionLook option;
  option.size = {190, 96};
  option.face = face;
  option.selected = kYellow;
  option.nameSize = {180, 50};
  option.namePosition = {0, 14};
  option.nameFontSize = 38;
  option.unlockSize = {56, 56};
  option.loadingSize = {36, 36};
  option.badgeSize = {32, 32};
  option.badgePosition = {0, -28};
  option.padlockSize = {30, 30};
  option.padlockPosition = {0, -28};
  return {.height = 100, .spacing = 24, .option = option};
}

}  // namespace

// The spec is taken by value so that its click handlers can be moved into the buttons.
ChickenRoadGameControlGroup* BuildLaneGamePanel(GameObject* root, LaneGamePanelSpec spec) {
  using screen_layout::FaceButton;
  // The panel is 400 high around y = -750, so it spans -950 to -550 and ends 10 units above the
  // bottom edge (-960) of a 1920-high canvas.
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 400}, {0, -750})->gameObject();
  auto* panel = object->AddComponent<ChickenRoadGameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 220}, {0, 95})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->relationship = SelectionRelationship::BoardDependentRisk;
  const screen_layout::OptionRowLook look = RowLook(spec.optionFace);
  // The rows are 100 high and centred at 55 and -55, which leaves a gap of 10 between them and
  // keeps both inside the 220-high options area.
  selection->boardSelector = screen_layout::OptionRow<screen_layout::NamedBoardSelector, BoardSelectionItem>(
      options, "BoardSelector", {0, 55}, 1000, AdPlaces::board_selection_rewarded, look);
  selection->riskSelector = screen_layout::OptionRow<screen_layout::NamedRiskSelector, RiskFactorSelectionItem>(
      options, "RiskSelector", {0, -55}, 1000, AdPlaces::risk_factor_selection_rewarded, look);
  panel->selectionController = selection;

  GameObject* bets = CenteredElement(object, "BetArea", {560, 120}, {-250, -110})->gameObject();
  auto* betGroup = bets->AddComponent<engine::CanvasGroup>();
  panel->betSelector = bets->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(bets, "Bet Minus", {110, 110}, {-215, 0}, kYellow, "-", kCaptionSize);
  panel->nextBetButton = FaceButton(bets, "Bet Plus", {110, 110}, {215, 0}, kYellow, "+", kCaptionSize);
  panel->betText = PlainText(bets, "BetText", {300, 110}, {}, 54);

  // Play and Go have the same size and position, so exactly one of them may be active; buttonState
  // takes care of that.
  engine::Button* play = FaceButton(object, spec.playName, {250, 130}, {160, -110}, kGreen, "PLAY", kCaptionSize, std::move(spec.onPlay));
  engine::Button* go = FaceButton(object, spec.goName, {250, 130}, {160, -110}, kGreen, spec.goCaption, kCaptionSize, std::move(spec.onGo));
  panel->goCanvasGroup = go->gameObject()->AddComponent<engine::CanvasGroup>();
  using Main = ChickenRoadGameControlGroup::ButtonStates;
  panel->buttonState = StateBy<Main, GameObject>({{Main::Play, {play->gameObject()}}, {Main::Go, {go->gameObject()}}});
  // Applied during the build, because both buttons would otherwise overlap until the first
  // SetButton call.
  panel->buttonState.SetState(Main::Play);
  engine::Button* collect =
      FaceButton(object, spec.collectName, {230, 130}, {420, -110}, kYellow, "CASH", kCaptionSize, std::move(spec.onCollect));
  panel->collectCanvasGroup = collect->gameObject()->AddComponent<engine::CanvasGroup>();
  // The text fills the strip from y = -45 to -15, between the top of the main button (-110 + 65)
  // and the bottom of the options (95 - 110).
  panel->playLoading = PlainText(object, "PlayLoading", {250, 30}, {160, -30}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  // Board, risk and bet are listed here; the main and collect buttons are left out because a
  // running round needs them. Both selectors must exist by now, as their canvas groups are fetched
  // from them.
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(),
                              selection->riskSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

}  // namespace tovak::game
