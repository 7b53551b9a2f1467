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
#include "game/meta/endless_chain_layouts.h"
#include "game/meta/fortune_wheel_layouts.h"
#include "game/meta/leaderboard_layouts.h"
#include "game/meta/level_up_layout.h"
#include "game/meta/lucky_chest_layout.h"
#include "game/meta/more_apps_layouts.h"
#include "game/services/analytic_factory.h"
#include "game/services/iap_manager.h"
#include "game/services/services_events.h"
#include "game/shell/shell_menu_layouts.h"
#include "game/shell/tutorial/dialogue_template.h"
#include "game/shell/tutorial/tutorial_events.h"
#include "game/shell/tutorial/tutorial_pointer_templates.h"

namespace tovak::app {

void BootGame(engine::Engine& engine) {
  engine::Prefs::AttachTo(engine);
  game::Bootstrapper::Initialize();
  game::RegisterServicesEvents();
  game::RegisterAccountEvents();
  game::RegisterIdentityEvents();
  game::RegisterTutorialEvents();
  game::Logger::Init();
  game::IAPManager::Init();
  game::AnalyticFactory::Instance().Touch();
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
