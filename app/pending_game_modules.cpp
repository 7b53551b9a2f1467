/*
 * Builds the module records of four game kinds that show the shell's placeholder main menu, with
 * Pending filling in what they share and PendingGameModules supplying each kind's apps, remote key
 * and extras.
 */
#include "app/pending_game_modules.h"

#include "game/shell/config/machine_model_registry.h"
#include "game/shell/startup/placeholder_menus.h"

namespace tovak::app {
namespace {

using game::TovakApp;

// Callers must name TModel explicitly, as no parameter carries it. It picks the type that the
// registry ties to remoteKey.
template <class TModel>
game::GameModule Pending(std::string_view kind, std::vector<TovakApp> apps, std::string_view remoteKey,
                         std::vector<game::GameAdPlace> adPlaces = {}, std::vector<game::GameTutorialType> tutorialTypes = {}) {
  return game::GameModule{
      .kind = kind,
      .apps = std::move(apps),
      .model = game::MachineModelRegistry::ModelOf<TModel>(remoteKey),
      .messages = {},
      .menuLayouts = {game::PlaceholderMainMenuLayout()},
      .adPlaces = std::move(adPlaces),
      .tutorialTypes = std::move(tutorialTypes),
      .achievements = {},
  };
}

}  // namespace

std::vector<game::GameModule> PendingGameModules() {
  std::vector<game::GameModule> modules;
  modules.push_back(Pending<TowerBlockModel>("towerblock", {TovakApp::Yorvel, TovakApp::Abrell}, "tower_block_model"));
  // The one record with an ad place; the others fall back on Pending's empty default.
  modules.push_back(Pending<HiloModel>("hilo", {TovakApp::Brivet}, "hilo_model", {{"skip_card_rewarded", 24}}));
  modules.push_back(Pending<LimboModel>("limbo", {TovakApp::Caddow}, "limbo_model"));
  modules.push_back(Pending<PenaltyShootModel>("penaltyshoot", {TovakApp::Elmsby}, "penalty_shoot_model"));
  return modules;
}

}  // namespace tovak::app
