/*
 * Connects Plinko's model, messages and main menu screen to the shell, and recognises a Plinko app
 * by the model key its configuration names.
 */
#include "game/games/plinko/plinko_game.h"

#include "game/games/plinko/plinko_main_menu_layout.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/plinko/slot_collected_chip_event.h"
#include "game/shell/game_configs.h"
#include "game/shell/remote_config_keys.h"
#include "game/shell/shell_menu_layouts.h"

namespace tovak::game {

bool IsPlinkoApp(TovakApp app) {
  try {
    return GameConfigs::GetMachineOf(app).remoteKey == RemoteConfigKeys::PlinkoModel;
  } catch (const std::out_of_range&) {
    // An out_of_range from the lookup counts as not Plinko.
    return false;
  }
}

void RegisterPlinkoGame() {
  RegisterPlinkoModel();
  RegisterPlinkoEvents();
  RegisterMenuLayout<PlinkoMainMenu>(MenuType::Main, &BuildPlinkoMainMenu);
}

}  // namespace tovak::game
