/*
 * Runs A/B items against a scripted remote configuration whose packaged values arrive before the
 * fetched ones, and checks which variant shows at each stage. The fixture installs a root with a
 * newly made account, so config-synced items meet a first session. Start begins the
 * initialisation; tests then step the world to the first change, where store_layout is 1 (B), and
 * later finish the fetch, where it is 2 (C). The last test covers ConfigByState alone, without the
 * fixture.
 */
#include "game/shell/config/ab_test_item.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/recording_analytic_test_util.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/app_root.h"
#include "game/services/remoteconfig/remote_config_test_util.h"

namespace tovak::game {
namespace {

using nlohmann::json;

class Root final : public IAppRoot {
 public:
  AccountViewModel* Account() const override { return account; }
  GameConfigs* Configs() const override { return nullptr; }
  LeaderboardManager* Leaderboards() const override { return nullptr; }
  AccountViewModel* account = nullptr;
};

// The remote configuration over a scripted server whose answer takes a second, and a freshly made
// player (a first session) as the application root's account.
class AbTestItemTest : public remote_config_test::RemoteConfigTest {
 protected:
  void SetUp() override {
    RemoteConfigTest::SetUp();
    PrefsUtils::ClearCacheForTests();
    Bootstrapper::Initialize();
    RegisterAccountEvents();
    account.SetAnalytics(&analytics);
    auto loaded = account.InitializeAccountAsync();
    // The account has to be loaded before the root offers it, as items ask it about the session
    // when they are enabled.
    world.Run(loaded);
    root.account = &account;
    AppRoot::Install(&root);
    // Counts the changes, so a test can stop between the packaged values and the fetched ones.
    subscriptions.Add(RemoteConfigManager::OnConfigChanged.Subscribe(
        [this](RemoteConfigManager*, const EmptyEventArgs&) { ++changes; }));
    server->SetValues(json{{"store_layout", 2}});
    // The delay keeps the fetch open long enough to create and check items on the packaged values.
    server->SetDelayMs(1000);
  }
  void TearDown() override {
    // The root points at the account, so it is withdrawn before the account is disposed.
    AppRoot::Uninstall(&root);
    account.Dispose();
    EventBus::ClearAllSubscribersForTests();
    PrefsUtils::ClearCacheForTests();
    RemoteConfigTest::TearDown();
  }

  engine::Task<void> Start() {
    // These are the packaged values: store_layout differs from the server's 2, which shows where a
    // value came from, and 7 names no variant.
    RemoteConfigSettings::Instance() = Settings(R"({"store_layout": 1, "odd_layout": 7})");
    return RemoteConfigManager::InitializeAsync();
  }

  // An item over four groups, one per variant, all shown until it switches them.
  AbTestItem* Item(BaseAbTestItem::TimeType timeType, const std::string& key) {
    engine::GameObject* go = world.Create("Item");
    std::vector<ItemsBy<AbTestUiState, engine::GameObject>> groups;
    for (AbTestUiState state : {AbTestUiState::A, AbTestUiState::B, AbTestUiState::C, AbTestUiState::D}) {
      engine::GameObject* group = world.Create("Variant", go);
      groups.emplace_back(state, std::vector<engine::Ref<engine::GameObject>>{group});
      variants[go].push_back(group);
    }
    // Awake and OnEnable read the members set below, so the scope holds them back until it ends,
    // when the item is complete.
    engine::ConstructionScope scope;
    auto* item = go->AddComponent<AbTestItem>();
    item->timeType = timeType;
    item->SetKey(key);
    item->states = StateBy<AbTestUiState, engine::GameObject>(std::move(groups));
    return item;
  }
  // The variants shown, as letters.
  std::string Shown(AbTestItem* item) {
    std::string shown;
    const auto& groups = variants[item->gameObject()];
    for (size_t i = 0; i < groups.size(); ++i)
      if (groups[i]->activeSelf()) shown += static_cast<char>('A' + i);
    return shown;
  }

  // Declared before the account, which is given its address, so that it is destroyed after it.
  testing::RecordingAnalytic analytics;
  AccountViewModel account;
  Root root;
  int changes = 0;
  // Groups by the item's object, in variant order, since Shown turns an index into a letter.
  std::map<engine::GameObject*, std::vector<engine::GameObject*>> variants;
};

TEST_F(AbTestItemTest, ItemsShowTheRemoteVariantWhenTheirTimeTypeSays) {
  auto synced = Start();
  ASSERT_TRUE(world.StepUntil([&] { return changes == 1; }));  // the packaged values are in
  AbTestItem* onEnable = Item(BaseAbTestItem::TimeType::Enable, "store_layout");
  AbTestItem* onAwake = Item(BaseAbTestItem::TimeType::Awake, "store_layout");
  AbTestItem* manual = Item(BaseAbTestItem::TimeType::Manual, "store_layout");
  AbTestItem* absent = Item(BaseAbTestItem::TimeType::Enable, "no_such_key");
  AbTestItem* odd = Item(BaseAbTestItem::TimeType::Enable, "odd_layout");
  EXPECT_EQ(Shown(onEnable), "B");
  EXPECT_EQ(Shown(onAwake), "B");
  EXPECT_EQ(Shown(manual), "ABCD");  // nothing switched yet
  EXPECT_EQ(Shown(absent), "A");
  EXPECT_EQ(Shown(odd), "A");  // a value that names no variant
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "odd_layout"));

