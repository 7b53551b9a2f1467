/*
 * Drives AccountViewModel through raised economy events and a local purchasing service, then
 * checks its balance, score, flags, analytics and stored data. AccountRun stands for one launch of
 * the app: its constructor installs the process-wide store and managers and loads the player, and
 * its destructor saves before taking them down. Two runs over the same file therefore act as a
 * restart. The fixture clears the event bus between tests, and timed work advances only as a test
 * steps its World.
 */
#include "game/account/account_view_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/in_app_product.h"
#include "game/account/player_data_keys.h"
#include "game/account/recording_analytic_test_util.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/services/services_events.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game {
namespace {

namespace fs = std::filesystem;
namespace purchasing = sdk::purchasing;

// One run of the app: an engine, the app's store on a file, the store facade and the player.
class AccountRun {
 public:
  // The store is set and the prefs cache cleared before the account loads; a value cached by an
  // earlier run would otherwise hide what the file holds, and a restart would prove nothing.
  AccountRun(const fs::path& file, const std::shared_ptr<engine::KeyValueStore>& purchasingStore) {
    store = engine::SqliteStore::Open(file);
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    IAPManager::ResetForTests();
    service = purchasing::PurchasingService::Create(purchasingStore);
    // Both products can be bought, but only gems_1 gets an entry in the account's catalogue below.
    // Buying gems_x thus reaches the path where a paid product has no known items.
    service->SetCatalogue({{"gems_1", {"500 Gems", "$0.99", "USD", 0.99}, true}, {"gems_x", {"x", "$1", "USD", 1}, true}});
    purchasing::PurchasingService::SetDefaultInstance(service);
    IAPManager::Init();
    IAPManager::Instance().AddProduct("gems_1", StoreProductType::Consumable);
    IAPManager::Instance().AddProduct("gems_x", StoreProductType::Consumable);
    catalogue.Products = nlohmann::json::parse(R"([{"productId":"gems_1","items":[{"product_type":0,"value":500}]}])")
                             .get<std::vector<InAppProduct>>();
    account.SetCatalogueSource([this] { return &catalogue; });
    account.SetAnalytics(&analytics);
    auto a = account.InitializeAccountAsync();
    // Both loads start before either is run to its end, so they may overlap. The store's Load
    // waits for both, so a purchase result finds the bag and the inventory ready.
    auto b = account.InitializeInventoryAsync();
    world.Run(a);
    world.Run(b);
    IAPManager::Instance().Load();
    world.Step(2);
  }
  ~AccountRun() {
    // SaveData returns at once, so the world is stepped to let the save finish while the account
    // and the store are still in place. Disposing first could lose the run's last changes.
    account.SaveData(true);
    world.Step(2);
    account.Dispose();
    IAPManager::ResetForTests();
    purchasing::PurchasingService::SetDefaultInstance(nullptr);
    engine::Prefs::SetStore(nullptr);
    PrefsUtils::ClearCacheForTests();
  }

  // Members are destroyed in reverse order: the account goes first, while the catalogue and
  // analytics it points to still exist, and the world goes last. Keep account at the end.
  engine::testing::World world;
  std::shared_ptr<engine::SqliteStore> store;
  std::shared_ptr<purchasing::PurchasingService> service;
  InAppProductList catalogue;
  testing::RecordingAnalytic analytics;
  AccountViewModel account;
};

class AccountViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bootstrapper::Initialize();
    RegisterServicesEvents();
    RegisterAccountEvents();
    EventBus::ClearAllSubscribersForTests();
    // The process id keeps test processes running side by side out of each other's files; the
    // removal that follows clears what an aborted run with the same id left behind.
    dir = fs::temp_directory_path() / ("tovak_account_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    purchasingStore = engine::SqliteStore::Open(dir / "purchasing.sqlite");
  }
  void TearDown() override {
    EventBus::ClearAllSubscribersForTests();
    fs::remove_all(dir);
  }
  fs::path dir;
  // Held by the fixture, not by AccountRun, so the purchasing side outlives a simulated restart
  // just as the app's own file does.
  std::shared_ptr<engine::KeyValueStore> purchasingStore;
};

