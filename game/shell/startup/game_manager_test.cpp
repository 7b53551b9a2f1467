#include "game/shell/startup/game_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/account/account_service.h"
#include "game/account/account_view_model.h"
#include "game/account/prefs_keys.h"
#include "game/services/ads/ad_median_helper.h"
#include "game/services/ads/ad_test_util.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using nlohmann::json;
using startup_test::StartupWorld;
constexpr double kFrameMs = StartupWorld::kFrameMs;

// A stored record's value as JSON; null when the key is absent.
json Stored(std::string_view key) {
  const std::string text = PrefsUtils::GetValue<std::string>(key, "");
  return text.empty() ? json() : json::parse(text);
}

// A store holding a returning player: 5000 gems, level 4, past the first session.
std::shared_ptr<engine::MemoryStore> StoredPlayer(bool gameAccountLinked = false) {
  return startup_test::StoredReturningPlayer(5000, {{"lv", 4}, {"ipgl", gameAccountLinked}});
}

template <class T>
class Recorded {
 public:
  Recorded() : subscription_(EventBus::Instance().Get<T>().Subscribe(EventHandler<T>([this](const T& m) { messages.push_back(m); }))) {}
  std::vector<T> messages;

 private:
  engine::Subscription subscription_;
};

// With the remote activation never completing, the main menu comes 3 s after the start-up began waiting
// (as soon as the player and the configuration have loaded); the online services 1 s later, the push
// token and the ad settings 5 s after that.
TEST(GameManagerTest, TheStartUpReachesTheMainMenuThreeSecondsInWhenTheRemoteActivationNeverCompletes) {
  StartupWorld run;
  engine::testing::LogCapture log;
  run.server->SetValues({{"leaderboard_model", startup_test::OneLeaderboard()}, {"ads_config", testing::AdSettingsJson()}});
  ShellScene& scene = run.BuildScene([&](ShellScene& built) { run.HoldRemoteActivation(built); });
  GameManager* root = scene.gameManager;
  EXPECT_EQ(GameManager::Instance(), root);
  EXPECT_EQ(AppRoot::Current(), root);
  EXPECT_EQ(IAuthenticationRoot::Current(), root->AuthManager());
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(root->AdmedianHelper(), nullptr);

  ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
  const double mainAt = run.FirstChangeTo(MenuType::Main);
  // The first frame starts the routine, the second begins the wait.
  EXPECT_DOUBLE_EQ(mainAt, 2 * kFrameMs + GameManager::kRemoteActivationWaitMs);
  ASSERT_EQ(run.menuChanges.size(), 2u);
  EXPECT_EQ(run.menuChanges[0].atMs, 0);
  EXPECT_EQ(run.menuChanges[0].from, MenuType::None);
  EXPECT_EQ(run.menuChanges[0].to, MenuType::Boot);
  EXPECT_EQ(run.menuChanges[1].from, MenuType::Boot);
  // The player and the configuration were in by then: the welcome gems are on the balance shown.
  EXPECT_EQ(root->Account()->SoftCurrencyBalance(), 1000);
  auto* mainMenu = dynamic_cast<PlaceholderMainMenu*>(scene.mainMenu);
  ASSERT_NE(mainMenu, nullptr);
  EXPECT_EQ(mainMenu->balanceText->text, "1.000");
  EXPECT_EQ(mainMenu->titleText->text, "Corvane");
  EXPECT_EQ(TooltipManager::Instance(), scene.tooltipManager);  // tooltips come from the scene's manager
  ASSERT_NE(root->AdmedianHelper(), nullptr);

  auto& auth = run.services->Authentication();
  ASSERT_TRUE(run.StepUntil([&] { return auth.IsInitialized(); }, 100));
  EXPECT_GE(run.NowMs() - mainAt, GameManager::kAnalyticsDelayMs);
  EXPECT_LE(run.NowMs() - mainAt, GameManager::kAnalyticsDelayMs + 3 * kFrameMs);
  const double cloudAt = run.NowMs();

  ASSERT_TRUE(run.StepUntil([] { return engine::Prefs::HasKey(PrefsKeys::PushToken); }, 200));
  EXPECT_GE(run.NowMs() - cloudAt, GameManager::kLateServicesDelayMs - kFrameMs);
  EXPECT_LE(run.NowMs() - cloudAt, GameManager::kLateServicesDelayMs + 3 * kFrameMs);
  ASSERT_TRUE(run.StepUntil([] { return AdMedian::Instance().IsInit(); }, 10));
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Exception), 0u)
      << ::testing::PrintToString(log.Texts(LogLevel::Error)) << ::testing::PrintToString(log.Texts(LogLevel::Exception));
}

