// The packaged configuration asset of every app of the family, read from assets/ as the app reads it,
// with the family's game modules.

#include <gtest/gtest.h>

#include <set>

#include "app/game_modules.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/config/game_configs_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;

class PackagedGameConfigsTest : public game_configs_test::GameConfigsTest, public ::testing::WithParamInterface<TovakApp> {
 protected:
  void SetUp() override {
    GameConfigsTest::SetUp();
    app::AddGameModules();
  }
};

// Each asset names its own app and carries every value a load needs, with the remote side unreachable.
TEST_P(PackagedGameConfigsTest, LoadsWithEverythingTheAppNeeds) {
  const TovakApp app = GetParam();
  GameConfigs::SelectApp(app);
  GameConfigs& configs = GameConfigs::Instance();
  EXPECT_EQ(configs.TovakApp(), app);
  EXPECT_EQ(configs.Store(), StoreType::GooglePlay);
  EXPECT_EQ(configs.Attribution().appToken.size(), 12u);
  EXPECT_FALSE(configs.Attribution().logPurchase.empty());
  EXPECT_EQ(GameConfigs::ContentUrl().rfind("https://", 0), 0u);

  server->SetFailing(true);
  StartRemoteConfig();
  Run(synced);
  log.Clear();
  Run(configs.Load());
  ASSERT_TRUE(configs.Rating());
  ASSERT_TRUE(configs.FortuneWheel());
  EXPECT_FALSE(configs.FortuneWheel()->Items.empty());
  ASSERT_TRUE(configs.ProductList());
  EXPECT_FALSE(configs.ProductList()->Products.empty());
  ASSERT_TRUE(configs.Levels());
  EXPECT_FALSE(configs.AutoLB()->empty());
  EXPECT_TRUE(configs.MachineModel().has_value());
  EXPECT_EQ(machineChanges, 1);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryApp, PackagedGameConfigsTest, ::testing::ValuesIn(AllTovakApps()),
                         [](const ::testing::TestParamInfo<TovakApp>& param) { return ToString(param.param); });

TEST(PackagedGameConfigsTokensTest, EveryAppHasItsOwnAttributionTokens) {
  std::set<std::string> appTokens, purchaseTokens;
  for (TovakApp app : AllTovakApps()) {
    const GameConfigs configs = GameConfigs::LoadOrCreateInstance(app);
    appTokens.insert(configs.Attribution().appToken);
    purchaseTokens.insert(configs.Attribution().logPurchase);
  }
  EXPECT_EQ(appTokens.size(), AllTovakApps().size());
  EXPECT_EQ(purchaseTokens.size(), AllTovakApps().size());
}

}  // namespace
}  // namespace tovak::game
