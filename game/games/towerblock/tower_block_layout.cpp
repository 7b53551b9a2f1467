/*
 * Assembles the game screen from the board, the top bar and the control panel, and connects all
 * three to the menu component on the root. Taps go from the panel's buttons through the callbacks
 * to the menu, which holds the board's machine.
 */
#include "game/games/towerblock/tower_block_layout.h"

#include "engine/ui/rect_transform.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/games/shared/lane_game_panel_layout.h"
#include "game/games/towerblock/tower_block_board.h"
#include "game/shell/animations/rect_stater.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kSky{0.42f, 0.68f, 0.94f, 1};
constexpr Color kBar{0.14f, 0.18f, 0.3f, 1};
constexpr Color kYellow{0.98f, 0.78f, 0.2f, 1};
constexpr Color kOption{0.2f, 0.28f, 0.46f, 1};
// On the 1920 high canvas the board spans -580 to 720, which leaves 240 units above it and 380
// below.
constexpr Vector2 kBoardSize{1080, 1300};
constexpr Vector2 kBoardCentre{0, 70};

// The machine's area between rounds and during a round: the board slides up a little while playing.
RectStater* AreaStates(GameObject* root, engine::RectTransform* area) {
  // The stater sits on the board's own root, so the whole board moves. Both target rects are empty
  // siblings of the board with its size, so only y differs: 70 at rest, 100 in a round. Resting
  // comes first in the list, playing second.
  auto* stater = area->gameObject()->AddComponent<RectStater>();
  engine::RectTransform* resting = CenteredElement(root, "AreaReadyToPlay", kBoardSize, kBoardCentre);
  engine::RectTransform* playing = CenteredElement(root, "AreaInGame", kBoardSize, {kBoardCentre.x, kBoardCentre.y + 30});
  stater->states = {resting, playing};
  return stater;
}

}  // namespace

TowerBlockMainMenu* BuildTowerBlockMainMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kSky, "sky");
  auto* menu = root->AddComponent<TowerBlockMainMenu>();
  menu->isRoot = true;
  // Built before the bar and the panel, so that they draw over the board where they overlap.
  const TowerBlockBoard board = BuildTowerBlockBoard(root, kBoardCentre, kBoardSize);
  menu->machine = board.machine;
  menu->machineRectStater = AreaStates(root, board.area);
  GameObject* topBar = screen_layout::StoreAndSettingsBar(root, kBar, kYellow);
  // A canvas group acts on everything below it, so this one entry covers all the bar's buttons.
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  // The callbacks keep a plain pointer to the menu; it lives on the root that also holds the
  // panel, so the buttons do not outlast it.
  menu->controlGroups.push_back(BuildLaneGamePanel(root, {.playName = kTowerBlockPlayButtonName,
                                                         .goName = kTowerBlockGoButtonName,
                                                         .goCaption = "DROP",
                                                         .collectName = kTowerBlockCollectButtonName,
                                                         .optionFace = kOption,
                                                         .onPlay = [menu] { menu->OnPlayButtonClick(false); },
                                                         .onGo = [menu] { menu->OnDropButtonClick(); },
                                                         .onCollect = [menu] { menu->OnCollectButtonClick(); }}));
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
