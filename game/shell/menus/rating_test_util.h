#pragma once
// Test set-up of the rating popup: the configuration asset's test world with a rating model and a
// store address in remote configuration, analytics and the device bridge over in-memory sinks, the
// device utilities' component, an application root that hands out the asset, and the shell's menu
// layouts with a recording menu service.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/runtime/app_root.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/device/native_utils_factory.h"
#include "game/shell/config/game_configs_test_util.h"
#include "game/shell/menus/shell_menu_test_util.h"
#include "sdk/device/device_bridge.h"

namespace tovak::game::testing {

// The device bridge over an in-memory sink, installed as the SDK's; the fixture's ProcessServices takes
// it and the device utilities out after the world is gone.
struct DeviceStatics {
  DeviceStatics() { sdk::device::DeviceBridge::SetDefaultInstance(bridge); }
  std::shared_ptr<sdk::analytics::MemorySink> deviceSink = std::make_shared<sdk::analytics::MemorySink>();
  std::shared_ptr<sdk::device::DeviceBridge> bridge = std::make_shared<sdk::device::DeviceBridge>(deviceSink);
};

class RatingTest : protected DeviceStatics, protected AnalyticsStandIns, public game_configs_test::GameConfigsTest {
 protected:
  static constexpr const char* kStoreLink = "https://store.tovak.example/app/corvane";

  void SetUp() override {
    GameConfigsTest::SetUp();
    StartRemoteConfig({{"rate_us", kStoreLink}});
    Run(synced);
    UseAsset({{"tovakApp", static_cast<int32_t>(TovakApp::Corvane)},
              {"defaultConfig", {{"rating", {{"ys", 4}}}, {"plinko_model_v3", nlohmann::json::object()}}}});
    Run(GameConfigs::Instance().Load());
    AppRoot::Install(&root);
    NativeUtilsFactory::Instance();
    world.Step();
  }
  void TearDown() override {
    AppRoot::Uninstall(&root);
    GameConfigsTest::TearDown();
  }

  // The analytics events whose name contains `name`.
  std::vector<std::string> Events(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines(*analyticsSink))
      if (line.find(name) != std::string::npos) found.push_back(line);
    return found;
  }
  std::vector<std::string> OpenedLinks() const {
    std::vector<std::string> links;
    for (const std::string& line : sdk::analytics::testing::RecordLines(*deviceSink))
      if (line.find("open_url") != std::string::npos) links.push_back(line);
    return links;
  }

  struct ConfigsRoot final : IAppRoot {
    AccountViewModel* Account() const override { return nullptr; }
    GameConfigs* Configs() const override { return &GameConfigs::Instance(); }
    LeaderboardManager* Leaderboards() const override { return nullptr; }
  } root;
  ShellMenus shell;
};

}  // namespace tovak::game::testing
