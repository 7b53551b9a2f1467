#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/account_view_model.h"
#include "game/account/prefs_keys.h"
#include "game/meta/luckychest/lucky_chest_layout.h"
#include "game/meta/luckychest/lucky_chest_menu.h"
#include "engine/prefs/sqlite_store.h"
#include "game/shell/startup/startup_test_util.h"

extern char** environ;

namespace tovak::game {
namespace {

using nlohmann::json;
using startup_test::StartupWorld;

// The stored index of the last chest opened; -2 when no player is stored.
int StoredLastChest() {
  const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "");
  return text.empty() ? -2 : json::parse(text).value("llci", -1);
}

constexpr int64_t kGems = 5000;
constexpr int64_t kFirstChest = 100;  // the packaged configuration's first chest below 100,000 gems

// Starts the app over `run` for a returning player with kGems and opens a chest after its video, collecting
// nothing. The application root is made first, so its focus and quit hooks (the save) run before the
// menu's own; the opened chest is paid before that save all the same, and committed with it.
LuckyChestMenu* OpenAChest(StartupWorld& run, ShellScene& scene) {
  if (!run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100)) return nullptr;
  EXPECT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), kGems);
  MenuManager::Navigate(MenuType::LuckyChest);
  if (!run.StepUntil([&] { return run.FirstChangeTo(MenuType::LuckyChest) >= 0; }, 100)) return nullptr;
  auto* menu = dynamic_cast<LuckyChestMenu*>(MenuManager::Service()->GetMenu(MenuType::LuckyChest));
  if (!menu) return nullptr;
  menu->rewardedButton->OnWatchRewardClicked();
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "lucky_chest_rewarded")));
  if (!menu->CurrentReward().has_value()) return nullptr;
  run.Step();  // opening, nothing collected
  return menu;
}

TEST(LuckyChestQuitTest, AnOpenedChestIsPaidAndStoredWhenTheAppQuitsOrLosesFocus) {
  for (const startup_test::LeavingTheApp& c : startup_test::QuitOrFocusLoss()) {
    SCOPED_TRACE(c.label);
    StartupWorld run(TovakApp::Corvane, startup_test::StoredReturningPlayer(kGems));
    RegisterLuckyChestLayout();
    ShellScene& scene = run.BuildScene();
    LuckyChestMenu* menu = OpenAChest(run, scene);
    ASSERT_NE(menu, nullptr);
    c.leave(run.world->GetEngine());

    EXPECT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), kGems + kFirstChest);
    EXPECT_EQ(startup_test::StoredGems(), kGems + kFirstChest);
    EXPECT_EQ(StoredLastChest(), 0);
    EXPECT_FALSE(run.prefs_store->HasUnsavedChanges()) << "committed with the root's save";
    EXPECT_TRUE(menu->IsClaimed()) << "paid once, at the open";
  }
}

// The child of the test below: the app on a store file, a chest opened, the focus lost, and the process
// ended there as the system ends a backgrounded app, without its quit or any destructor.
constexpr const char* kKillStoreVariable = "TOVAK_LUCKY_CHEST_KILL_STORE";
constexpr int kKilledAfterFocusLoss = 42;

TEST(LuckyChestKillChild, LosesFocusThenIsKilled) {
  const char* file = std::getenv(kKillStoreVariable);
  if (!file) GTEST_SKIP() << "run by LuckyChestQuitTest in a process of its own";
  std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(file);
  ASSERT_NE(store, nullptr);
  StartupWorld run(TovakApp::Corvane, startup_test::StoredReturningPlayer(kGems, json::object(), store));
  RegisterLuckyChestLayout();
  ShellScene& scene = run.BuildScene();
  ASSERT_NE(OpenAChest(run, scene), nullptr);
  run.world->GetEngine().SetFocus(false);
  std::_Exit(kKilledAfterFocusLoss);
}

TEST(LuckyChestQuitTest, AnOpenedChestIsOnDiskWhenTheAppIsKilledAfterLosingFocus) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tovak-lucky-chest-" + std::to_string(getpid()) + ".sqlite");
  std::filesystem::remove(file);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  environment.push_back(std::string(kKillStoreVariable) + "=" + file.string());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=LuckyChestKillChild.LosesFocusThenIsKilled";
  char* argv[] = {self.data(), filter.data(), nullptr};

  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), kKilledAfterFocusLoss) << "the child did not reach its focus loss";

  std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(file);
  ASSERT_NE(store, nullptr);
  engine::Prefs::SetStore(store);
  PrefsUtils::ClearCacheForTests();
  EXPECT_EQ(startup_test::StoredGems(), kGems + kFirstChest);
  EXPECT_EQ(StoredLastChest(), 0);
  engine::Prefs::SetStore(nullptr);
  PrefsUtils::ClearCacheForTests();
  store.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

}  // namespace
}  // namespace tovak::game
