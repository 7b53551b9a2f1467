// The meta features' rewards under SIGKILL at random moments: the reward-collect popup after a focus
// loss, the endless chain's claims, the free wheel's spin, the special wheel's bought spin, the lucky
// chest and the level-up reward. After each kill the store file must hold
// every reward the flow had committed to showing, exactly once.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/prefs/sqlite_store.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/date_utils.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/meta/endlesschain/endless_chain_test_util.h"
#include "game/meta/levelup/level_up_layout.h"
#include "game/meta/levelup/level_up_menu.h"
#include "game/meta/luckychest/lucky_chest_layout.h"
#include "game/meta/luckychest/lucky_chest_menu.h"
#include "game/meta/wheels/fortune_wheel_test_util.h"
#include "game/meta/wheels/special_wheel.h"
#include "game/meta/meta_kill_test_util.h"
#include "game/services/ads/ad_median.h"
#include "game/services/iap/iap_manager.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game {
namespace {

using meta_kill_test::ChildApp;
using meta_kill_test::Draw;
using meta_kill_test::kGems;
using meta_kill_test::Report;
using meta_kill_test::Stored;
using nlohmann::json;

// The menu is looked up anew on each call. A menu of another type comes out as null just like a
// missing one, so the conditions polled from frame to frame test the pointer, while steps after a
// successful wait use it straight away.
template <class T>
T* MenuOf(MenuType type) {
  return dynamic_cast<T*>(MenuManager::Service()->GetMenu(type));
}

// ---- the reward-collect popup

enum PopupStep : int32_t { kPopupShown = 1, kFocusLost = 2, kCollectedPlain = 3, kCollectedAd = 4 };

// A popup owing 700 gems (1,400 with its video) loses focus at a random moment; the app comes back and the
// player collects, or watches the video, or does nothing.
TEST(MetaRewardsKillTest, ThePopupsRewardIsOnDiskOnceFromItsFocusLossOnAndAVideoAfterItAddsOnlyTheRest) {
  // The flow itself makes at most 25 + 1 + 10 + 1 = 37 reports, so a kill drawn beyond that lands
  // in the idle frames RunRounds adds, which repeat the flow's last step.
  meta_kill_test::RunRounds(
      {.seed = 31001u, .rounds = 24, .maxReports = 50}, json::object(), [](const meta_kill_test::Files&) { RegisterRewardPopupLayouts(); },
      [](ChildApp& app, std::mt19937& random) {
        // The second list is the whole reward with the video, not an addition to the first: 5,000
        // gems become 6,400 after the video, while 7,100 would mean that both lists were paid.
        MenuManager::Navigate(MenuType::RewardCollect,
                              RewardCollect::Args({{ProductItem(ProductType::Gem, 700)}}, {{ProductItem(ProductType::Gem, 1400)}},
                                                  EconomyPlace::Rewarded));
        // Nothing is reported while the popup opens, so no kill lands before the reward is owed on
        // screen.
        app.QuietFramesUntil([&] { return app.CurrentMenu() == MenuType::RewardCollect; });
        app.Frames(Draw(random, 0, 25), kPopupShown);
        // The loss is signalled between two frames, so the next report, the first with kFocusLost,
        // comes after the commit of a frame run without focus. From that report on the 700 gems
        // must be in the file.
        app.run.world->GetEngine().SetFocus(false);
        app.Frame(kFocusLost);
        app.run.world->GetEngine().SetFocus(true);
        app.Frames(Draw(random, 0, 10), kFocusLost);
        auto* popup = MenuOf<RewardCollect>(MenuType::RewardCollect);
        // The third draw does nothing, so the rest of the round keeps reporting kFocusLost and
        // must stay at 5,700 gems.
        switch (Draw(random, 0, 2)) {
          // Each choice is made before its frame and its step is reported after it, so the last
          // report does not name a choice whose frame has yet to commit.
          case 0: popup->OnCollectButtonClick(false); app.Frame(kCollectedPlain); break;
          case 1: popup->OnCollectButtonClick(true); app.Frame(kCollectedAd); break;
          default: break;
        }
      },
      [](const Report& last, const Stored& stored, const meta_kill_test::Files&) {
        switch (last.step) {
          // Both steps expect the same 5,700 gems: the focus loss has already paid the plain
          // reward, and a plain collect after it must add nothing.
          case kFocusLost:
          case kCollectedPlain: EXPECT_EQ(stored.gems, kGems + 700); break;
          case kCollectedAd: EXPECT_EQ(stored.gems, kGems + 1400) << "the video adds only what the plain reward lacked"; break;
          default: EXPECT_EQ(stored.gems, kGems) << "nothing chosen, nothing lost: the popup still owes it";
        }
      });
}

// ---- the endless chain

constexpr int64_t kStepGems[] = {100, 200, 300};

// Claims the chain's free steps one after the other, each at a random moment, collecting its popup after
// a random wait; the step reported is the number of claims made so far.
TEST(MetaRewardsKillTest, EveryStepTheChainStoresAsClaimedIsPaidOnceOnDisk) {
  using namespace endless_chain_test;  // NOLINT: the chain's test vocabulary
  // The three amounts have to match kStepGems, from which the check adds up what the claimed steps
  // should have paid.
  const json remote = {{"endless_chain_model", Chain(3, kDurationMs, {Segment(0, FreeSteps({100, 200, 300}))})},
                       {"iap_products", kCatalogue}};
  meta_kill_test::RunRounds(
      {.seed = 31002u, .rounds = 24, .maxReports = 160}, remote, [](const meta_kill_test::Files&) { RegisterLayouts(); },
      [](ChildApp& app, std::mt19937& random) {
        MenuManager::Navigate(MenuType::EndlessChain);
        // The tests run from the menu inwards because this is polled while the menu may be
        // missing, its list empty or its first entry null. It must also turn false after a claim
        // until the next step is in front, since the loop claims whatever item is first.
        auto firstClaimable = [&] {
          auto* menu = MenuOf<EndlessChainMenu>(MenuType::EndlessChain);
          return app.CurrentMenu() == MenuType::EndlessChain && menu && !menu->ActiveItems().empty() &&
                 menu->ActiveItems().front() && menu->ActiveItems().front()->CanBeClaimed();
        };
        // Frames before a claim report the old count and frames after it the new one: the second
        // pass reports 1 until its claim and 2 from then on, and the idle frames at the end report
        // 3.
        for (int32_t claims = 0; claims < 3; ++claims) {
          app.FramesUntil(firstClaimable, claims);
          app.Frames(Draw(random, 0, 8), claims);
          // The claim is made between frames and the very next report counts it, so both the
          // claimed index and its gems must be stored by that one frame's commit, before the popup
          // is waited for.
          MenuOf<EndlessChainMenu>(MenuType::EndlessChain)->ActiveItems().front()->OnClaimButtonClick();
          app.Frame(claims + 1);
          app.FramesUntil([&] { return app.CurrentMenu() == MenuType::RewardCollect; }, claims + 1);
          app.Frames(Draw(random, 0, 20), claims + 1);
          // Collecting does not change the reported step, because the gems were due at the claim.
          // If the popup paid them again, the total would exceed the sum for the stored steps.
          MenuOf<RewardCollect>(MenuType::RewardCollect)->OnCollectButtonClick(false);
          app.Frame(claims + 1);
        }
      },
      [](const Report& last, const Stored& stored, const meta_kill_test::Files&) {
        // A missing entry becomes an empty object, and the object test below keeps a stored null
        // from throwing. The index counts from 0 and defaults to -1, so no claim gives 0 and a
        // stored index of 1 gives 2 claims.
        const json usage = stored.properties.value("ecu", json::object());
        const int32_t claimed = (usage.is_object() ? usage.value("last_claimed_step_index", -1) : -1) + 1;
        EXPECT_EQ(claimed, last.step) << "a claim reported after its frame's commit is stored";
        int64_t expected = kGems;
        // Two claims give 5,000 + 100 + 200 = 5,300. The remainder keeps the lookup inside the
        // array if a wrong count above 3 was stored, as the failed expectation above does not stop
        // the check.
        for (int32_t k = 0; k < claimed; ++k) expected += kStepGems[k % 3];
        EXPECT_EQ(stored.gems, expected) << claimed << " steps stored as claimed";
      });
}

// A purchase started on the chain's first step, at a random moment, the app killed at another; a restart
// on the files lets the store deliver what it still holds.
struct ChainPurchaseSettled {
  // The fields must stay trivially copyable, since RestartAndRead hands the struct from the child
  // to the test; a string or a vector could not cross.
  int64_t gems = 0;
  int32_t claimed = 0;
  // The next transaction number less one, so 0 when the store made none and 1 after a single
  // purchase.
  int64_t transactions = 0;
  int32_t pendingPurchases = 0;
  // Whether the account still holds its note of a chain purchase under way.
  bool recordLeft = false;
};

// A kill may fall between the store's transaction and its delivery, so the file is not judged as
// the kill left it. The app is restarted on both files, and its settled state must fit the number
// of transactions: none leaves 5,000 gems and no step claimed, one gives 5,350 gems and one step.
TEST(MetaRewardsKillTest, AChainPurchaseKilledAnywhereIsClaimedOnceWithItsGrantByTheNextStart) {
  using namespace endless_chain_test;  // NOLINT: the chain's test vocabulary
  // Only the paid step is played. The free step behind it is there but not claimed, so a settled
  // count of 2 would fail.
  const json remote = {{"endless_chain_model", Chain(3, kDurationMs, {Segment(0, {Step(ClaimType::Purchase, 300, "chain_pack"),
                                                                                  Step(ClaimType::Free, 100)})})},
                       {"iap_products", kCatalogue}};
  // Used for the first start and for the restart alike, so both read the same purchasing file and
  // a purchase survives the kill. It runs before the scene is built, so the scene starts with this
  // service as the default one.
  const meta_kill_test::BeforeScene onFiles = [](const meta_kill_test::Files& files) {
    RegisterLayouts();
    std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(files.purchasing);
    // The code differs from ChildApp's own 10, 11 and 12, which keeps the failures apart.
    if (!store) _exit(13);
    sdk::purchasing::PurchasingService::SetDefaultInstance(sdk::purchasing::PurchasingService::Create(store));
  };
  meta_kill_test::RunRounds(
      {.seed = 31004u, .rounds = 20, .maxReports = 40}, remote, onFiles,
      [](ChildApp& app, std::mt19937& random) {
        MenuManager::Navigate(MenuType::EndlessChain);
        // A claimable first step does not show that the store has loaded, so both are awaited
        // before the purchase button is pressed.
        app.QuietFramesUntil([&] {
          auto* menu = MenuOf<EndlessChainMenu>(MenuType::EndlessChain);
          return app.CurrentMenu() == MenuType::EndlessChain && menu && !menu->ActiveItems().empty() &&
                 menu->ActiveItems().front() && menu->ActiveItems().front()->CanBeClaimed() && IAPManager::Instance().IsStoreLoaded();
        });
        app.Frames(Draw(random, 0, 8), 0);
        MenuOf<EndlessChainMenu>(MenuType::EndlessChain)->ActiveItems().front()->OnPurchaseButtonClick();
        // The steps 0, 1 and 2 serve only the failure trace here, as the check ignores the last
        // report.
        app.Frame(1);
        app.FramesUntil([&] { return app.CurrentMenu() == MenuType::RewardCollect; }, 1);
        app.Frames(Draw(random, 0, 20), 1);
        MenuOf<RewardCollect>(MenuType::RewardCollect)->OnCollectButtonClick(false);
        app.Frame(2);
      },
      [&](const Report&, const Stored&, const meta_kill_test::Files& files) {
        // The 300 frames give the restarted app time to take delivery of a purchase the store
        // still holds before the values are read.
        const ChainPurchaseSettled settled = meta_kill_test::RestartAndRead<ChainPurchaseSettled>(
            files, remote, onFiles, 300, [](ChildApp& app) {
              const AccountViewModel& account = *app.run.scene.gameManager->Account();
              const std::shared_ptr<sdk::purchasing::PurchasingService> service =
                  sdk::purchasing::PurchasingService::DefaultInstance();
              // The values go in by position, so their order must follow the struct's fields. The
              // last claimed index counts from 0, hence the 1 added to get a count.
              return ChainPurchaseSettled{account.SoftCurrencyBalance(), account.EndlessChainUsage().LastClaimedStepIndex + 1,
                                          service->NextTransactionNumber() - 1,
                                          static_cast<int32_t>(service->PendingPurchases().size()),
                                          account.PendingChainPurchase().has_value()};
            });
        EXPECT_EQ(settled.pendingPurchases, 0) << "the restart settles what the store held";
        // This one stops the check, because the comparisons below take the number of transactions
        // to be 0 or 1.
        ASSERT_LE(settled.transactions, 1);
        EXPECT_EQ(settled.claimed, settled.transactions) << "a paid purchase claims its step, once";
        EXPECT_EQ(settled.gems, kGems + settled.transactions * (50 + 300)) << "the product's gems and the step's";
        // With no transaction a record may remain, as the kill can come after the purchase was
        // started and before anything was bought.
        EXPECT_TRUE(settled.transactions == 0 || !settled.recordLeft) << "a delivered purchase ends its record";
      });
}

// ---- the free wheel

enum WheelStep : int32_t { kWheelReady = 0, kSpun = 1, kCollected = 2, kCollectedWithVideo = 3 };

// Spins the free wheel (always 500 gems, x3 with the video) at a random moment, then collects, or closes
// and reopens it first, or collects with the video, each after a random wait.
TEST(MetaRewardsKillTest, TheFreeWheelsSpinIsUsedWithItsPrizeKeptAndThePrizePaidOnce) {
  const json remote = {{"fortune_wheel", testing::kFreeWheel}, {"iap_products", testing::kCatalogueWithoutSpins}};
  meta_kill_test::RunRounds(
      {.seed = 31003u, .rounds = 24, .maxReports = 120}, remote,
      [](const meta_kill_test::Files&) { testing::RegisterWheelMenuLayouts(); },
      [](ChildApp& app, std::mt19937& random) {
        // The wheel is fetched on each use instead of being kept, because the flow can close and
        // reopen the menu. A wheel that is found need not be on show, so the wait after reopening
        // also asks whether it is active.
        auto wheel = [] {
          auto* menu = MenuOf<FortuneWheelMenu>(MenuType::FortuneWheel);
          return menu ? menu->gameObject()->GetComponentInChildren<FortuneWheel>(true) : nullptr;
        };
        MenuManager::Navigate(MenuType::FortuneWheel);
        app.QuietFramesUntil([&] { return wheel() && wheel()->ButtonState() == BaseWheel::SpinButtonState::Spin; });
        app.Frames(Draw(random, 0, 5), kWheelReady);
        // The prize must be stored by the first frame after this click, long before the wheel
        // stops, while the gems wait for the claim.
        wheel()->spinButton->Click();
        app.Frame(kSpun);
        app.Frames(Draw(random, 0, 80), kSpun);  // the turn takes about 70 frames
        const int choice = Draw(random, 0, 2);
        // A short wait leaves the wheel still turning with nothing to claim, so such a round
        // closes and reopens the menu whatever was drawn. After 30 frames, for example, choice 0
        // also takes this path and then claims the kept prize.
        if (choice == 1 || !wheel()->IsClaimPending()) {
          MenuManager::ReturnPreviousMenu();
          // The reopening starts only once the main menu is current and its transition is over.
          // The steps stay kSpun throughout, since closing must neither pay nor drop the prize.
          app.FramesUntil([&] { return app.CurrentMenu() == MenuType::Main && !MenuManager::Service()->IsNavigating(); }, kSpun);
          app.Frames(Draw(random, 0, 5), kSpun);
          MenuManager::Navigate(MenuType::FortuneWheel);
          app.FramesUntil([&] { return wheel() && wheel()->isActiveAndEnabled() && wheel()->IsClaimPending(); }, kSpun);
        }
        if (choice == 2) {
          AdMedian& ads = AdMedian::Instance();
          // The event stands for the end of a watched video, so none is played. The return below
          // leaves out the plain claim, which would collect a second time.
          ads.OnRewardedVideoShowCompleteEvent.Invoke(&ads, RewardedVideoShowCompleteArgs(StatusCode::Success, "fortune_wheel_rewarded"));
          app.Frame(kCollectedWithVideo);
          return;
        }
        wheel()->OnClaimClicked();
        app.Frame(kCollected);
      },
      [](const Report& last, const Stored& stored, const meta_kill_test::Files&) {
        // A missing entry and a stored null both count as no prize kept.
        const bool pending = stored.properties.contains("fwpr") && stored.properties["fwpr"].is_object();
        switch (last.step) {
          case kWheelReady:
            EXPECT_EQ(stored.gems, kGems);
            EXPECT_FALSE(pending);
            break;
          case kSpun:
            EXPECT_EQ(stored.gems, kGems) << "nothing paid before the claim";
            EXPECT_TRUE(pending) << "the drawn prize is kept, so the spin is used";
            break;
          case kCollected:
            EXPECT_EQ(stored.gems, kGems + 500);
            EXPECT_FALSE(pending) << "paid once";
            break;
          // The video triples the 500 gems, so the total is 6,500; 7,000 would mean the plain
          // prize was paid as well.
          default:
            EXPECT_EQ(stored.gems, kGems + 1500);
            EXPECT_FALSE(pending);
        }
      });
}


// ---- the special wheel

enum SpecialWheelStep : int32_t { kSpecialReady = 0, kBought = 1, kSpecialSpun = 2, kSpecialCollected = 3 };

// Read by position and passed between processes like ChainPurchaseSettled, so the order and the
// plain types of the fields matter.
struct SpecialWheelSettled {
  int64_t gems = 0;
  int64_t spins = 0;
  bool pending = false;
  int64_t transactions = 0;
  int32_t pendingPurchases = 0;
};

// Buys the special wheel's three spins at a random moment, spins once they are owned and collects the
// popup (always 20,000 gems) after a random wait; a restart on the files lets the store deliver what it
// still holds.
TEST(MetaRewardsKillTest, TheSpecialWheelsBoughtSpinIsNeverLostAndItsShownPrizeIsKeptAndPaidOnce) {
  const json remote = {{"fortune_wheel", testing::kFreeWheel},
                       {"special_wheel", testing::kSpecialWheel},
                       {"iap_products", testing::kCatalogueWithSpins}};
  const meta_kill_test::BeforeScene onFiles = [](const meta_kill_test::Files& files) {
    testing::RegisterWheelMenuLayouts();
    std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(files.purchasing);
    if (!store) _exit(13);
    sdk::purchasing::PurchasingService::SetDefaultInstance(sdk::purchasing::PurchasingService::Create(store));
  };
  meta_kill_test::RunRounds(
      {.seed = 31005u, .rounds = 24, .maxReports = 140}, remote, onFiles,
      [](ChildApp& app, std::mt19937& random) {
        auto wheel = [] {
          auto* menu = MenuOf<FortuneWheelMenu>(MenuType::FortuneWheel);
          return menu ? menu->gameObject()->GetComponentInChildren<SpecialWheel>(true) : nullptr;
        };
        // The free wheel cooling down, the menu opens on the special wheel.
        Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::NextFortuneWheelRunTime),
                                           static_cast<double>(DateUtils::CurrentUTCTimeToMillisecond() + testing::kFreeIntervalMs)));
        MenuManager::Navigate(MenuType::FortuneWheel);
        // Asking that the special wheel is active makes sure it is the one on show, as the lookup
        // alone may find it hidden.
        app.QuietFramesUntil([&] {
          return wheel() && wheel()->isActiveAndEnabled() && wheel()->ButtonState() == BaseWheel::SpinButtonState::Spin;
        });
        app.Frames(Draw(random, 0, 5), kSpecialReady);
        // With no spins owned, this click starts the purchase. There is no second click: the wait
        // below expects the wheel to start turning by itself once the spins arrive. A report of
        // kBought therefore does not promise a completed purchase.
        wheel()->spinButton->Click();
        app.Frame(kBought);
        app.FramesUntil([&] { return wheel()->IsSpinning(); }, kBought);
        // One more frame is committed after the turn was seen, and from this report on the prize
        // must be kept or paid.
        app.Frame(kSpecialSpun);
        // The popup can be current before its button accepts a press, so the button is tested too;
        // otherwise the collect could come too early.
        auto collectable = [&] {
          auto* popup = MenuOf<RewardCollect>(MenuType::RewardCollect);
          return app.CurrentMenu() == MenuType::RewardCollect && popup && popup->collectButton->IsInteractable();
        };
        app.FramesUntil(collectable, kSpecialSpun);
        app.Frames(Draw(random, 0, 20), kSpecialSpun);
        MenuOf<RewardCollect>(MenuType::RewardCollect)->OnCollectButtonClick(false);
        app.Frame(kSpecialCollected);
      },
      [&](const Report& last, const Stored&, const meta_kill_test::Files& files) {
        const SpecialWheelSettled settled = meta_kill_test::RestartAndRead<SpecialWheelSettled>(
            files, remote, onFiles, 300, [](ChildApp& app) {
              const AccountViewModel& account = *app.run.scene.gameManager->Account();
              const std::shared_ptr<sdk::purchasing::PurchasingService> service =
                  sdk::purchasing::PurchasingService::DefaultInstance();
              return SpecialWheelSettled{account.SoftCurrencyBalance(), account.GetProductValue(ProductType::SpecialWheel),
                                         account.PendingSpecialWheelReward().has_value(), service->NextTransactionNumber() - 1,
                                         static_cast<int32_t>(service->PendingPurchases().size())};
            });
        // Any change in gems counts as paid, and the exact amount is then checked below, so a
        // prize paid twice, 45,000 gems, fails.
        const bool paid = settled.gems != kGems;
        EXPECT_EQ(settled.pendingPurchases, 0) << "the restart settles what the store held";
        ASSERT_LE(settled.transactions, 1);
        EXPECT_EQ(settled.gems, paid ? kGems + 20000 : kGems);
        EXPECT_FALSE(paid && settled.pending) << "a paid prize ends its record";
        // With one purchase the sum is 3: three spins owned before the turn, two owned and one
        // prize kept after it, or two owned and one paid. Without a purchase all terms must be 0.
        EXPECT_EQ(settled.spins + (settled.pending ? 1 : 0) + (paid ? 1 : 0), 3 * settled.transactions)
            << "every bought spin is owned, kept as a drawn prize or paid";
        // The comparison relies on the enum's order and takes in kSpecialCollected. For kBought
        // nothing is demanded, since the turn may or may not have begun in the restarted app's
        // files.
        if (last.step >= kSpecialSpun) {
          EXPECT_TRUE(settled.pending || paid) << "the turning wheel's prize is kept";
        }
        if (last.step == kSpecialCollected) {
          EXPECT_TRUE(paid) << "a collect reported after its frame's commit is paid";
        }
      });
}

