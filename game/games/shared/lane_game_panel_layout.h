#pragma once
// The control panel of the lane games on the 1080 x 1920 reference canvas: the board and risk rows (a
// board-dependent risk), the bet pager with its - and + buttons, the main button showing Play or Go and
// the collect button. Each game names its buttons and binds their clicks. Main thread only.

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/games/shared/lane_game_control_group.h"

namespace tovak::game {

struct LaneGamePanelSpec {
  std::string playName;
  std::string goName;
  std::string goCaption;
  std::string collectName;
  engine::Color optionFace;
  std::function<void()> onPlay;
  std::function<void()> onGo;
  std::function<void()> onCollect;
};

ChickenRoadGameControlGroup* BuildLaneGamePanel(engine::GameObject* root, LaneGamePanelSpec spec);

}  // namespace tovak::game