TEST_F(AccountViewModelTest, ARoundOfEconomyEndToEndAndARestartReadsTheSamePlayer) {
  int64_t balance = 0, score = 0, plays = 0;
  {
    AccountRun run(dir / "app.prefs.sqlite", purchasingStore);
    AccountViewModel& account = run.account;
    EXPECT_TRUE(account.IsFirstSession());
    std::vector<EconomyPlace> places;
    EventHandler<InventoryUpdateEvent> onUpdate([&](const InventoryUpdateEvent& e) { places.push_back(e.Place); });
    engine::SubscriptionSet subscriptions;
    subscriptions.Add(EventBus::Instance().Get<InventoryUpdateEvent>().Subscribe(onUpdate));
    account.TryClaimFirstSessionReward();
    EXPECT_EQ(account.SoftCurrencyBalance(), 1000);  // "starting_chip" is not configured: 1000
    EXPECT_EQ(places, (std::vector<EconomyPlace>{EconomyPlace::Welcome}));
    // Claiming the reward does not end the first session: the flag describes this launch and turns
    // false only in the restarted run below.
    EXPECT_TRUE(account.IsFirstSession());

    std::vector<int64_t> balanceChanges;
    // Starts at -1, which no balance here can be, so a handler that never ran is told apart from
    // one that saw a real value.
    int64_t balanceSeenByLaterSubscriber = -1;
    EventHandler<BalanceChangedEvent> onBalance([&](const BalanceChangedEvent& e) { balanceChanges.push_back(e.Amount); });
    EventHandler<GemSpentEvent> later([&](const GemSpentEvent&) { balanceSeenByLaterSubscriber = account.SoftCurrencyBalance(); });
    subscriptions.Add(EventBus::Instance().Get<BalanceChangedEvent>().Subscribe(onBalance));
    subscriptions.Add(EventBus::Instance().Get<GemSpentEvent>().Subscribe(later));
    // Read after the welcome grant, so the check below measures the spend alone, whatever the
    // grant did to the score.
    const int64_t scoreBefore = account.LeaderboardScore();
    Raise(GemSpentEvent({ProductItem(ProductType::Gem, 50)}, EconomyPlace::Play));
    Raise(PlayEvent(50, 0));
    // Applied in full inside the one delivery: the later subscriber already saw the new balance.
    EXPECT_EQ(balanceSeenByLaterSubscriber, 950);
    EXPECT_EQ(balanceChanges, (std::vector<int64_t>{-50}));
    EXPECT_EQ(account.LeaderboardScore(), scoreBefore - 50);
    EXPECT_TRUE(account.DataChanged());
    EXPECT_EQ(account.TotalPlayCount(), 1);
    // The grant and the spend each reached analytics: the full balance once, then the changes by path.
    using Call = testing::RecordingAnalytic::BalanceChangeCall;
    EXPECT_EQ(run.analytics.balanceChanges, (std::vector<Call>{{1000, "gem", "welcome"}, {-50, "gem", "play"}}));
    EXPECT_EQ(run.analytics.balanceUpdates, (std::vector<int64_t>{1000}));

    // A purchase grants its items once and is confirmed only after the save.
    IAPManager::Instance().Purchase("gems_1");
    run.world.Step(3);
    // 1000 from the welcome grant, less the 50 spent, plus 500 from the catalogue's gems_1 entry
    // gives 1450.
    EXPECT_EQ(account.SoftCurrencyBalance(), 1450);
    EXPECT_EQ(run.service->ConfirmedTransactions().size(), 1u);
    // A product the catalogue does not know is not granted and stays pending.
    engine::testing::LogCapture log;
    IAPManager::Instance().Purchase("gems_x");
    run.world.Step(3);
    EXPECT_EQ(account.SoftCurrencyBalance(), 1450);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "std::runtime_error: Purchase product not exists"));
    // Still one: the confirmed transaction is that of gems_1, while gems_x is the single pending
    // one.
    EXPECT_EQ(run.service->ConfirmedTransactions().size(), 1u);
    EXPECT_EQ(run.service->PendingPurchases().size(), 1u);

    // Copied out because the run ends with this block; its destructor saves them, and the
    // restarted account must read back the same three values.
    balance = account.SoftCurrencyBalance();
    score = account.LeaderboardScore();
    plays = account.TotalPlayCount();
  }
  EventBus::ClearAllSubscribersForTests();
  AccountRun restarted(dir / "app.prefs.sqlite", purchasingStore);
  EXPECT_FALSE(restarted.account.IsFirstSession());
  restarted.account.TryClaimFirstSessionReward();  // nothing the second time
  EXPECT_EQ(restarted.account.SoftCurrencyBalance(), balance);
  EXPECT_EQ(restarted.account.LeaderboardScore(), score);
  EXPECT_EQ(restarted.account.TotalPlayCount(), plays);
}

TEST_F(AccountViewModelTest, TimedSavesRunWhenSomethingChanged) {
  AccountRun run(dir / "app.prefs.sqlite", purchasingStore);
  Raise(PlayEvent(1, 0));
  EXPECT_FALSE(run.account.DataChanged());  // a play alone sets no flag
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::Level), 4));
  EXPECT_EQ(run.analytics.levelUps, (std::vector<int32_t>{4}));
  ASSERT_TRUE(run.account.DataChanged());
  // 5100 ms passes the 5000 ms save interval once, without reaching a second save.
  run.world.StepFor(5100);  // the timed save ran and cleared the flag
  EXPECT_FALSE(run.account.DataChanged());
  // The flag can clear before the value is readable in prefs, since the data is written just
  // before the store's next commit; hence the bounded wait.
  ASSERT_TRUE(run.world.StepUntil([] { return !PrefsUtils::GetValue<std::string>("user_properties", "").empty(); }, 1000));
  const nlohmann::json stored = nlohmann::json::parse(PrefsUtils::GetValue<std::string>("user_properties", ""));
  EXPECT_EQ(stored.value("lv", 0), 4);
  EXPECT_EQ(stored.value("scc", 0), 1);  // the play count went with it
}