// ---- the lucky chest

enum ChestStep : int32_t { kChestShown = 0, kChestOpened = 1, kChestCollected = 2 };

// Opens the lucky chest with a watched video at a random moment (the packaged configuration's first chest,
// 100 gems), then collects or leaves after a random wait, or does nothing.
TEST(MetaRewardsKillTest, AnOpenedLuckyChestIsOnDiskWithItsIndexFromTheFrameThatOpenedIt) {
  meta_kill_test::RunRounds(
      {.seed = 31006u, .rounds = 24, .maxReports = 60}, json::object(),
      [](const meta_kill_test::Files&) { RegisterLuckyChestLayout(); },
      [](ChildApp& app, std::mt19937& random) {
        MenuManager::Navigate(MenuType::LuckyChest);
        app.QuietFramesUntil([&] { return app.CurrentMenu() == MenuType::LuckyChest && !MenuManager::Service()->IsNavigating(); });
        app.Frames(Draw(random, 0, 20), kChestShown);
        // The press and the video's end both happen before the next frame, so no kill can land
        // between them and one commit must hold the whole opening.
        MenuOf<LuckyChestMenu>(MenuType::LuckyChest)->rewardedButton->OnWatchRewardClicked();
        Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "lucky_chest_rewarded")));
        app.Frame(kChestOpened);
        app.Frames(Draw(random, 0, 30), kChestOpened);
        // None of the three choices may change the stored gems, so all of them report
        // kChestCollected, even leaving or doing nothing.
        auto* menu = MenuOf<LuckyChestMenu>(MenuType::LuckyChest);
        switch (Draw(random, 0, 2)) {
          case 0: menu->Collect(); break;
          case 1: menu->ReturnPreviousMenu(); break;
          default: break;
        }
        app.Frame(kChestCollected);
      },
      [](const Report& last, const Stored& stored, const meta_kill_test::Files&) {
        // The default of -1 means no chest opened yet; the first chest is stored as 0.
        const int32_t index = stored.properties.value("llci", -1);
        if (last.step == kChestShown) {
          EXPECT_EQ(stored.gems, kGems);
          EXPECT_EQ(index, -1);
        } else {
          // Opened and collected share one expectation of 5,100 gems, so a collect that paid again
          // would show here.
          EXPECT_EQ(stored.gems, kGems + 100) << "the opened chest's gems, once";
          EXPECT_EQ(index, 0) << "stored with its index";
        }
      });
}

