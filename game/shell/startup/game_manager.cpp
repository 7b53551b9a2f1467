#include "game/shell/startup/game_manager.h"

#include <exception>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/identity/leaderboard_manager.h"
#include "game/services/ads/ad_median_helper.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/analytics/analytic_helper.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/device/native_utils_factory.h"
#include "game/services/push/push_notification_helper.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/startup/account_ad_policy_host.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/config/content_catalog.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/damaged_store_notice.h"
#include "game/shell/menus/purchase_failure_notice.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::game {
namespace {

IMenuService& MenuService() { return *ServiceManager::Get<IMenuService>(); }

}  // namespace

GameManager::GameManager()
    : account_(std::make_unique<AccountViewModel>()),
      auth_manager_(std::make_unique<AuthenticationManager>()),
      leaderboard_manager_(std::make_unique<game::LeaderboardManager>()) {
  account_->SetCatalogueSource([] { return GameConfigs::Instance().ProductList().get(); });
}

GameManager::~GameManager() { Uninstall(); }

GameConfigs* GameManager::Configs() const { return &GameConfigs::Instance(); }

uint64_t GameManager::CurrentRun() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->RunId() : 0;
}

bool GameManager::IsApplicationFocus() { return focus_run_ != 0 && focus_run_ == CurrentRun() && focus_; }

bool GameManager::IsApplicationQuit() { return quit_run_ != 0 && quit_run_ == CurrentRun(); }

// ---- creation and start

void GameManager::Awake() {
  SingletonBehaviour<GameManager>::Awake();
  if (IsDestroyRequested()) return;  // a second root: removed by the singleton base
  AppRoot::Install(this);
  ad_policy_host_ = std::make_unique<AccountAdPolicyHost>(*account_);
  ServiceManager::Register<IAdPolicyHost>(ad_policy_host_.get());
  installed_ = true;

  engine::Application::SetTargetFrameRate(kTargetFrameRate);
  // NOTE: runs synchronously up to the first wait of the initial menu's show, so that menu is cached
  // before this returns.
  MenuService().InitializeAsync({}).ForgetOwnedBy(OwnedTasks());
  UpdateContentCatalog();
}

void GameManager::Start() {
  if (installed_) InitializeAsync().ForgetOwnedBy(OwnedTasks());
}

void GameManager::OnDestroy() {
  account_->Dispose();
  leaderboard_manager_->Dispose();
  Uninstall();
}

void GameManager::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  AppRoot::Uninstall(this);
  IAdPolicyHost* registered = nullptr;
  if (ServiceManager::TryGet(registered) && registered == ad_policy_host_.get()) ServiceManager::Unregister<IAdPolicyHost>();
  AdMedianHelper* policy = nullptr;
  if (admedian_helper_ && ServiceManager::TryGet(policy) && policy == admedian_helper_.get())
    ServiceManager::Unregister<AdMedianHelper>();
}

void GameManager::UpdateContentCatalog() { ContentCatalog::UpdateAsync(ContentCatalog::Current(), DestroyToken()).ForgetOwnedBy(OwnedTasks()); }

// ---- start-up

engine::Task<void> GameManager::MarkLoaded(engine::Task<void> load, bool* loaded, engine::CancellationToken token) {
  co_await load;
  if (!token.IsCancellationRequested()) *loaded = true;
}

void GameManager::LoadMainMenuMachineData() {
  // A cache lookup only: the main menu is a scene menu or the initial menu.
  auto* mainMenu = dynamic_cast<BaseMainMenuWithoutType*>(MenuService().GetMenu(MenuType::Main));
  if (!mainMenu) throw std::logic_error("The main menu is not in the menu cache at start-up");
  mainMenu->LoadMachineData();
}

