// A first session is started on a store file and killed at a frame or a commit drawn from a seed. The
// welcome gems and their "granted" mark are stored together or not at all, the gems the player was
// shown are stored, and the restart on the file leaves the player with the welcome gems exactly once.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;

constexpr int64_t kWelcomeGems = 1000;  // the packaged "starting_chip"

struct Shown {
  int64_t gems = 0;  // the balance on screen
};

int64_t ShownBalance() {
  IAppRoot* root = AppRoot::Current();
  AccountViewModel* account = root ? root->Account() : nullptr;
  return account ? account->SoftCurrencyBalance() : 0;
}

TEST(WelcomeGemsKillTest, TheWelcomeGemsAndTheirMarkAreStoredTogetherAndGrantedOnce) {
  engine::prefs_test::TempDir dir;
  int granted = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 24, .minMoments = 1, .maxMoments = 40},
      [](KillableFlow<Shown>& flow, uint32_t) {
        startup_test::StartupWorld run(TovakApp::Corvane, flow.Store());
        run.BuildScene();
        for (;;) {
          run.Step();
          flow.FrameEnded({ShownBalance()});
        }
      },
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const testing::StoredPlayer player = testing::ReadStoredPlayer(stored);
        const bool marked = !player.Property<bool>(std::string(PlayerDataKeys::FirstSession), true);
        EXPECT_EQ(player.gems, marked ? kWelcomeGems : 0) << "the grant and its mark were stored apart";
        if (at.shown.gems > 0) {
          EXPECT_EQ(player.gems, kWelcomeGems) << "shown, then lost";
        }
        granted += marked;

        startup_test::StartupWorld restart(TovakApp::Corvane, stored);
        restart.BuildScene();
        EXPECT_TRUE(restart.StepUntil([&] { return restart.FirstChangeTo(MenuType::Main) >= 0; }, 200));
        restart.StepFor(6000);  // past the account's timed save
        EXPECT_EQ(ShownBalance(), kWelcomeGems) << "lost, or granted twice";
        return true;
      });
  EXPECT_GT(granted, 0) << "no kill came after the grant";
  EXPECT_LT(granted, 24) << "no kill came before the grant";
}

}  // namespace
}  // namespace tovak::game
