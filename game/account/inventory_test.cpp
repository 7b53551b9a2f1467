/*
 * Runs inventory operations against the stored inventory and checks the resulting amounts,
 * announced updates, logged failures and stored text. The fixture installs a clock that stands
 * still and records the updates from the event bus, so tests can compare whole transactions and
 * count events. Apply sends a list of steps through UpdateInventoryAsync and expects the task to
 * be finished on return. ScriptedInventory stands in where a step has to finish later or throw.
 * The storage tests start a load before they change or save the inventory, because a save waits
 * for a running load.
 */
#include "game/account/prefs_inventory_service.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "game/account/account_service_test_util.h"
#include "game/account/inventory_events.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/text/date_utils.h"

namespace tovak::game {
namespace {

constexpr std::string_view kProductsKey = PrefsKeys::Inventory::OwnedProducts;
constexpr std::string_view kBackupKey = PrefsKeys::Inventory::OwnedProductsBackup;

// Holds one inventory, loaded only by the tests that call InitializeAsync, and a copy of each
// update raised on the bus. The bus is shared, so updates of other services made in a test, such
// as ScriptedInventory, land in updates_ too.
class PrefsInventoryServiceTest : public account_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Transactions take their timestamp from this clock and compare it in operator==. With the
    // time fixed, a transaction built for an expectation equals one built earlier by the code
    // under test.
    DateUtils::SetClock(&clock_);
    updates_subscription_ = EventBus::Instance().Get<InventoryUpdateEvent>().Subscribe(
        EventHandler<InventoryUpdateEvent>([this](const InventoryUpdateEvent& update) { updates_.push_back(update); }));
  }
  void TearDown() override {
    // DateUtils holds a plain pointer to clock_, so it is cleared before the fixture and its clock
    // are destroyed.
    DateUtils::SetClock(nullptr);
    StoreTest::TearDown();
  }

  static InventoryTransaction Add(ProductType type, int64_t amount) { return {OperationType::Add, type, amount}; }
  static InventoryTransaction Subtract(ProductType type, int64_t amount) { return {OperationType::Subtract, type, amount}; }
  // Applies the transactions as one operation; the stored inventory finishes it at once.
  bool Apply(std::vector<InventoryTransaction> transactions, bool notify = true) {
    auto done = inventory_.UpdateInventoryAsync(std::move(transactions), nullptr, EconomyPlace::Play, notify, {});
    // Result is read right after this without running any loop, which relies on the stored
    // inventory finishing its steps synchronously.
    EXPECT_TRUE(done.IsCompleted());
    return done.Result();
  }

  ManualUtcClock clock_{1'700'000'000'000};
  PrefsInventoryService inventory_;
  std::vector<InventoryUpdateEvent> updates_;
  // Declared after updates_ so that it is destroyed first: its handler writes into that vector.
  engine::Subscription updates_subscription_;
};

// --- operations -----------------------------------------------------------------------------------------