engine::Task<void> GameManager::InitializeAsync() {
  // NOTE: every wait ends cancelled once the root is destroyed, and nothing touches the root after an
  // awaited task of its own objects unless the token says it still lives.
  const engine::CancellationToken token = DestroyToken();
  auto firstFrame = engine::NextFrame(token);
  co_await firstFrame;

  AnalyticFactory::Instance().Touch();
  RemoteConfigManager::InitializeAsync().ForgetOwnedBy(engine::ProcessTasks());
  NativeUtilsFactory::Instance();  // makes the device utilities
  IAPManager::Init();
  purchase_failure_notice_ = std::make_unique<PurchaseFailureNotice>();
  admedian_helper_ = std::make_unique<AdMedianHelper>();
  ServiceManager::Register<AdMedianHelper>(admedian_helper_.get());  // the rewarded buttons reach it here
  LoadMainMenuMachineData();

  // The remote activation is only waited for so long; running out is no error.
  auto activation = engine::Timeout(remoteActivation ? remoteActivation() : RemoteConfigManager::Activated(),
                                    kRemoteActivationWaitMs, engine::DelayType::DeltaTime);
  auto accountLoad = MarkLoaded(account_->InitializeAccountAsync(), &account_loaded_, token);
  auto inventoryLoad = MarkLoaded(account_->InitializeInventoryAsync(), &inventory_loaded_, token);
  auto configsLoad = Configs()->Load(false);
  auto loaded = engine::WhenAll(activation, accountLoad, inventoryLoad, configsLoad);
  co_await loaded;
  token.ThrowIfCancellationRequested();

  Configs()->ReloadFromRemote().ForgetOwnedBy(OwnedTasks());
  account_->TryClaimFirstSessionReward();
  admedian_helper_->Enable();
  MenuService().NavigateMenu(MenuType::Main, {}, false);
  // The store is loaded as the main menu shows, so that a payment left pending by an earlier run is
  // settled (and granted) at start-up rather than after the online services; the later load asked for
  // by the online start-up then finds it loaded or loading and does nothing.
  IAPManager::Instance().Load(false);
  // A store found damaged at start-up (kept aside and started over) is told now, over the main menu.
  damaged_store_notice_ = std::make_unique<DamagedStoreNotice>();

  auto analyticsDelay = engine::Delay(kAnalyticsDelayMs, engine::DelayType::DeltaTime, token);
  co_await analyticsDelay;
  analytic_helper_ = std::make_unique<AnalyticHelper>();
  InitializeCloudAsync().ForgetOwnedBy(OwnedTasks());

  auto lateDelay = engine::Delay(kLateServicesDelayMs, engine::DelayType::DeltaTime, token);
  co_await lateDelay;
  PushNotificationHelper::Instance().Touch();
  admedian_helper_->LoadAdSettingsAsync().ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> GameManager::InitializeCloudAsync() {
  const engine::CancellationToken token = DestroyToken();
  // The online services' SDK is the game services' sign-in service.
  const std::shared_ptr<sdk::gameservices::GameServices> services = sdk::gameservices::GameServices::DefaultInstance();
  std::exception_ptr signInFailure;
  try {
    auto sdkReady = services->Authentication().InitializeAsync();
    co_await sdkReady;
    token.ThrowIfCancellationRequested();

    const AuthenticationType kind = account_->IsGameAccountLinked() ? AuthenticationType::GameAccount : AuthenticationType::Guest;
    auto login = auth_manager_->LoginAsync(kind);
    co_await login;
    token.ThrowIfCancellationRequested();
  } catch (...) {
    signInFailure = std::current_exception();
  }
  if (signInFailure) {
    // The boards are set up only after a sign-in: a menu waiting for them hears that they will not come.
    if (!token.IsCancellationRequested()) leaderboard_manager_->GiveUpSetUp();
    std::rethrow_exception(signInFailure);
  }

  auto boards = leaderboard_manager_->InitializeAsync();
  co_await boards;
  token.ThrowIfCancellationRequested();

  IAPManager::Instance().Load(false);
  if (!account_->IsGameAccountLinked()) auth_manager_->LinkAccountAsync(AuthenticationType::GameAccount, true).ForgetOwnedBy(OwnedTasks());

  auto socialDelay = engine::Delay(kSocialDelayMs, engine::DelayType::DeltaTime, token);
  co_await socialDelay;
  // The social SDK would start here, with no callbacks; there is none on this machine.
}

// ---- focus and quit

void GameManager::Save() {
  // NOTE: what is saved before its load has finished would replace the stored player with an empty one.
  if (account_loaded_ && inventory_loaded_) {
    account_->SaveData(true);
  } else if (account_loaded_) {
    account_->AccountService()->Save(true, {}).ForgetOwnedBy(OwnedTasks());
  } else if (inventory_loaded_) {
    account_->InventoryService()->Save(true, {}).ForgetOwnedBy(OwnedTasks());
  }
  Configs()->Save();
}

void GameManager::OnApplicationFocus(bool hasFocus) {
  focus_ = hasFocus;
  focus_run_ = CurrentRun();
  if (hasFocus) return;
  SettlingBeforeFocusLossSave().Invoke();
  Save();
}

engine::Event<>& GameManager::SettlingBeforeQuitSave() {
  static engine::Event<> settling;
  return settling;
}

engine::Event<>& GameManager::SettlingBeforeFocusLossSave() {
  static engine::Event<> settling;
  return settling;
}

// NOTE: the engine calls quit hooks in creation order, and the root is made first, so an owner's own quit
// hook would come after this save; the owners settle through SettlingBeforeQuitSave instead.
void GameManager::OnApplicationQuit() {
  SettlingBeforeQuitSave().Invoke();
  Save();
  quit_run_ = CurrentRun();
  SingletonBehaviour<GameManager>::OnApplicationQuit();
}

}  // namespace tovak::game
