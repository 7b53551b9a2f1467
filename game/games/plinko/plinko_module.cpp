/*
 * Assembles the record that describes the Plinko game to the shared runtime: its apps, remote
 * model, messages, menus, ad places and tutorial. PlinkoModule builds it afresh on each call and
 * keeps no state; MenuLayouts supplies the menus, the main screen first and the power-up offers
 * after it.
 */
#include "game/games/plinko/plinko_module.h"

#include "game/games/plinko/plinko_events.h"
#include "game/games/plinko/plinko_main_menu_layout.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/plinko/plinko_power_ups_layout.h"
#include "game/shell/config/machine_model_registry.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

namespace {
std::vector<GameMenuLayout> MenuLayouts() {
  std::vector<GameMenuLayout> layouts{MenuLayoutOf<PlinkoMainMenu>(MenuType::Main, &BuildPlinkoMainMenu)};
  // The loop keeps the returned vector alive until it ends, so its layouts can be moved out
  // instead of copied.
  for (GameMenuLayout& offer : PlinkoPowerUpMenuLayouts()) layouts.push_back(std::move(offer));
  return layouts;
}
}  // namespace

GameModule PlinkoModule() {
  auto place = [](std::string_view name, AdPlaces number) { return GameAdPlace{name, static_cast<int32_t>(number)}; };
  // Designated initializers must follow the order in which GameModule declares its members.
  return GameModule{
      .kind = "plinko",
      .apps = {TovakApp::Corvane, TovakApp::Dalmor, TovakApp::Fennick, TovakApp::Kelbry, TovakApp::Wendle},
      .model = MachineModelRegistry::ModelOf<PlinkoModel>(PlinkoModel::kRemoteKey),
      .messages = PlinkoMessageTypes(),
      .menuLayouts = MenuLayouts(),
      .adPlaces = {place("slot_rewarded", PlinkoAdPlaces::slot_rewarded), place("shield", PlinkoAdPlaces::shield),
                   place("free_balls_rewarded", PlinkoAdPlaces::free_balls_rewarded),
                   place("multiply_gates_rewarded", PlinkoAdPlaces::multiply_gates_rewarded),
                   place("jackpot_rewarded", PlinkoAdPlaces::jackpot_rewarded),
                   place("hyper_drive_rewarded", PlinkoAdPlaces::hyper_drive_rewarded)},
      .tutorialTypes = {{"BasketWithAds", static_cast<int32_t>(kBasketWithAdsTutorial)}},
      .achievements = {},
  };
}

}  // namespace tovak::game
