/*
 * Checks how RemoteConfigSettings is read from JSON, first with inline samples and then with the
 * asset in the source tree. The samples cover full, sparse, object-form and wrongly typed input.
 */
#include "game/services/remoteconfig/remote_config_settings.h"

#include <gtest/gtest.h>

#include "engine/resources/settings.h"
#include "engine/testing/log_capture.h"
#include "game/services/remoteconfig/remote_config_embedded.h"

namespace tovak::game {
namespace {

using nlohmann::json;

TEST(RemoteConfigSettingsTest, ReadsEveryPropertyAndKeepsDefaultsForTheMissingOnes) {
  // Uses the older name cleanOnStart, while the sparse sample below uses the newer one, so both
  // spellings are covered.
  const auto full = json::parse(R"({"editorProvider": 1, "cleanOnStart": true, "cacheExpiration": 60000,
                                   "defaultConfig": "{\"a\": 1}", "version": 4})").get<RemoteConfigSettings>();
  EXPECT_EQ(full.editorProvider, Provider::Online);
  EXPECT_TRUE(full.cleanOnStartForEditor);
  EXPECT_EQ(full.cacheExpiration, 60000);
  EXPECT_EQ(full.defaultConfig, R"({"a": 1})");
  EXPECT_EQ(full.version, 4);

  const auto sparse = json::parse(R"({"cleanOnStartForEditor": true, "defaultConfig": null})").get<RemoteConfigSettings>();
  EXPECT_EQ(sparse.editorProvider, Provider::Embeded);
  EXPECT_TRUE(sparse.cleanOnStartForEditor);
  EXPECT_EQ(sparse.cacheExpiration, 86400000);
  EXPECT_EQ(sparse.defaultConfig, "");
  EXPECT_EQ(sparse.version, 0);

  // The asset file may hold the configuration as the object itself, its models written out as JSON.
  const auto object =
      json::parse(R"({"defaultConfig": {"b": "x", "a": 2, "wheel": {"slices": [1, 2]}, "list": [{"n": 1}]}})")
          .get<RemoteConfigSettings>();
  // Compared as parsed JSON, so the order of the members does not matter. The object and the list
  // must arrive as texts, while 2 stays a number.
  EXPECT_EQ(ParseEmbeddedConfig(object.defaultConfig),
            (json{{"a", 2}, {"b", "x"}, {"wheel", R"({"slices":[1,2]})"}, {"list", R"([{"n":1}])"}}));

  EXPECT_THROW(json::parse(R"({"version": "four"})").get<RemoteConfigSettings>(), std::invalid_argument);
  EXPECT_THROW(json::parse(R"([1])").get<RemoteConfigSettings>(), std::invalid_argument);
}

TEST(RemoteConfigSettingsTest, TheShippedAssetLoadsWithAConfigurationObject) {
  // Created before the load so that a line logged during it is caught by the last check.
  engine::testing::LogCapture log;
  const std::filesystem::path previous = engine::Resources::Root();
  engine::Resources::SetRoot(std::filesystem::path(TOVAK_SOURCE_DIR) / "assets");
  const auto settings = engine::LoadSettings<RemoteConfigSettings>("RemoteConfigSettings");
  // Restored before the first assertion, since a failing ASSERT_TRUE returns from the test at
  // once.
  engine::Resources::SetRoot(previous);
  ASSERT_TRUE(settings.has_value());
  // The default version is 0, so a positive one shows that the property was really read.
  EXPECT_GT(settings->version, 0);
  EXPECT_EQ(settings->cacheExpiration, 86400000);
  const json config = ParseEmbeddedConfig(settings->defaultConfig);
  EXPECT_EQ(config.at("starting_chip"), 1000);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tovak::game