// A save asked for before the account and the inventory have loaded leaves the stored player as it is;
// once loaded, the player is saved whole.
TEST(GameManagerTest, AFocusLossBeforeThePlayerHasLoadedKeepsTheStoredPlayer) {
  StartupWorld run(TovakApp::Corvane, StoredPlayer());
  engine::testing::LogCapture log;
  const json storedBag = Stored(PrefsKeys::Account::Properties);
  const json storedInventory = Stored(PrefsKeys::Inventory::OwnedProducts);
  ShellScene& scene = run.BuildScene();
  engine::Engine& engine = run.world->GetEngine();
  // Before the first frame, then while the loads run (the second frame starts them).
  for (int frames : {0, 2}) {
    SCOPED_TRACE(frames);
    for (int frame = 0; frame < frames; ++frame) run.Step();
    engine.SetFocus(false);
    EXPECT_EQ(Stored(PrefsKeys::Account::Properties), storedBag);
    EXPECT_EQ(Stored(PrefsKeys::Inventory::OwnedProducts), storedInventory);
    engine.SetFocus(true);
  }

  ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
  AccountViewModel& account = *scene.gameManager->Account();
  EXPECT_EQ(account.SoftCurrencyBalance(), 5000);
  EXPECT_EQ(account.Level(), 4);
  Raise(PlayerDataUpdateRequestEvent("lv", 5));
  engine.SetFocus(false);
  EXPECT_EQ(Stored(PrefsKeys::Account::Properties).value("lv", 0), 5);
  EXPECT_EQ(Stored(PrefsKeys::Inventory::OwnedProducts), storedInventory);
}

// A bag that writes whenever it is asked, loading as slowly as the test says.
class EagerBag final : public BaseAccountService {
 public:
  engine::Task<void> InitializeAsync(engine::CancellationToken) override { return loaded.GetTask(); }
  engine::Task<void> Save(bool, engine::CancellationToken) override {
    ++saves;
    return engine::Task<void>::CompletedTask();
  }
  engine::TaskCompletionSource<void> loaded;
  int saves = 0;
};

// The root itself holds back the save of a bag that has not loaded, whatever the bag does with it.
TEST(GameManagerTest, TheRootSavesNoBagBeforeItHasLoaded) {
  StartupWorld run;
  engine::testing::LogCapture log;
  EagerBag* bag = nullptr;
  run.BuildScene([&](ShellScene& built) {
    built.gameManager->Account()->SetAccountFactory([&] {
      auto made = std::make_unique<EagerBag>();
      bag = made.get();
      return made;
    });
  });
  ASSERT_TRUE(run.StepUntil([&] { return bag != nullptr; }, 10));
  run.world->GetEngine().SetFocus(false);
  EXPECT_EQ(bag->saves, 0);
  run.world->GetEngine().SetFocus(true);

  bag->loaded.SetResult();
  ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
  const int atStart = bag->saves;  // the first session's welcome gems are written with their mark
  run.world->GetEngine().SetFocus(false);
  EXPECT_EQ(bag->saves, atStart + 1);
}

// Records, in its own quit hook (which runs after the root's), what the root's quit left behind.
class QuitProbe final : public engine::Behaviour {
 public:
  std::optional<bool> quitFlag;
  json bag;

 protected:
  void OnApplicationQuit() override {
    quitFlag = GameManager::IsApplicationQuit();
    bag = Stored(PrefsKeys::Account::Properties);
  }
};

