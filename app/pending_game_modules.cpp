#include "app/pending_game_modules.h"

#include "game/shell/config/machine_model_registry.h"
#include "game/shell/startup/placeholder_menus.h"

namespace tovak::app {
namespace {

using game::TovakApp;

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
  modules.push_back(Pending<TwistModel>("twist", {TovakApp::Sorvik}, "twist_model", {{"twist_rewind_rewarded", 21}},
                                        {{"EarthTwistElement", 3},
                                         {"SaturnTwistElement", 4},
                                         {"MarsTwistElement", 5},
                                         {"RocketTwistElement", 6},
                                         {"BlackHoleTwistElement", 7}}));
  return modules;
}

}  // namespace tovak::app
