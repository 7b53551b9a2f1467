#pragma once
// BaseMainMenu<TMachine, TControlGroup>: the typed base of a game's main screen over BaseMainMenuCore.
// TMachine is the type the configuration asset holds the game's model as; TControlGroup is the screen's
// control panel (GameControlGroup or one derived from it). Main thread only.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "game/mainmenu/base_main_menu_core.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

template <class TMachine, class TControlGroup = GameControlGroup>
class BaseMainMenu : public BaseMainMenuCore {
  static_assert(std::is_base_of_v<GameControlGroup, TControlGroup>, "a main menu's panels are control panels");

 public:
  // ---- layout data: one panel per panel design; the configured design picks the active one
  std::vector<engine::Ref<TControlGroup>> controlGroups;

  size_t ControlGroupCount() const override { return controlGroups.size(); }
  GameControlGroup* ControlGroupAt(size_t index) const override { return controlGroups.at(index).get(); }
  // The active panel; read only after the first configuration was applied.
  TControlGroup* ControlGroup() const { return static_cast<TControlGroup*>(ActiveControlGroup()); }
  // The configuration asset's game model; null when it holds none of this type.
  std::shared_ptr<const TMachine> MachineModel() const {
    const GameConfigs* configs = Configs();
    return configs ? configs->MachineModelAs<TMachine>() : nullptr;
  }
};

}  // namespace tovak::game
