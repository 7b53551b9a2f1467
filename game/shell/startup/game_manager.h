#pragma once
// GameManager: the application root, one scene component per run that survives scene loads. It owns the
// run's player objects (the account, the sign-in front, the leaderboards), starts the menu service, brings
// the outside services up in a fixed order with fixed waits, starts the online services in the
// background, and saves the player when the application loses focus or quits. After start-up it only
// reacts to focus and quit. Components reach its objects through AppRoot (TovakBehaviour::Account(),
// Configs(), LeaderboardManager()) and IAuthenticationRoot.
//
// The scene's menu service must be registered before the root is created (the scene makes the
// MenuManager first); the main menu must be in its cache by the first frame after the start.
//
// Start-up (InitializeAsync), started from Start: one frame; analytics; the remote configuration's start;
// the device utilities; the store facade; the ad policy; the cached main menu starts loading its game's
// data; then together the remote activation (at most 3 s of game time), the account, the inventory and
// the configuration's first load; the configuration's reload after the remote fetch; the first-session
// reward; ads on; the main menu; 1 s; the analytics helper; the online services; 5 s; the push token;
// the ad settings. A failing step ends it with a logged error; nothing after it runs.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/foundation/runtime/app_root.h"
#include "game/foundation/runtime/singleton_behaviour.h"
#include "game/identity/authentication_manager.h"

namespace tovak::game {

class AccountAdPolicyHost;
class AccountViewModel;
class AdMedianHelper;
class AnalyticHelper;
class GameConfigs;
class LeaderboardManager;
class PurchaseFailureNotice;
class DamagedStoreNotice;

class GameManager final : public SingletonBehaviour<GameManager>, public IAppRoot, public IAuthenticationRoot {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kRemoteActivationWaitMs = 3000;
  static constexpr int kAnalyticsDelayMs = 1000;
  static constexpr int kLateServicesDelayMs = 5000;
  static constexpr int kSocialDelayMs = 7000;

  // Makes the account, the sign-in front and the leaderboards, in that order, not loaded.
  GameManager();
  ~GameManager() override;

  // ---- scene data
  engine::Ref<engine::GameObject> backgroundImage;  // nothing of the system reads it
  // What start-up waits for as the remote configuration's activation (at most 3 s); the remote
  // configuration's own unless replaced before the first frame.
  std::function<engine::Task<void>()> remoteActivation;

  // ---- the run's objects; each lives as long as the root
  AccountViewModel* Account() const override { return account_.get(); }
  GameConfigs* Configs() const override;
  game::LeaderboardManager* Leaderboards() const override { return leaderboard_manager_.get(); }
  AuthenticationManager* AuthManager() const override { return auth_manager_.get(); }
  // The ad policy; nullptr before its start-up step.
  AdMedianHelper* AdmedianHelper() const { return admedian_helper_.get(); }
  engine::GameObject* BackgroundImage() const { return backgroundImage.get(); }

  // The focus the engine last reported in this run (false before the first report).
  static bool IsApplicationFocus();
  // True once this run has begun to quit, after the quit's save.
  static bool IsApplicationQuit();

  // Raised when the application quits, before the quit's save: whoever still owes the player something
  // (a reward not yet paid) hands it over here, so the save stores it. Subscribers own their subscription;
  // main thread only.
  static engine::Event<>& SettlingBeforeQuitSave();
  // The same when the application loses focus, before that save (the app may be ended in the background).
  static engine::Event<>& SettlingBeforeFocusLossSave();

  // Writes the player now: the account and the inventory (each only once it has loaded, so an early save
  // never replaces the stored player with an empty one), then the popups' schedule.
  void Save();
  // The start-up sequence above; started by Start, without awaiting.
  engine::Task<void> InitializeAsync();
  // The online services: their SDK, the sign-in (the game account's kind when it is linked, else guest),
  // the leaderboards, the store catalogue's load, a silent link of the game account when it is not linked,
  // then 7 s. Started by the start-up, without awaiting; a failure ends it with a logged error.
  engine::Task<void> InitializeCloudAsync();
  // Checks the content catalogue for updates in the background once the localisation is ready.
  void UpdateContentCatalog();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  static uint64_t CurrentRun();
  void LoadMainMenuMachineData();
  void Uninstall();
  // Runs `load`, then sets `loaded` unless the root has gone meanwhile.
  static engine::Task<void> MarkLoaded(engine::Task<void> load, bool* loaded, engine::CancellationToken token);

  std::unique_ptr<AccountViewModel> account_;
  std::unique_ptr<AuthenticationManager> auth_manager_;
  std::unique_ptr<game::LeaderboardManager> leaderboard_manager_;
  std::unique_ptr<AccountAdPolicyHost> ad_policy_host_;
  std::unique_ptr<AdMedianHelper> admedian_helper_;
  std::unique_ptr<PurchaseFailureNotice> purchase_failure_notice_;
  std::unique_ptr<DamagedStoreNotice> damaged_store_notice_;
  std::unique_ptr<AnalyticHelper> analytic_helper_;
  bool account_loaded_ = false;
  bool inventory_loaded_ = false;
  bool installed_ = false;

  // The run (engine) each flag belongs to, so that a later run starts afresh.
  static inline uint64_t focus_run_ = 0;
  static inline bool focus_ = false;
  static inline uint64_t quit_run_ = 0;
};

}  // namespace tovak::game
