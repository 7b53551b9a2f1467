/*
 * Puts the start-up scene together in one pass, where order matters: the card catalog and the game
 * modules are in place before the shell's scene is built, and the tutorial overlay needs the
 * canvas which that build returns. The log component stays behind on its own object and works from
 * menu events alone.
 */
#include "app/scene.h"

#include <memory>

#include "app/game_modules.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/meta/moreapps/more_apps_cards.h"
#include "game/shell/config/content_catalog.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/ad_placeholder.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/shell_scene.h"
#include "game/tutorial/tutorial_overlay.h"

namespace tovak::app {
namespace {

// Tells a person watching the log that the start-up has reached the main menu.
class MainMenuLog final : public game::TovakBehaviour {
 protected:
  void Awake() override {
    TovakBehaviour::Awake();
    subscription_ = Subscribe<game::MenuChangedEvent>(&MainMenuLog::OnMenuChanged);
  }

 private:
  void OnMenuChanged(const game::MenuChangedEvent& e) {
    // Keeps no state, so a later return to the main menu logs again, while a change to Boot logs
    // nothing.
    if (e.To == game::MenuType::Main) engine::Debug::Log("tovak: main menu shown");
  }

  engine::Subscription subscription_;
};

}  // namespace

void BuildScene(bool drawn) {
  // The family's app cards of the more-apps menu are packaged with the app.
  game::ContentCatalog::Install(std::make_shared<game::MoreAppsCardCatalog>());
  AddGameModules();
  game::RegisterRunGameModule(game::GameConfigs::Instance().TovakApp());
  engine::GameObject::Create("MainMenuLog")->AddComponent<MainMenuLog>();
  // Lasts until the function returns, so the shell's scene, the overlay and the placeholder are
  // all built within it; the log object above is not.
  engine::ConstructionScope scope;
  const game::ShellScene scene = game::BuildShellScene(game::MenuType::Boot);
  game::BuildTutorialOverlay(scene.canvas->gameObject());
  if (drawn) game::AdPlaceholder::Build();
}

}  // namespace tovak::app