// ---- the level-up reward

enum LevelUpStep : int32_t { kLevelUpShown = 0, kLevelUpCollected = 1 };

// One pending level-up (the packaged configuration's first row) counted up and collected at a random
// moment, then frames until the kill: the pending mark and the row's gems are on disk together, never one
// without the other.
TEST(MetaRewardsKillTest, ALevelUpRewardIsOnDiskOnceAndOnlyWithItsPendingMarkCleared) {
  // The flow makes at most 21 reports and the limit is 700, which leaves room for kills long after
  // the collect, while the reward may still be on its way.
  meta_kill_test::RunRounds(
      {.seed = 31007u, .rounds = 24, .maxReports = 700}, json::object(), [](const meta_kill_test::Files&) { RegisterLevelUpLayout(); },
      [](ChildApp& app, std::mt19937& random) {
        Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::Level), 2));
        Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::PendingLevelUpCount), 1));
        // The mark must be stored before the first report. Without it the check would read a
        // pending count of 0 beside 5,000 gems and take the reward for lost.
        app.run.scene.gameManager->Account()->SaveData(true);
        MenuManager::Navigate(MenuType::LevelUp);
        auto menu = [] { return MenuOf<LevelUp>(MenuType::LevelUp); };
        app.QuietFramesUntil([&] {
          return app.CurrentMenu() == MenuType::LevelUp && menu() && menu()->regularButton->IsInteractable();
        });
        app.Frames(Draw(random, 0, 20), kLevelUpShown);
        menu()->OnCollectButtonClick(false);
        // This step does not promise that the gems are paid yet. The check only demands that they
        // and the cleared mark appear in the same commit.
        app.Frame(kLevelUpCollected);
      },
      [](const Report& last, const Stored& stored, const meta_kill_test::Files&) {
        const int32_t pending = stored.properties.value("pluc", 0);
        // Both sides are truth values that must agree: 1 pending with 5,000 gems passes, and so
        // does 0 pending with more. A cleared mark without gems is a lost reward, and gems beside
        // a pending mark could be paid again.
        EXPECT_EQ(pending == 0, stored.gems > kGems) << "the reward and its pending mark commit together";
        if (last.step == kLevelUpShown) {
          EXPECT_EQ(stored.gems, kGems) << "nothing paid before the collect";
        }
      });
}

}  // namespace
}  // namespace tovak::game