// A bag whose saves fail, as a full disk would make them.
class FailingSaveBag final : public BaseAccountService {
 public:
  // The flag is borrowed, not owned: the test switches failure off through it after the bag has
  // moved into the account, so the bool must outlive the bag.
  explicit FailingSaveBag(bool* fail) : fail_(fail) {}
  engine::Task<void> InitializeAsync(engine::CancellationToken) override { co_return; }
  engine::Task<void> Save(bool, engine::CancellationToken) override {
    // Counted before the throw, so failed attempts show up in the count too.
    ++saves;
    if (*fail_) throw std::runtime_error("disk full");
    co_return;
  }
  int saves = 0;

 private:
  bool* fail_;
};

TEST_F(AccountViewModelTest, AFailedSaveKeepsTheChangedFlagSoTheNextTimedSaveTriesAgain) {
  engine::testing::World world;
  auto store = std::make_shared<engine::MemoryStore>();
  engine::Prefs::SetStore(store);
  PrefsUtils::ClearCacheForTests();
  bool fail = true;
  FailingSaveBag* bag = nullptr;
  AccountViewModel account;
  // Must be set before initialisation, which is when the bag is made. The raw pointer is taken
  // before ownership passes to the account and is valid only while the account keeps the bag.
  account.SetAccountFactory([&] {
    auto made = std::make_unique<FailingSaveBag>(&fail);
    bag = made.get();
    return made;
  });
  testing::RecordingAnalytic analytics;
  account.SetAnalytics(&analytics);
  auto init = account.InitializeAccountAsync();
  world.Run(init);
  engine::testing::LogCapture log;
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::Experience), 5));
  world.StepFor(5100);
  // One interval has elapsed, so one attempt was made: a failure is not retried at once but waits
  // for the next timed save, at about 10000 ms.
  EXPECT_EQ(bag->saves, 1);
  EXPECT_TRUE(account.DataChanged());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "std::runtime_error: disk full"));
  fail = false;
  world.StepFor(5100);
  EXPECT_EQ(bag->saves, 2);
  EXPECT_FALSE(account.DataChanged());
  account.Dispose();
  engine::Prefs::SetStore(nullptr);
}

TEST_F(AccountViewModelTest, AnUpdateThatAddsAndSubtractsRaisesTwoBalanceMessages) {
  AccountRun run(dir / "app.prefs.sqlite", purchasingStore);
  run.account.TryClaimFirstSessionReward();
  // Subscribed after the welcome reward, so its 1000 is not among the recorded changes.
  std::vector<int64_t> changes;
  EventHandler<BalanceChangedEvent> onBalance([&](const BalanceChangedEvent& e) { changes.push_back(e.Amount); });
  const engine::Subscription subscription = EventBus::Instance().Get<BalanceChangedEvent>().Subscribe(onBalance);
  auto op = run.account.InventoryService()->CreateOperation()
                .AddItems({ProductItem(ProductType::Gem, 100)})
                .SubtractItems({ProductItem(ProductType::Gem, 30)})
                .WithPlace(EconomyPlace::FortuneWheel)
                .WithNotification(true);
  auto done = op.ExecuteAsync();
  run.world.Run(done);
  // The net change is +70, yet the two parts stay separate, added amount first; a single merged
  // message would hide the spend.
  EXPECT_EQ(changes, (std::vector<int64_t>{100, -30}));
}

TEST_F(AccountViewModelTest, LeaderboardResetAndLogins) {
  AccountRun run(dir / "app.prefs.sqlite", purchasingStore);
  // Raised directly, with no inventory operation behind it: the score follows balance messages, so
  // it goes from 0 to 40 while the gems stay untouched.
  Raise(BalanceChangedEvent(40));
  Raise(LeaderboardResetEvent("v1"));  // first version: the score stays
  EXPECT_EQ(run.account.LeaderboardScore(), 40);
  EXPECT_EQ(run.account.LeaderboardVersionID(), "v1");
  // A version is stored now and v2 differs from it, so this time the score is cleared.
  Raise(LeaderboardResetEvent("v2"));
  EXPECT_EQ(run.account.LeaderboardScore(), 0);
  Raise(LoginCompletedEvent(AuthenticationType::GameAccount, "u1", true, ""));
  const int64_t first = run.account.LastLoginDateTime();
  EXPECT_EQ(first, 10);  // no earlier sign-in stored
  EXPECT_TRUE(run.account.IsGameAccountLinked());
  Raise(LoginCompletedEvent(AuthenticationType::Guest, "u1", false, ""));
  // The second login leaves the value at 10: it keeps the earlier sign-in and is not moved by
  // later logins in the session.
  EXPECT_EQ(run.account.LastLoginDateTime(), first);
}

}  // namespace
}  // namespace tovak::game
