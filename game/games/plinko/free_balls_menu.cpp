/*
 * Fills the offer's text, its check and its reward from one configured ball count, and offers it
 * only while the board is ready.
 */
#include "game/games/plinko/free_balls_menu.h"

#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

int32_t FreeBallsMenu::BallCount() const {
  const GameConfigs* configs = Configs();
  // Without a configuration the count is 0, which makes CanApply refuse the offer.
  return configs ? configs->FreeBallsModel().BallCount() : 0;
}

std::vector<FormatArg> FreeBallsMenu::DescriptionArgs() const { return {BallCount()}; }

bool FreeBallsMenu::CanApply() const {
  const PlinkoMainMenu* screen = PlinkoMainMenu::Find();
  return BallCount() > 0 && screen && screen->IsMachineReady();
}

std::string FreeBallsMenu::LastUsageKey() const { return std::string(PlayerDataKeys::LastFreeBallsUsageTime); }
void FreeBallsMenu::RaiseEarned() { Raise(FreeBallsEarnedEvent(BallCount())); }

}  // namespace tovak::game