TEST(GameManagerTest, LosingFocusSavesRegainingOnlyTellsAndQuittingSavesBeforeItIsMarked) {
  StartupWorld run(TovakApp::Corvane, StoredPlayer());
  engine::testing::LogCapture log;
  ShellScene& scene = run.BuildScene();
  ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
  auto* probe = run.world->Create("Probe")->AddComponent<QuitProbe>();
  EXPECT_FALSE(GameManager::IsApplicationFocus()) << "nothing was reported yet";
  engine::Engine& engine = run.world->GetEngine();

  Raise(PlayerDataUpdateRequestEvent("lv", 6));
  engine.SetFocus(false);
  EXPECT_FALSE(GameManager::IsApplicationFocus());
  EXPECT_EQ(Stored(PrefsKeys::Account::Properties).value("lv", 0), 6);
  EXPECT_FALSE(run.prefs_store->HasUnsavedChanges()) << "committed at the focus loss";

  Raise(PlayerDataUpdateRequestEvent("lv", 7));
  engine.SetFocus(true);
  EXPECT_TRUE(GameManager::IsApplicationFocus());
  EXPECT_EQ(Stored(PrefsKeys::Account::Properties).value("lv", 0), 6);

  EXPECT_FALSE(GameManager::IsApplicationQuit());
  engine.Quit();
  EXPECT_TRUE(GameManager::IsApplicationQuit());
  ASSERT_TRUE(probe->quitFlag.has_value());
  EXPECT_TRUE(*probe->quitFlag);
  EXPECT_EQ(probe->bag.value("lv", 0), 7);
  EXPECT_EQ(scene.gameManager->Account()->Level(), 7);
  EXPECT_FALSE(run.prefs_store->HasUnsavedChanges()) << "committed at the quit";
}

// A run whose game account is linked signs in with it and links nothing; an unlinked run signs in as a
// guest, then links the game account silently.
TEST(GameManagerTest, TheOnlineStartUpSignsInByTheLinkState) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "linked" : "not linked");
    StartupWorld run(TovakApp::Corvane, StoredPlayer(linked));
    engine::testing::LogCapture log;
    run.server->SetValues({{"leaderboard_model", startup_test::OneLeaderboard()}});
    Recorded<LoginCompletedEvent> logins;
    run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
    run.StepFor(GameManager::kAnalyticsDelayMs + 3000);

    std::vector<std::string> seen;
    for (const LoginCompletedEvent& e : logins.messages)
      seen.push_back(AuthenticationTypeName(e.AuthType) + (e.IsAccountLinking ? " link" : " sign-in") +
                     (e.IsSuccess() ? "" : " failed: " + e.Error));
    if (linked) {
      EXPECT_EQ(seen, std::vector<std::string>{"Google sign-in"});
      EXPECT_EQ(run.services->Authentication().LinkCount(), 0);
    } else {
      EXPECT_EQ(seen, (std::vector<std::string>{"Guest sign-in", "Google link"}));
      EXPECT_EQ(run.services->Authentication().LinkCount(), 1);
    }
  }
}

class ReportingCatalog final : public IContentCatalog {
 public:
  engine::Task<std::vector<std::string>> CheckForCatalogUpdates() override {
    if (failCheck) {
      return engine::Task<std::vector<std::string>>::FromException(
          std::make_exception_ptr(std::runtime_error("catalogue unreachable")));
    }
    return engine::Task<std::vector<std::string>>::FromResult({"remote"});
  }
  engine::Task<void> UpdateCatalogs(std::vector<std::string> catalogs) override {
    updated = std::move(catalogs);
    return engine::Task<void>::CompletedTask();
  }
  bool failCheck = false;
  std::vector<std::string> updated;
};

TEST(GameManagerTest, TheContentCatalogueIsCheckedAtCreationAndAFailureIsOnlyLogged) {
  for (const bool failCheck : {false, true}) {
    SCOPED_TRACE(failCheck ? "failing" : "reporting");
    StartupWorld run;
    engine::testing::LogCapture log;
    auto catalog = std::make_shared<ReportingCatalog>();
    catalog->failCheck = failCheck;
    ContentCatalog::Install(catalog);
    run.BuildScene();
    EXPECT_EQ(catalog->updated, failCheck ? std::vector<std::string>{} : std::vector<std::string>{"remote"});
    EXPECT_EQ(log.ContainsSubstring(LogLevel::Exception, "catalogue unreachable"), failCheck);
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
  }
}

}  // namespace
}  // namespace tovak::game
