// The feature models read through the remote configuration as the configuration asset reads them: every
// model stored as a JSON text under its key, one bad key next to good ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/account_test_util.h"
#include "game/account/feature_config_keys.h"
#include "game/account/feature_models.h"
#include "game/account/in_app_product.h"
#include "game/account/lucky_chest_model.h"
#include "game/account/timed_feature_models.h"
#include "game/account/wheel_model.h"
#include "game/services/remoteconfig/remote_config_test_util.h"

namespace tovak::game {
namespace {

using account_test::ReadFixture;
using engine::LogLevel;

// Serves the models from the built-in defaults alone, so that the tests control the exact text
// behind each key.
class FeatureConfigReadTest : public remote_config_test::RemoteConfigTest {
 protected:
  // The fixture's models as texts, "fortune_wheel" and "iap_products" beside them, and the bad values.
  static std::string Defaults() {
    nlohmann::json defaults = nlohmann::json::object();
    const nlohmann::json models = nlohmann::json::parse(ReadFixture("feature_models.json"));
    // dump() turns each model back into text, so the outer object maps keys to strings and not to
    // nested objects.
    for (const auto& [key, model] : models.items()) defaults[key] = model.dump();
    defaults[std::string(FeatureConfigKeys::FortuneWheel)] = ReadFixture("fortune_wheel.json");
    defaults[std::string(FeatureConfigKeys::ProductList)] = ReadFixture("iap_products.json");
    // These assignments come after the fixture loop on purpose: they replace any good text already
    // stored under the same keys.
    defaults[std::string(FeatureConfigKeys::Shield)] = R"({"enabled": true, "threshold": )";       // no JSON
    defaults[std::string(FeatureConfigKeys::LuckyChest)] = R"({"segments": [{"min_balance": 1e30}]})";  // out of range
    defaults[std::string(FeatureConfigKeys::SpecialWheel)] = "";  // empty: no model
    return defaults.dump();
  }

  template <class T>
  static T Read(std::string_view key, T defaultVal = T{}) {
    // The default is moved in, and it is what comes back for a key that is missing, empty or
    // unreadable. For the shared_ptr types T{} is null, which is how "no model" looks to the
    // caller.
    return RemoteConfigManager::GetConfig<T>(std::string(key), std::move(defaultVal));
  }
};

TEST_F(FeatureConfigReadTest, ABadKeyGetsItsDefaultOnceLoggedAndSpoilsNoOther) {
  // With the server failing, no fetched value can stand in for the defaults under test.
  server->SetFailing(true);
  RemoteConfigSettings::Instance() = Settings(Defaults());
  auto synced = RemoteConfigManager::InitializeAsync();
  Finish(synced);
  // Start-up with a failing server may log on its own; clearing here leaves only what the reads
  // below report.
  log.Clear();

  // Repeating the reads shows that a bad key keeps answering with its default, and that its error
  // is not logged again on later rounds.
  for (int read = 0; read < 3; ++read) {
    const ShieldModel shield = Read<ShieldModel>(FeatureConfigKeys::Shield);
    EXPECT_FALSE(shield.Enabled());
    EXPECT_EQ(Read<std::shared_ptr<const LuckyChestModel>>(FeatureConfigKeys::LuckyChest), nullptr);
    EXPECT_EQ(Read<std::shared_ptr<const WheelModel>>(FeatureConfigKeys::SpecialWheel), nullptr);
    // An unknown key and the empty text above are ordinary absences: they give null and add
    // nothing to the error count.
    EXPECT_EQ(Read<std::shared_ptr<const RatingDataModel>>("no_such_key"), nullptr);

    // The good keys are read between the bad ones in every round, so a failure that spread to its
    // neighbours would show here.
    EXPECT_TRUE(Read<JackpotModel>(FeatureConfigKeys::Jackpot).Enabled());
    EXPECT_EQ(Read<FreeBallsModel>(FeatureConfigKeys::FreeBalls).BallCount(), 5);
    const auto wheel = Read<std::shared_ptr<const WheelModel>>(FeatureConfigKeys::FortuneWheel);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->Items.size(), 3u);
    const auto products = Read<std::shared_ptr<const InAppProductList>>(FeatureConfigKeys::ProductList);
    ASSERT_NE(products, nullptr);
    EXPECT_NE(products->GetProductById("gems_big"), nullptr);
    EXPECT_EQ(Read<std::vector<UserLevelModel>>(FeatureConfigKeys::Levels).size(), 2u);
    const auto rating = Read<std::shared_ptr<const RatingDataModel>>(FeatureConfigKeys::Rating);
    ASSERT_NE(rating, nullptr);
    EXPECT_TRUE(rating->UseNativeDialog);
  }
  const std::vector<std::string> errors = log.Texts(LogLevel::Error);
  // Three rounds over two bad keys make six failing reads but only two errors. They stand in the
  // order of first reading, the shield before the chest.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"shield_model\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\"lucky_chest_model\""), std::string::npos) << errors[1];
}

// Outside text of any shape: each model's parse answers or fails with an exception, never worse.
TEST(FeatureModelParseTest, SurvivesTheJsonTestSuite) {
  const std::filesystem::path suite = std::filesystem::path(TOVAK_SHARED_TESTDATA_DIR) / "JSONTestSuite" / "test_parsing";
  // The suite is shared test data that a checkout may lack, so its absence skips the test and does
  // not fail it.
  if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no JSONTestSuite at " << suite;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(suite)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    // Binary mode keeps the bytes as they are; some of the suite's files hold invalid UTF-8 or odd
    // control characters that must reach the parser unchanged.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The parsed value is dropped, because either outcome is fine. Anything not derived from
    // std::exception still escapes and fails the test, and the trace above names the file.
    const auto survives = [&](auto parse) {
      try {
        parse();
      } catch (const std::exception&) {
      }
    };
    // The four targets differ in shape: an optional model behind a pointer, a product list, a
    // plain vector and a timed feature model.
    survives([&] { account_test::ParseModel<std::shared_ptr<const WheelModel>>(text); });
    survives([&] { account_test::ParseModel<InAppProductList>(text); });
    survives([&] { account_test::ParseModel<std::vector<UserLevelModel>>(text); });
    survives([&] { account_test::ParseModel<MultiplyGateModel>(text); });
    ++files;
  }
  // Guards against a pass on an empty or partial directory, where the loop would have checked
  // little or nothing.
  EXPECT_GT(files, 300u);
}

}  // namespace
}  // namespace tovak::game