TEST_F(PrefsInventoryServiceTest, AddingAProductNotHeldHoldsItAndAnnouncesTheChangeAtOnce) {
  const GemSpentEvent reason;
  auto done = inventory_.CreateOperation()
                  .AddItems({ProductItem(ProductType::Gem, 100)})
                  .WithReason(reason)
                  .WithPlace(EconomyPlace::Welcome)
                  .ExecuteAsync();
  ASSERT_TRUE(done.IsCompleted()) << "the stored inventory completes without suspending";
  EXPECT_TRUE(done.Result());
  EXPECT_EQ(inventory_.GetProductValue(ProductType::Gem), 100);
  ASSERT_EQ(updates_.size(), 1u);
  const InventoryUpdateEvent& update = updates_[0];
  EXPECT_EQ(update.Transactions, (std::vector<InventoryTransaction>{Add(ProductType::Gem, 100)}));
  // The clock's 1'700'000'000'000 milliseconds, in whole seconds.
  EXPECT_EQ(update.Transactions[0].UnixTimestamp(), 1'700'000'000);
  ASSERT_NE(update.Reason, nullptr);
  EXPECT_NE(update.Reason.get(), &reason) << "the update holds its own copy of the reason";
  EXPECT_EQ(update.ReasonName(), "gem_spent");
  EXPECT_EQ(update.Place, EconomyPlace::Welcome);
  EXPECT_TRUE(update.ContainsProduct(ProductType::Gem));
  EXPECT_FALSE(update.ContainsProduct(ProductType::RemoveAds));
  EXPECT_EQ(InventoryUpdateEvent().ReasonName(), "");
}

TEST_F(PrefsInventoryServiceTest, StepsApplyInOrderWithoutAFloor) {
  struct Case {
    std::string name;
    std::vector<InventoryTransaction> steps;
    int64_t gems;
  };
  // Each case starts from 20 gems: 20 - 30 = -10, 20 + 5 + 7 = 32 and 20 - 20 = 0. Amounts may go
  // below zero, since only a product without an entry refuses a subtraction.
  const std::vector<Case> cases = {
      {"more than held", {Subtract(ProductType::Gem, 30)}, -10},
      {"the same product twice", {Add(ProductType::Gem, 5), Add(ProductType::Gem, 7)}, 32},
      {"down to zero stays held", {Subtract(ProductType::Gem, 20)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the map left by the previous case, so the 20 gems added below are the whole balance.
    // Clearing updates_ as well makes index 0 the setup and index 1 the case.
    inventory_.Dispose();
    updates_.clear();
    ASSERT_TRUE(Apply({Add(ProductType::Gem, 20)}));
    EXPECT_TRUE(Apply(c.steps));
    EXPECT_EQ(inventory_.GetProductValue(ProductType::Gem), c.gems);
    // An entry that reaches 0 is kept, so a later subtraction of that product is still accepted.
    EXPECT_NE(inventory_.GetProduct(ProductType::Gem), nullptr);
    ASSERT_EQ(updates_.size(), 2u);
    EXPECT_EQ(updates_[1].Transactions, c.steps);
  }
  // A product added earlier in the same operation counts as held for a later subtraction.
  EXPECT_TRUE(Apply({Add(ProductType::SpecialWheel, 2), Subtract(ProductType::SpecialWheel, 1)}));
  EXPECT_EQ(inventory_.GetProductValue(ProductType::SpecialWheel), 1);
  EXPECT_TRUE(Apply({Add(ProductType::Gem, 1)}, /*notify=*/false));
  // The last case left two updates and the wheel operation added the third; the silent gem
  // operation adds none.
  EXPECT_EQ(updates_.size(), 3u) << "no event without notification";
}

TEST_F(PrefsInventoryServiceTest, AnOperationThatCannotBeAppliedInFullChangesNothing) {
  ASSERT_TRUE(Apply({Add(ProductType::Gem, 10)}));
  updates_.clear();
  struct Case {
    std::vector<InventoryTransaction> steps;
    std::string logged;
  };
  // The balance is 10 before each case. The first and last put a valid step ahead of the bad one,
  // so a balance still at 10 shows that the check runs before anything is applied. In the second,
  // 10 - 1 = 9 and adding the largest int64_t passes the range by 9. In the third, subtracting the
  // smallest int64_t means adding 2^63, which no int64_t can hold.
  const std::vector<Case> cases = {
      {{Add(ProductType::Gem, 50), Subtract(ProductType::SpecialWheel, 1)}, "std::logic_error: User does not own product SpecialWheel"},
      {{Subtract(ProductType::Gem, 1), Add(ProductType::Gem, std::numeric_limits<int64_t>::max())},
       "std::overflow_error: The amount of product Gem would overflow"},
      {{Subtract(ProductType::Gem, std::numeric_limits<int64_t>::min())}, "std::overflow_error: The amount of product Gem would overflow"},
      {{Add(ProductType::Gem, 1), InventoryTransaction(static_cast<OperationType>(7), ProductType::Gem, 1)},
       "std::invalid_argument: Unknown inventory operation 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Cleared for each case because the check below compares the complete list of logged
    // exceptions, so a refusal has to log exactly one.
    log_.Clear();
    EXPECT_FALSE(Apply(c.steps));
    EXPECT_EQ(log_.Texts(engine::LogLevel::Exception), std::vector<std::string>{c.logged});
    EXPECT_EQ(inventory_.GetProductValue(ProductType::Gem), 10);
    EXPECT_EQ(inventory_.GetProduct(ProductType::SpecialWheel), nullptr);
    EXPECT_TRUE(updates_.empty());
  }
}

// A service whose steps finish later or fail, to drive the general path of an operation.
class ScriptedInventory final : public BaseInventoryService {
 public:
  engine::Task<void> InitializeAsync() override { return engine::Task<void>::CompletedTask(); }
  engine::Task<bool> AddItemAsync(InventoryTransaction transaction, engine::CancellationToken) override {
    // Thrown from the call itself instead of being returned in a faulted task, so the operation
    // has to catch exceptions while it is still starting its steps. The amount 13 is only this
    // class's trigger.
    if (transaction.Amount() == 13) throw std::runtime_error("step failed");
    // Pending adds share one completion source, so a single SetResult finishes them all with the
    // same value. Nothing is written to the product map, which leaves just the result and the
    // event to observe.
    return next.GetTask();
  }
  engine::Task<bool> SubtractItemAsync(InventoryTransaction, engine::CancellationToken) override { return CompletedWith(true); }
  engine::Task<void> Save(bool, engine::CancellationToken) override { return engine::Task<void>::CompletedTask(); }

  engine::TaskCompletionSource<bool> next;
};

TEST_F(PrefsInventoryServiceTest, AnOperationWaitsForStepsThatFinishLaterAndReportsFailedOnes) {
  ScriptedInventory scripted;
  // Both adds pass the check and are started, then wait on the same pending task. Neither the
  // result nor the event may appear before it is settled.
  auto done = scripted.UpdateInventoryAsync({Add(ProductType::Gem, 1), Add(ProductType::Gem, 2)}, nullptr, EconomyPlace::Play, true, {});
  EXPECT_FALSE(done.IsCompleted());
  EXPECT_TRUE(updates_.empty());
  // The operation continues inside this call, as the finished task on the next line shows. A step
  // that reports false differs from one that throws: the result is false, but the update is still
  // raised.
  scripted.next.SetResult(false);
  ASSERT_TRUE(done.IsCompleted());
  EXPECT_FALSE(done.Result()) << "a step reported false";
  EXPECT_EQ(updates_.size(), 1u);

  auto failed = scripted.UpdateInventoryAsync({Add(ProductType::Gem, 13)}, nullptr, EconomyPlace::Play, true, {});
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_FALSE(failed.Result());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Exception, "std::runtime_error: step failed"));
  EXPECT_EQ(updates_.size(), 1u) << "no event after a failed step";
}

TEST_F(PrefsInventoryServiceTest, AnOperationThatFinishesAfterItsCausingEventIsGoneStillNamesItsReason) {
  ScriptedInventory scripted;
  engine::Task<bool> done;
  {
    const GemPurchasedEvent cause({ProductItem(ProductType::Gem, 4)}, EconomyPlace::FortuneWheel);
    // WithReason copies the event into shared ownership and the builder is moved into the
    // operation. Both the temporary builder and `cause` can therefore be gone while the add is
    // still pending.
    done = scripted.CreateOperation().AddItems(cause.Items).WithReason(cause).ExecuteAsync();
  }  // the delivery of the causing event is over
  scripted.next.SetResult(true);
  ASSERT_TRUE(done.IsCompleted());
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_EQ(updates_[0].ReasonName(), "gem_purchased");
  // The copy keeps the concrete event type, so its own fields stay readable. FortuneWheel comes
  // from that copy: WithPlace was not called, so the operation's own place is still the default.
  const auto* cause = dynamic_cast<const GemPurchasedEvent*>(updates_[0].Reason.get());
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->Place, EconomyPlace::FortuneWheel);
}

TEST_F(PrefsInventoryServiceTest, DirectStepsFailForAProductNotHeld) {
  // Called directly, a step reports a missing product through a faulted task whose Result
  // rethrows. UpdateInventoryAsync instead logs the same condition and returns false.
  auto subtract = inventory_.SubtractItemAsync(Subtract(ProductType::LuckyChest, 1), {});
  ASSERT_TRUE(subtract.IsFaulted());
  EXPECT_THROW(subtract.Result(), std::logic_error);
  EXPECT_TRUE(inventory_.AddItemAsync(Add(ProductType::LuckyChest, 3), {}).Result());
  EXPECT_EQ(inventory_.GetProductValue(ProductType::LuckyChest), 3);
  EXPECT_TRUE(updates_.empty()) << "single steps announce nothing";
}

// --- storage --------------------------------------------------------------------------------------------

TEST_F(PrefsInventoryServiceTest, TheInventoryIsStoredByProductNameAndReadBackAfterARestart) {
  Run(inventory_.InitializeAsync());
  EXPECT_EQ(inventory_.GetProductValue(ProductType::Gem), 0) << "nothing stored: an empty inventory";
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot represent. Rounded to
  // 2^53 on the way, the result would end in 989; exact 64-bit arithmetic gives the 990 expected
  // below.
  ASSERT_TRUE(Apply({Add(ProductType::Gem, 9007199254740993), Add(ProductType::RemoveAds, 1), Subtract(ProductType::Gem, 3)}));
  Run(inventory_.Save(false, {}));
  EXPECT_EQ(StoredText(kProductsKey),
            R"({"Gem":{"product_type":0,"value":9007199254740990},"RemoveAds":{"product_type":1,"value":1}})");
  // The raw entry holds the products as a string inside another JSON object, under "d", hence the
  // escaped quotes. StoredText returns that inner text.
  EXPECT_EQ(store_->GetString(kProductsKey), R"({"d":"{\"Gem\":{\"product_type\":0,\"value\":9007199254740990},)"
                                             R"(\"RemoveAds\":{\"product_type\":1,\"value\":1}}"})");
  Restart();

  PrefsInventoryService reopened;
  Run(reopened.InitializeAsync());
  // Compares the complete maps, so a product lost, added or changed by the round trip shows up.
  EXPECT_EQ(reopened.OwnedProducts(), inventory_.OwnedProducts());
  EXPECT_EQ(log_.Lines().size(), 0u);
  reopened.Dispose();
  EXPECT_TRUE(reopened.OwnedProducts().empty());
  // Dispose leaves storage alone, but a save after it stores the emptied map over the products.
  Run(reopened.Save(true, {}));
  EXPECT_EQ(StoredText(kProductsKey), "{}");
}

TEST_F(PrefsInventoryServiceTest, AProductsTextWrittenAtACommitIsTheOneASaveStoresThen) {
  // SaveAtNextCommit returns false while a load runs, so the load has to be finished first.
  Run(inventory_.InitializeAsync());
  struct Case {
    std::string name;
    std::function<void()> change;
  };
  // The cases build on one another and are not reset: 250 gems and 1 spin, then 210 gems with 40
  // unsettled, then 210 settled, then 1 - 3 = -2 spins. Their order matters to the final text
  // checked below.
  const std::vector<Case> cases = {
      {"nothing held", [] {}},
      {"gems and a spin", [&] { ASSERT_TRUE(Apply({Add(ProductType::Gem, 250), Add(ProductType::SpecialWheel, 1)})); }},
      {"a bet not settled yet", [&] {
         // The bet leaves the held amount at once, giving 210. With 40 marked as unsettled, both
         // ways of saving have to store 210 + 40 = 250.
         ASSERT_TRUE(Apply({Subtract(ProductType::Gem, 40)}));
         inventory_.SetUnsettledSpend(ProductType::Gem, 40);
       }},
      {"the bet settled", [&] { inventory_.SetUnsettledSpend(ProductType::Gem, 0); }},
      {"an amount below 0", [&] { ASSERT_TRUE(Apply({Subtract(ProductType::SpecialWheel, 3)})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    Run(inventory_.Save(true, {}));
    const std::string saved = store_->GetString(kProductsKey);
    // With the saved text removed, whatever is found under the key afterwards can only have been
    // written by the commit.
    store_->DeleteKey(kProductsKey);
    engine::Prefs::AttachTo(world_.GetEngine());
    ASSERT_TRUE(inventory_.SaveAtNextCommit());
    EXPECT_FALSE(store_->HasKey(kProductsKey)) << "nothing is written before the commit";
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Prefs::Detach();
    EXPECT_EQ(store_->GetString(kProductsKey), saved);
  }
  EXPECT_EQ(StoredText(kProductsKey),
            R"({"Gem":{"product_type":0,"value":210},"SpecialWheel":{"product_type":2,"value":-2}})");
}

TEST_F(PrefsInventoryServiceTest, ChangesMadeWhileTheLoadRunsAreAppliedOnTopOfTheStoredAmounts) {
  StoreText(kProductsKey, R"({"Gem":{"product_type":0,"value":500},"SpecialWheel":{"product_type":2,"value":2}})");
  // Started but not run to its end, so the operation below works on a map that lacks the stored
  // products.
  auto load = inventory_.InitializeAsync();
  ASSERT_TRUE(Apply({Add(ProductType::Gem, 100), Add(ProductType::LuckyChest, 1)}));
  auto save = inventory_.Save(true, {});
  EXPECT_FALSE(save.IsCompleted()) << "a save waits for the load";
  // Finishing the save also finishes the load it waits for. The stored 500 gems and the 100 added
  // meanwhile make 600; the wheel comes only from storage and the chest only from the new
  // operation.
  Run(save);
  EXPECT_EQ(inventory_.GetProductValue(ProductType::Gem), 600);
  EXPECT_EQ(inventory_.GetProductValue(ProductType::SpecialWheel), 2);
  EXPECT_EQ(inventory_.GetProductValue(ProductType::LuckyChest), 1);
  // Parsed before comparing, so the order in which the products were written does not count.
  EXPECT_EQ(nlohmann::json::parse(StoredText(kProductsKey)),
            nlohmann::json::parse(R"({"Gem":{"product_type":0,"value":600},"LuckyChest":{"product_type":3,"value":1},
                                      "SpecialWheel":{"product_type":2,"value":2}})"));
}

TEST_F(PrefsInventoryServiceTest, AnUnreadableInventoryIsKeptUnderTheBackupKey) {
  const std::string kKept =
      "PrefsInventoryService: the stored products could not be read in full; their text is kept under "
      "\"owned_products_backup\"";
  struct Case {
    std::string stored;
    int64_t gems;        // read from what could be read
    size_t exceptions;   // a text that cannot be read at all
    size_t warnings;     // one per member skipped
  };
  // The first text is cut off and the second is an array instead of an object, so neither yields
  // any product and each logs one exception. The other two are readable objects: the unknown
  // Diamond is skipped with one warning, the malformed RemoveAds and LuckyChest with two, and the
  // 40 gems survive in both.
  const std::vector<Case> cases = {
      {R"({"Gem":{"product_type":0,"value":)", 0, 1, 0},
      {R"([{"product_type":0,"value":5}])", 0, 1, 0},
      {R"({"Gem":{"product_type":0,"value":40},"Diamond":{"product_type":9,"value":1}})", 40, 0, 1},
      {R"({"Gem":{"product_type":0,"value":40},"RemoveAds":{"value":2.5},"LuckyChest":7})", 40, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Removes the backup of the previous case, so the one checked below was written by this load.
    engine::Prefs::DeleteAll();
    log_.Clear();
    StoreText(kProductsKey, c.stored);
    PrefsInventoryService inventory;
    Run(inventory.InitializeAsync());
    EXPECT_EQ(inventory.GetProductValue(ProductType::Gem), c.gems);
    EXPECT_EQ(inventory.OwnedProducts().size(), c.gems > 0 ? 1u : 0u);
    EXPECT_EQ(log_.Count(engine::LogLevel::Exception), c.exceptions);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), c.warnings);
    EXPECT_EQ(log_.Texts(engine::LogLevel::Error), std::vector<std::string>{kKept});
    EXPECT_EQ(StoredText(kBackupKey), c.stored);
    // This save stores just the products that could be read, which leaves the backup as the only
    // full copy of the original text.
    Run(inventory.Save(true, {}));
    EXPECT_EQ(StoredText(kBackupKey), c.stored) << "a save leaves the backup alone";
  }
  // The log is cleared at the start of each case, so this line comes from the last one, where
  // LuckyChest is the number 7.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "PrefsInventoryService: skipped the stored product LuckyChest: not a product"));
}

TEST_F(PrefsInventoryServiceTest, AServiceGoneDuringItsLoadIsLeftAlone) {
  StoreText(kProductsKey, R"({"Gem":{"product_type":0,"value":5}})");
  engine::Task<void> load;
  {
    PrefsInventoryService inventory;
    // The task is kept outside the block, so the load resumes after its service has been
    // destroyed. It must notice that and not write the 5 gems into a map that no longer exists.
    load = inventory.InitializeAsync();
  }
  Run(load);
  EXPECT_EQ(log_.Lines().size(), 0u);
}

// --- the builder ----------------------------------------------------------------------------------------

TEST_F(PrefsInventoryServiceTest, TheBuilderKeepsOnlyPositiveItemsAndAnEmptyOperationTouchesNothing) {
  InventoryOperationBuilder operation = inventory_.CreateOperation();
  EXPECT_EQ(&operation.Service(), &inventory_);
  EXPECT_EQ(operation.Reason, nullptr);
  EXPECT_EQ(operation.Place, EconomyPlace::Play);
  EXPECT_TRUE(operation.Notify);
  // AddItems and SubtractItems drop the values 0 and -5, while WithTransaction and
  // WithTransactions apply no such filter. That is why a subtraction of -1 and an addition of 0
  // remain in the expected list.
  operation.AddItems({ProductItem(ProductType::Gem, 0), ProductItem(ProductType::Gem, -5), ProductItem(ProductType::Gem, 7)})
      .SubtractItems({ProductItem(ProductType::RemoveAds, 0), ProductItem(ProductType::Gem, 2)})
      .WithTransaction(Subtract(ProductType::Gem, -1))
      .WithTransactions({Add(ProductType::LuckyChest, 0)})
      .WithNotification(false);
  EXPECT_EQ(operation.Transactions, (std::vector<InventoryTransaction>{Add(ProductType::Gem, 7), Subtract(ProductType::Gem, 2),
                                                                       Subtract(ProductType::Gem, -1), Add(ProductType::LuckyChest, 0)}));
  EXPECT_TRUE(operation.ExecuteAsync().Result());
  // 7 - 2 - (-1) = 6. The gems were not held before; the add in the same operation makes the
  // subtractions valid.
  EXPECT_EQ(inventory_.GetProductValue(ProductType::Gem), 6);
  EXPECT_TRUE(updates_.empty());

  // The only item is filtered out, so ExecuteAsync returns false without reaching the service.
  // Notification is on by default here, yet no update is raised and nothing is logged.
  auto empty = inventory_.CreateOperation().AddItems({ProductItem(ProductType::Gem, 0)}).ExecuteAsync();
  ASSERT_TRUE(empty.IsCompleted());
  EXPECT_FALSE(empty.Result());
  EXPECT_TRUE(updates_.empty());
  EXPECT_EQ(log_.Lines().size(), 0u);
}

TEST(InventoryTransactionTest, EqualityAndHashCoverAllFourFields) {
  // Timestamps are cut to whole seconds: 5'000 and 5'999 milliseconds both give 5, while 6'000
  // gives 6. Transactions made within one second can therefore be equal.
  ManualUtcClock clock(5'000);
  DateUtils::SetClock(&clock);
  const InventoryTransaction a(OperationType::Add, ProductType::Gem, 3);
  clock.SetUtcMilliseconds(5'999);
  const InventoryTransaction sameSecond(OperationType::Add, ProductType::Gem, 3);
  clock.SetUtcMilliseconds(6'000);
  const InventoryTransaction later(OperationType::Add, ProductType::Gem, 3);
  // The clock is a local variable, so DateUtils must let go of it before the test returns.
  DateUtils::SetClock(nullptr);
  EXPECT_EQ(a.UnixTimestamp(), 5);
  EXPECT_EQ(a, sameSecond);
  EXPECT_EQ(std::hash<InventoryTransaction>{}(a), std::hash<InventoryTransaction>{}(sameSecond));
  EXPECT_NE(a, later);
  EXPECT_NE(a, InventoryTransaction(OperationType::Subtract, ProductType::Gem, 3));
  EXPECT_NE(a, InventoryTransaction(OperationType::Add, ProductType::RemoveAds, 3));
  EXPECT_NE(a, InventoryTransaction(OperationType::Add, ProductType::Gem, 4));
}

}  // namespace
}  // namespace tovak::game