  // The fetched value: the enable item follows at its next enable, the manual one when asked.
  Finish(synced);
  // A new value alone moves nothing; the item has to be enabled again.
  EXPECT_EQ(Shown(onEnable), "B");
  onEnable->gameObject()->SetActive(false);
  onEnable->gameObject()->SetActive(true);
  EXPECT_EQ(Shown(onEnable), "C");
  onAwake->gameObject()->SetActive(false);
  onAwake->gameObject()->SetActive(true);
  // Awake ran once, at creation, so enabling again leaves the first variant.
  EXPECT_EQ(Shown(onAwake), "B");
  manual->Apply();
  EXPECT_EQ(Shown(manual), "C");
}

TEST_F(AbTestItemTest, AConfigSyncedItemOnAFirstSessionWaitsForTheChangeUnlessItIsGone) {
  // Created before Start, so the configuration has not synced and all three wait.
  AbTestItem* waiting = Item(BaseAbTestItem::TimeType::ConfigSynced, "store_layout");
  AbTestItem* disabled = Item(BaseAbTestItem::TimeType::ConfigSynced, "store_layout");
  AbTestItem* destroyed = Item(BaseAbTestItem::TimeType::ConfigSynced, "store_layout");
  EXPECT_TRUE(waiting->IsWaitingForConfig());
  EXPECT_EQ(Shown(waiting), "ABCD");  // nothing switched yet
  disabled->gameObject()->SetActive(false);
  EXPECT_FALSE(disabled->IsWaitingForConfig());
  engine::Object::Destroy(destroyed->gameObject());
  // The step lets the destruction take effect before the first change is raised.
  world.Step();

  auto synced = Start();
  ASSERT_TRUE(world.StepUntil([&] { return changes == 1; }));
  EXPECT_EQ(Shown(waiting), "B");
  EXPECT_FALSE(waiting->IsWaitingForConfig());
  EXPECT_EQ(Shown(disabled), "ABCD");

  // Once synced, an item enabled on the first session applies at once.
  Finish(synced);
  EXPECT_EQ(Shown(waiting), "B");  // it stopped listening after the first change
  disabled->gameObject()->SetActive(true);
  EXPECT_FALSE(disabled->IsWaitingForConfig());
  // It missed the first change, and now reads the fetched 2 directly.
  EXPECT_EQ(Shown(disabled), "C");
}

TEST_F(AbTestItemTest, AConfigSyncedItemOnALaterSessionAppliesAtOnce) {
  AppRoot::Uninstall(&root);  // no account of a first session
  auto synced = Start();
  AbTestItem* item = Item(BaseAbTestItem::TimeType::ConfigSynced, "store_layout");
  EXPECT_FALSE(item->IsWaitingForConfig());
  EXPECT_EQ(Shown(item), "A");  // nothing is in yet
  // Ends the initialisation still running before the fixture is torn down.
  Finish(synced);
  // TearDown uninstalls the root, so it is put back.
  AppRoot::Install(&root);
}

TEST(ConfigByStateTest, AppliesTheEntriesOfTheStateInOrderAndOnlyThose) {
  auto bold = std::make_shared<engine::Font>();
  auto thin = std::make_shared<engine::Font>();
  auto glow = std::make_shared<engine::Material>();
  auto shade = std::make_shared<engine::Material>();
  engine::testing::World world;
  engine::Text& first = *world.Create("First")->AddComponent<engine::Text>();
  engine::Text& second = *world.Create("Second")->AddComponent<engine::Text>();
  // The null item has to be passed over without stopping the ones after it.
  const std::vector<engine::Text*> items{&first, nullptr, &second};
  using Entry = ItemsByConfig<AbTestUiState, engine::Text, TextMeshConfig>;
  ConfigByState<AbTestUiState, engine::Text, TextMeshConfig> states({
      Entry{AbTestUiState::B, TextMeshConfig{bold, glow}},
      Entry{AbTestUiState::C, TextMeshConfig{nullptr, shade}},  // a material only
      Entry{AbTestUiState::B, TextMeshConfig{thin, nullptr}},   // the later entry wins the font
  });

  // Both B entries are applied: the first sets bold and glow, the later one replaces the font with
  // thin and, having no material, leaves glow.
  states.UpdateItems(AbTestUiState::B, items);
  EXPECT_EQ(first.font, thin);
  EXPECT_EQ(second.material, glow);
  // The C entry has no font, so thin stays from before.
  states.UpdateItems(AbTestUiState::C, items);
  EXPECT_EQ(first.font, thin);
  EXPECT_EQ(first.material, shade);
  states.UpdateItems(AbTestUiState::D, items);  // no entry: nothing changes, the state is recorded
  EXPECT_EQ(first.material, shade);
  EXPECT_EQ(states.State(), AbTestUiState::D);
}

}  // namespace
}  // namespace tovak::game
