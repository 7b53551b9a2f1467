/*
 * Runs the game's start-up as one fixed sequence of calls on the calling thread. The prefs are
 * attached first, then come the bootstrapper, the event registrations, the logger, the store and
 * analytics, and last the layouts and templates. The function keeps no state and returns no
 * result, so a caller learns nothing here about how a step went.
 */
#include "app/boot.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "game/account/account_events.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/runtime/logger.h"
#include "game/identity/identity_events.h"
#include "game/mainmenu/insufficient_balance_menu.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/mainmenu/store_and_settings_layouts.h"
#include "game/meta/endlesschain/endless_chain_layouts.h"
#include "game/meta/wheels/fortune_wheel_layouts.h"
#include "game/meta/leaderboard/leaderboard_layouts.h"
#include "game/meta/levelup/level_up_layout.h"
#include "game/meta/luckychest/lucky_chest_layout.h"
#include "game/meta/moreapps/more_apps_layouts.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/services_events.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/tutorial/dialogue_template.h"
#include "game/tutorial/tutorial_events.h"
#include "game/tutorial/tutorial_pointer_templates.h"

namespace tovak::app {

void BootGame(engine::Engine& engine) {
  // The frame-end commit goes to the writer thread, so a frame never waits for the disk; a purchase is
  // confirmed only on its commit's result (Prefs::WhenCommitted).
  engine::Prefs::AttachTo(engine, engine::PrefsCommit::OnWriterThread);
  game::Bootstrapper::Initialize();
  game::RegisterServicesEvents();
  game::RegisterAccountEvents();
  game::RegisterIdentityEvents();
  game::RegisterTutorialEvents();
  game::Logger::Init();
  game::IAPManager::Init();
  // Asking for the instance here means it exists by the time BootGame returns, not only at the
  // first report.
  game::AnalyticFactory::Instance().Touch();
  // From here on each group of screens registers through its own call. The list is kept by hand: a
  // new group's Register function is not found by itself.
  game::RegisterShellMenuLayouts();
  game::RegisterStoreAndSettingsLayouts();
  game::RegisterRewardPopupLayouts();
  game::RegisterLevelUpLayout();
  game::RegisterLuckyChestLayout();
  game::RegisterLeaderboardLayouts();
  game::RegisterMoreAppsLayouts();
  game::RegisterEndlessChainLayouts();
  game::RegisterInsufficientBalanceLayout();
  game::RegisterFortuneWheelLayouts();
  game::RegisterDialogueBubbleTemplate();
  game::RegisterTutorialPointerTemplates();
}

}  // namespace tovak::app
