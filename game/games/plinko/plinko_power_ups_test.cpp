// The Plinko power-ups on the app's own game screen, on the manual clock: a shield round, a jackpot
// round, a gate round whose spawned chips are paid once each with their round's bet, a full bonus bar of
// each reward type, the offers through the stand-in video, and the faults mended on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/account/inventory_events.h"
#include "game/account/player_data_keys.h"
#include "game/games/plinko/bonus_items.h"
#include "game/games/plinko/jackpot.h"
#include "game/games/plinko/multiply_gate.h"
#include "game/games/plinko/plinko_main_menu_test_util.h"
#include "game/games/plinko/plinko_power_ups_layout.h"
#include "game/games/plinko/shield.h"
#include "game/games/plinko/slot.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/menu_manager_test_util.h"

namespace tovak::game {
namespace {

using plinko_test::PlinkoApp;

// Every landing the slots report, as the value they send.
class Landings {
 public:
  // The handler captures this, so the object must stay where it was built. The subscription is
  // declared after the list and is therefore destroyed first, so no landing can reach a list that
  // is already gone.
  Landings()
      : subscription_(EventBus::Instance().Get<SlotCollectedChipEvent>().Subscribe(
            [this](const SlotCollectedChipEvent& e) { all.push_back(e.Landing); })) {}
  // Adds up the rewards with the menu's own static functions, so rounding matches what the game
  // credits and balances can be compared exactly.
  int64_t Paid() const {
    int64_t paid = 0;
    for (const PlinkoLanding& l : all) paid += PlinkoMainMenu::RewardOf(PlinkoMainMenu::WinProduct(l.Multiplier, l.Bet));
    return paid;
  }
  std::vector<PlinkoLanding> all;

 private:
  engine::Subscription subscription_;
};

class PlinkoPowerUpsTest : public ::testing::Test {
 protected:
  // Corvane with these remote feature models, started.
  void StartApp(const nlohmann::json& features, int64_t gems = 50000) {
    // The order matters: the remote values must be on the server before Start, because the app
    // reads its models while starting.
    app = std::make_unique<PlinkoApp>(TovakApp::Corvane, plinko_test::StoredPlayer(gems));
    for (const auto& [key, value] : features.items()) app->run.server->SetValue(key, value.dump());
    app->Start();
  }
  PlinkoMainMenu& Menu() const { return *app->menu; }
  const std::vector<Slot*>& Slots() const { return app->machine->GetSlotController()->SpawnedSlots(); }
  // Read from the live slots, so a running shield or jackpot shows in the result.
  std::vector<float> Multipliers() const {
    std::vector<float> m;
    for (const Slot* slot : Slots()) m.push_back(slot->Multiplier());
    return m;
  }
  // Judges by the board selector alone; the risk selector is not looked at.
  bool SelectorsLocked() const {
    const SelectionController* selection = Menu().ControlGroup()->GetSelectionController();
    return !selection->GetBoardSelector()->GetComponent<engine::CanvasGroup>()->interactable;
  }
  DeterministicChipSpawner* Spawner() const { return dynamic_cast<StandardPlinkoMachine*>(app->machine)->ChipSpawner(); }
  // Drops one play chip of `bet` down a straight path into slot `slot`.
  void DropInto(int32_t slot, int64_t bet) {
    // A board has one slot more than it has rows: 8 rows give slots 0 to 8. The path ends 40 units
    // below the slot's centre so that the chip passes right through it.
    const int32_t rows = app->machine->RowCount();
    const auto path = plinko_test::StraightPath({0, 0}, plinko_test::SlotCentreInChipLayer(slot, rows + 1, rows) + engine::Vector2{0, -40}, 12);
    // Spawning directly skips the play button, so no bet is taken. The balance therefore grows by
    // the full reward: a 1x slot adds exactly one bet.
    Spawner()->Spawn(DeterministicChipArgs(1, 0, 44, path, bet));
  }
  // Drops one play chip of `bet` straight down through the world point `at`.
  void DropThrough(engine::Vector3 at, int64_t bet) {
    // The spawner works in its own coordinates, so the world point is converted first. Only x is
    // kept; the path runs from the spawner's height to 40 below the slot row.
    const float x = Spawner()->transform()->InverseTransformPoint(at).x;
    const auto path = plinko_test::StraightPath({x, 0}, {x, kPlinkoSlotRowY - kPlinkoChipLayerY - 40}, 12);
    Spawner()->Spawn(DeterministicChipArgs(1, 0, 44, path, bet));
  }
  // A failed assertion in this helper returns from the helper only; the calling test goes on.
  void WatchOffer(MenuType type) { ASSERT_TRUE(app->WatchOffer(type)) << MenuTypeName(type); }

  std::unique_ptr<PlinkoApp> app;
};

// The threshold is the least a covered slot pays; slots already at or above it keep their
// multiplier.
nlohmann::json ShieldBadge(float threshold, int64_t durationMs) {
  return {{"enabled", true}, {"threshold", threshold}, {"duration_ms", durationMs}, {"interval_ms", 60000}};
}

// Corvane's 8-row low risk: 6 2 1.2 1 0.5 1 1.2 2 6.
TEST_F(PlinkoPowerUpsTest, AShieldRoundPaysTheThresholdOnCoveredSlotsUntilItsTimeIsOver) {
  StartApp({{"shield_model", ShieldBadge(1, 5000)}});
  ASSERT_EQ(Multipliers(), (std::vector<float>{6, 2, 1.2f, 1, 0.5f, 1, 1.2f, 2, 6}));
  // Three badges fan out at 120, 90 and 60 degrees; one alone flies straight up.
  EXPECT_NEAR(ShieldController::FanTarget({0, 0, 0}, 0, 3).x, -60, 1e-3);
  // The fan has a radius of 120: cos 120° gives x = -60, cos 90° gives 0 and cos 60° gives 60. A
  // single badge from y = 7 ends at 127. The tolerance absorbs the rounding of the trigonometry.
  EXPECT_NEAR(ShieldController::FanTarget({0, 0, 0}, 1, 3).x, 0, 1e-3);
  EXPECT_NEAR(ShieldController::FanTarget({0, 0, 0}, 2, 3).x, 60, 1e-3);
  EXPECT_NEAR(ShieldController::FanTarget({5, 7, 0}, 0, 1).y, 127, 1e-3);
  std::vector<ShieldStateChangedEvent> states;
  engine::Subscription seen = EventBus::Instance().Get<ShieldStateChangedEvent>().Subscribe(
      [&](const ShieldStateChangedEvent& e) { states.push_back(e); });
  Raise(ShieldEarnedEvent());
  // The slots are covered one by one as the badges arrive, so the test waits for three events
  // instead of checking right after the raise.
  ASSERT_TRUE(app->run.StepUntil([&] { return states.size() == 3; }, 100));
  // Slots 3, 4 and 5 hold the three lowest multipliers: 1, 0.5 and 1. With a threshold of 1, only
  // slot 4 changes what it pays.
  EXPECT_EQ(states[0].Id, 3);
  EXPECT_EQ(states[1].Id, 4);
  EXPECT_EQ(states[2].Id, 5);
  EXPECT_TRUE(SelectorsLocked()) << "the board and risk stay while a shield runs";
  EXPECT_EQ(Multipliers(), (std::vector<float>{6, 2, 1.2f, 1, 1, 1, 1.2f, 2, 6})) << "0.5 pays the threshold";

  Landings landings;
  const int64_t before = app->Balance();
  const int64_t bet = Menu().CurrentBet();
  DropInto(4, bet);
  ASSERT_TRUE(app->run.StepUntil([&] { return !landings.all.empty(); }, 200));
  EXPECT_FLOAT_EQ(landings.all[0].Multiplier, 1);
  // Slot 4 would have paid half the bet without the shield; at 1x the whole bet comes in.
  EXPECT_EQ(app->Balance(), before + bet);

  // The round has already been running since before the drop, so five more seconds carry it past
  // its end. Each of the three slots then reports once more, making six events.
  app->run.StepFor(5000);
  ASSERT_EQ(states.size(), 6u);
  EXPECT_FALSE(states.back().IsActive);
  EXPECT_EQ(Multipliers(), (std::vector<float>{6, 2, 1.2f, 1, 0.5f, 1, 1.2f, 2, 6}));
  EXPECT_FALSE(SelectorsLocked());
}

// Taken literally a rebuild leaves the slots shielded and the selectors locked for ever.
TEST_F(PlinkoPowerUpsTest, ABoardRebuildDuringAShieldEndsItAndUnlocksTheSelectors) {
  // Sixty seconds instead of five, so that the rebuild and not the clock has to end the round.
  StartApp({{"shield_model", ShieldBadge(1, 60000)}});
  std::vector<ShieldStateChangedEvent> states;
  engine::Subscription seen = EventBus::Instance().Get<ShieldStateChangedEvent>().Subscribe(
      [&](const ShieldStateChangedEvent& e) { states.push_back(e); });
  Raise(ShieldEarnedEvent());
  ASSERT_TRUE(app->run.StepUntil([&] { return states.size() == 3; }, 100));
  ASSERT_TRUE(SelectorsLocked());
  Raise(BoardIndexChangedEvent(1));
  // Readiness alone could still describe the old 8-row board right after the event, so the new row
  // count of 12 is awaited too.
  ASSERT_TRUE(app->run.StepUntil([&] { return Menu().IsMachineReady() && app->machine->RowCount() == 12; }, 600));
  // The first three events are the slots being covered, the next three their release. A rebuild
  // that dropped the slots silently would leave the count at 3.
  ASSERT_EQ(states.size(), 6u);
  for (size_t i = 3; i < 6; ++i) EXPECT_FALSE(states[i].IsActive);
  // Slots() is asked again here, so these are the slots of the rebuilt board, which must not
  // inherit a shield.
  for (const Slot* slot : Slots()) EXPECT_FALSE(slot->ShieldActive());
  EXPECT_FALSE(SelectorsLocked());
}

TEST_F(PlinkoPowerUpsTest, AJackpotRaisesTheLowestOrdinarySlotToTheTopForItsTimeOnce) {
  StartApp({{"jackpot_model", {{"enabled", true}, {"duration_ms", 4000}, {"interval_ms", 60000}}}});
  // Slot 4 has the lowest multiplier, 0.5, but is passed over as a basket. Slots 3 and 5 tie at 1,
  // and the left one is taken.
  ASSERT_TRUE(Slots()[4]->BonusActive()) << "Corvane's middle slot is a basket, which the jackpot passes over";
  Raise(JackpotEarnedEvent());
  EXPECT_EQ(Multipliers(), (std::vector<float>{6, 2, 1.2f, 6, 0.5f, 1, 1.2f, 2, 6})) << "pays the top at once";
  JackpotController& jackpot = *Menu().jackpotController;
  ASSERT_TRUE(jackpot.Current());
  EXPECT_EQ(jackpot.Current()->GetSlot(), Slots()[3]);
  EXPECT_TRUE(Slots()[3]->Lights()->activeSelf());
  // The raised slot takes over the top slot's effect type along with its multiplier, so a landing
  // there is celebrated like a top win.
  EXPECT_EQ(Slots()[3]->GetEffectType(), Slots()[0]->GetEffectType());

  Landings landings;
  const int64_t bet = Menu().CurrentBet();
  const int64_t before = app->Balance();
  DropInto(3, bet);
  ASSERT_TRUE(app->run.StepUntil([&] { return !landings.all.empty(); }, 200));
  EXPECT_EQ(app->Balance(), before + 6 * bet);

  // At least 2000 ms of the 4000 are gone when the second jackpot is raised. After 2200 more the
  // first must be over; had the second restarted the time, it would still be running.
  app->run.StepFor(2000);
  Raise(JackpotEarnedEvent());  // while it runs: no change, no extension
  app->run.StepFor(2200);
  EXPECT_FALSE(jackpot.Current());
  EXPECT_EQ(Multipliers(), (std::vector<float>{6, 2, 1.2f, 1, 0.5f, 1, 1.2f, 2, 6}));
  EXPECT_FALSE(Slots()[3]->Lights()->activeSelf());
  // The borrowed effect type must be cleared as well, or the slot would pay 1 again while still
  // showing the top effect.
  EXPECT_FALSE(Slots()[3]->EffectOverride);
}

// A weight's position, counted from 1, is the multiplier it stands for: {0, 0, 1} makes each gate
// a 3, and {1} makes each a 1. Fixed weights like these take chance out of the tests.
nlohmann::json Gates(std::vector<std::vector<int32_t>> rows, std::vector<float> weights, int64_t durationMs = 30000) {
  return {{"enabled", true}, {"available_rows", rows}, {"multipliers_by_chance", weights}, {"covered_peg_count", 3},
          {"duration_ms", durationMs}, {"interval_ms", 60000}};
}

// A chip through a gate of multiplier 3 adds three physical chips, each paid once with the bet of the
// chip's own round though the bet is raised meanwhile; the gate never multiplies its own chips.
TEST_F(PlinkoPowerUpsTest, AGateRoundSpawnsRealChipsPaidOnceEachWithTheirRoundsBet) {
  StartApp({{"multiply_gate_model", Gates({{3}, {3}, {3}}, {0, 0, 1})}});
  MultiplyGateController& gates = *Menu().multiplyGateController;
  Raise(MultiplyGateEarnedEvent());
  // A gate is listed before it is necessarily open, so both are awaited. The empty check comes
  // first because the second condition indexes the list.
  ASSERT_TRUE(app->run.StepUntil([&] { return !gates.ActiveGates().empty() && gates.ActiveGates()[0]->IsOpen(); }, 50));
  MultiplyGateSpawner& gate = *gates.ActiveGates()[0];
  EXPECT_EQ(gate.Multiplier(), 3);
  EXPECT_EQ(gate.CoveredPegs().size(), 3u);
  EXPECT_EQ(gates.Sampler()->SamplePrefKey(), "p_mg_001");
  EXPECT_TRUE(SelectorsLocked());

  Landings landings;
  const int64_t bet = Menu().CurrentBet();
  const int64_t before = app->Balance();
  DropThrough(gate.transform()->position(), bet);
  // The pool can still be null before the gate has spawned anything, hence the check before its
  // active chips are counted.
  ASSERT_TRUE(app->run.StepUntil([&] { return gate.ChipPool() && gate.ChipPool()->GetActiveObjects().size() == 3; }, 100));
  // The bet is raised while the gate's chips are in the air. Chips that looked up the current bet
  // on landing would then pay the new one.
  Menu().ControlGroup()->nextBetButton->onClick.Invoke();
  // Confirms that the click really changed the bet; at the top of the ladder it might not, and the
  // check on each landing's bet would prove nothing.
  ASSERT_NE(Menu().CurrentBet(), bet);
  ASSERT_TRUE(app->run.StepUntil([&] { return !gate.IsRunning() && landings.all.size() >= 1; }, 400));
  // At most four chips exist: the dropped one and the gate's three. The gate's chips move by
  // physics, so the test sets bounds of two and four instead of an exact count.
  ASSERT_GE(landings.all.size(), 2u) << "the gate's chips fall into the slots";
  EXPECT_LE(landings.all.size(), 4u) << "the gate multiplies none of its own chips";
  for (const PlinkoLanding& l : landings.all) EXPECT_EQ(l.Bet, bet);
  // The balance must equal the sum over the reported landings, so a chip paid twice or not at all
  // breaks it.
  EXPECT_EQ(app->Balance(), before + landings.Paid());
  // Two more seconds give late chips time to land; a fifth landing would mean a chip was
  // multiplied again or reported twice.
  app->run.StepFor(2000);
  EXPECT_LE(landings.all.size(), 4u);
}

// The gates overlap in time: the first opens at 0 and the second at 1000 ms, each for 3000 ms. At
// 1300 both are open, at 3800 only the second is left, and at 5300 both are gone.
TEST_F(PlinkoPowerUpsTest, GatesCloseWithTheirTimeAndTheLastOneClosedUnlocks) {
  StartApp({{"multiply_gate_model", Gates({{2, 4}, {2}, {2}}, {1}, 3000)}});
  MultiplyGateController& gates = *Menu().multiplyGateController;
  int closed = 0;
  engine::Subscription seen = EventBus::Instance().Get<MultiplyGatesClosedEvent>().Subscribe([&](const MultiplyGatesClosedEvent&) { ++closed; });
  Raise(MultiplyGateEarnedEvent());
  app->run.StepFor(1000);
  Raise(MultiplyGateEarnedEvent());
  app->run.StepFor(300);
  ASSERT_EQ(gates.ActiveGates().size(), 2u);
  std::vector<Peg*> covered;
  for (MultiplyGateSpawner* g : gates.ActiveGates())
    for (const auto& peg : g->CoveredPegs()) covered.push_back(peg.get());
  // Sorting the pointers puts equal ones side by side, so adjacent_find finds any peg covered by
  // both gates.
  std::sort(covered.begin(), covered.end());
  EXPECT_EQ(std::adjacent_find(covered.begin(), covered.end()), covered.end()) << "two gates never share a peg";
  app->run.StepFor(2500);
  EXPECT_EQ(gates.ActiveGates().size(), 1u);
  // The closed event belongs to the last gate, not to each: none is sent while the second is open,
  // and exactly one when it closes.
  EXPECT_EQ(closed, 0);
  app->run.StepFor(1500);
  EXPECT_EQ(gates.ActiveGates().size(), 0u);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(SelectorsLocked());
}

// Each level holds the number of collects it needs and its rewards. The point probabilities need
// an explicit array(), because an empty pair of braces would become a JSON null.
nlohmann::json Bonus(std::vector<nlohmann::json> levels) {
  return {{"enabled", true}, {"min_bonus_life_span", 5000}, {"max_bonus_life_span", 8000},
          {"point_probabilities", nlohmann::json::array()}, {"spawn_model", {{{"max_chip_count", 1000}, {"spawn_count", 3}}}},
          {"bar_model", levels}};
}
// The numbers used here are 0 for gems, 1 for ad removal, 2 for the wheel and 3 for the chest, as
// the menus opened below show.
nlohmann::json Reward(int type, int64_t amount) { return {{"product_type", type}, {"value", amount}}; }

// Gems at once, then the remove-ads, fortune-wheel (with the free run) and lucky-chest menus, one level
// each; the last level stays.
TEST_F(PlinkoPowerUpsTest, AFullBonusBarPaysEachRewardTypeAndMovesToTheNextLevel) {
  // The first level needs two collects and holds two gem rewards; the other three need one collect
  // and hold one reward each.
  StartApp({{"bonus_model_v2", Bonus({{{"required_collect_count", 2}, {"rewards", {Reward(0, 100), Reward(0, 50)}}},
                                      {{"required_collect_count", 1}, {"rewards", {Reward(1, 1)}}},
                                      {{"required_collect_count", 1}, {"rewards", {Reward(2, 1)}}},
                                      {{"required_collect_count", 1}, {"rewards", {Reward(3, 1)}}}})}});
  // Templates for the three menus the bar opens must be registered before the level that navigates
  // to them is filled.
  menu_test::RegisterMenuTemplate<MenuType::RemoveAds>({});
  menu_test::RegisterMenuTemplate<MenuType::FortuneWheel>({.isRoot = true});
  menu_test::RegisterMenuTemplate<MenuType::LuckyChest>({});
  BonusBarView& bar = *Menu().bonusBar;
  ASSERT_TRUE(bar.gameObject()->activeInHierarchy());
  std::vector<std::string> purchases;
  engine::Subscription bought = EventBus::Instance().Get<GemPurchasedEvent>().Subscribe([&](const GemPurchasedEvent& e) {
    // Each purchase is noted as amount@place, so the number of strings also shows how many events
    // were sent.
    for (const ProductItem& item : e.Items) purchases.push_back(std::to_string(item.Value()) + "@" + std::to_string(static_cast<int>(e.Place)));
  });
  const int64_t before = app->Balance();
  Raise(BonusCollectEvent());
  app->run.StepFor(1000);
  // One collect of two only raises the stored count; nothing may be paid before the level is full.
  EXPECT_EQ(Menu().Account()->BonusUsage().CollectedCount, 1);
  EXPECT_TRUE(purchases.empty());
  Raise(BonusCollectEvent());
  ASSERT_TRUE(app->run.StepUntil([&] { return !bar.IsProcessingCollects(); }, 100));
  // The rewards of 100 and 50 arrive as one purchase of 150, not as two.
  EXPECT_EQ(purchases, std::vector<std::string>{"150@4"});
  EXPECT_EQ(app->Balance(), before + 150);
  // A filled level moves the stored index on and sets the count back to 0, so collects do not
  // carry over to the next level.
  EXPECT_EQ(Menu().Account()->BonusUsage().BarModelIndex, 1);
  EXPECT_EQ(Menu().Account()->BonusUsage().CollectedCount, 0);

  const std::vector<MenuType> opened = {MenuType::RemoveAds, MenuType::FortuneWheel, MenuType::LuckyChest};
  for (size_t level = 0; level < opened.size(); ++level) {
    // One collect fills each of these levels. FirstChangeTo gives a negative value until the menu
    // has been opened.
    Raise(BonusCollectEvent());
    ASSERT_TRUE(app->run.StepUntil([&] { return app->run.FirstChangeTo(opened[level]) >= 0; }, 100)) << level;
    ASSERT_TRUE(app->run.StepUntil([&] { return !bar.IsProcessingCollects(); }, 100));
    if (opened[level] == MenuType::FortuneWheel) {
      // A next run time of 0 makes the wheel's run available at once.
      EXPECT_EQ(Menu().Account()->NextFortuneWheelRunTime(), 0);
    }
    // The game screen must be back and navigation finished before the next collect, or the
    // following level would start with a menu still open.
    MenuManager::Service()->CloseAllMenus(MenuType::Main, {});
    ASSERT_TRUE(app->run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == MenuType::Main && !MenuManager::Service()->IsNavigating(); }, 100));
  }
  // Four levels have indices 0 to 3. Filling the last one must leave the index at 3 and not step
  // past the end of the list.
  EXPECT_EQ(Menu().Account()->BonusUsage().BarModelIndex, 3) << "the last level stays";
}

TEST_F(PlinkoPowerUpsTest, ABarRewardItCannotPayIsRefusedWhenTheModelIsRead) {
  // The capture has to exist before the app starts, because the model is read and refused during
  // startup.
  engine::testing::LogCapture logs;
  // The first reward is valid and only the second, of type 7, is not. The whole model is still
  // refused, so the bar stays hidden and not even the valid 10 gems are paid.
  StartApp({{"bonus_model_v2", Bonus({{{"required_collect_count", 1}, {"rewards", {Reward(0, 10), Reward(7, 1)}}}})}});
  EXPECT_TRUE(logs.ContainsSubstring(engine::LogLevel::Error,
                                     "bonus_model_v2: bar_model[0].rewards[1]: Product type '7' is not supported as bonus reward"));
  EXPECT_FALSE(Menu().bonusBar->gameObject()->activeInHierarchy());
  const int64_t before = app->Balance();
  Raise(BonusCollectEvent());
  app->run.StepFor(2000);
  EXPECT_EQ(app->Balance(), before);
  EXPECT_FALSE(Menu().bonusBar->IsProcessingCollects());
}

// The rows hold 3, 4 and 5 pegs. Horizontal neighbours give 2 + 3 + 4 = 9 midpoints, and each peg
// of the first two rows pairs with two below it, giving 6 + 8 = 14, so 23 in all.
TEST(BonusItemPointsTest, ThreeRowsGiveTwentyThreePointsInRowOrder) {
  const auto points = BonusItemController::CalculatePegNeighborMidpoints(3, 3, 100, 80);
  ASSERT_EQ(points.size(), 23u);
  EXPECT_FLOAT_EQ(points[0].x, -50);  // row 0: pegs at -100, 0, 100, y 80
  EXPECT_FLOAT_EQ(points[0].y, 80);
  // The midpoint of (-100, 80) and (-150, 0) is (-125, 40). Coming second, it shows that a peg's
  // horizontal and downward pairs are listed together, not in separate passes.
  EXPECT_FLOAT_EQ(points[1].x, -125);  // peg 0 with peg 0 of row 1 (x -150, y 0)
  EXPECT_FLOAT_EQ(points[1].y, 40);
  EXPECT_FLOAT_EQ(points.back().x, 150);  // row 2's last horizontal pair
  EXPECT_FLOAT_EQ(points.back().y, -80);
}

// The offers through the stand-in video: the use is stored and the power-up applied; a power-up that
// can do nothing now keeps its use.
TEST_F(PlinkoPowerUpsTest, EachOfferAppliesAfterItsOwnVideoAndOneThatCanDoNothingKeepsItsUse) {
  StartApp({{"shield_model", ShieldBadge(1, 60000)},
            {"jackpot_model", {{"enabled", true}, {"duration_ms", 60000}, {"interval_ms", 60000}}},
            {"multiply_gate_model", Gates({{}, {}, {}}, {1})},
            {"free_balls_model", {{"enabled", true}, {"ball_count", 4}, {"interval_ms", 60000}}},
            {"hyper_drive_model", {{"enabled", true}, {"play_count", 5}, {"interval_ms", 60000}}}});
  AccountViewModel& account = *Menu().Account();
  WatchOffer(MenuType::Jackpot);
  // The stored time can be 1 merely because the offer was seen, so a real use is recognised by a
  // value above 1.
  EXPECT_GT(account.LastJackpotUsageTime(), 1);
  EXPECT_TRUE(Menu().jackpotController->Current());
  const int64_t firstUse = account.LastJackpotUsageTime();
  // Only the UTC clock jumps, by two minutes. That passes the 60-second interval, so the offer can
  // be watched again, while the running jackpot's own time has not elapsed.
  app->run.utc.SetUtcMilliseconds(startup_test::StartupWorld::kStartUtcMs + 120000);
  WatchOffer(MenuType::Jackpot);
  EXPECT_EQ(account.LastJackpotUsageTime(), firstUse) << "a jackpot already runs: the use is kept";

  WatchOffer(MenuType::Shield);
  EXPECT_GT(account.LastShieldUsageTime(), 1);
  // The use is stored first and the badges fly afterwards, so the test waits until some slot is
  // covered.
  ASSERT_TRUE(app->run.StepUntil([&] { return std::any_of(Slots().begin(), Slots().end(), [](const Slot* s) { return s->ShieldActive(); }); }, 100));

  WatchOffer(MenuType::MultiplyGate);
  EXPECT_LE(account.LastMultiplyGateUsageTime(), 1) << "no row for a gate: the use is kept (1: offer seen)";
  EXPECT_TRUE(Menu().multiplyGateController->ActiveGates().empty());

  std::vector<int32_t> plays;
  engine::Subscription played = EventBus::Instance().Get<PlinkoPlayEvent>().Subscribe([&](const PlinkoPlayEvent& e) { plays.push_back(e.ChipCount); });
  const int64_t before = app->Balance();
  WatchOffer(MenuType::FreeBalls);
  // One play event carries all four chips; four events of one chip would fail.
  EXPECT_EQ(plays, std::vector<int32_t>{4});
  EXPECT_GT(account.LastFreeBallsUsageTime(), 1);
  ASSERT_TRUE(app->Settle());
  EXPECT_GE(app->Balance(), before) << "free chips cost nothing";

  // Starting at -1 tells an event that never came from one that carried 0.
  int32_t hyper = -1;
  engine::Subscription drive = EventBus::Instance().Get<HyperDriveEarnedEvent>().Subscribe([&](const HyperDriveEarnedEvent& e) { hyper = e.PlayCount; });
  WatchOffer(MenuType::HyperDrive);
  EXPECT_EQ(hyper, 5);
  EXPECT_GT(account.LastHyperDriveUsageTime(), 1);
}

// The automatic popups open the free-balls offer as the screen comes up, before the board can drop a
// chip; a finger's tap on its WATCH still plays the video once the board can, and the chips fall free.
TEST_F(PlinkoPowerUpsTest, AnAutomaticFreeBallsOfferTakesATapOnWatchAndDropsItsChips) {
  // StartApp is not used because it starts the app at once, and the subscription to the ready
  // event has to be in place before that.
  app = std::make_unique<PlinkoApp>(TovakApp::Corvane, plinko_test::StoredPlayer(50000));
  // With an interval and initial delay of 0, the popup is due as soon as the screen comes up.
  const nlohmann::json popups = nlohmann::json::array({{{"reason", static_cast<int>(AutoLBReason::FreeBalls)}, {"interval", 0}, {"initial_delay", 0}}});
  app->run.server->SetValue("auto_lb", popups.dump());
  app->run.server->SetValue("free_balls_model", nlohmann::json{{"enabled", true}, {"ball_count", 3}, {"play_count_threshold", 0}, {"interval_ms", 60000}}.dump());
  double readyAtMs = -1;
  engine::Subscription ready = EventBus::Instance().Get<PlinkoMachineReadyEvent>().Subscribe([&](const PlinkoMachineReadyEvent&) {
    // Keeps the first time only, so later ready events, including the one raised below, do not
    // shift it.
    if (readyAtMs < 0) readyAtMs = app->run.NowMs();
  });
  app->Start();
  ASSERT_TRUE(app->run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == MenuType::FreeBalls && !MenuManager::Service()->IsNavigating(); }, 100));
  EXPECT_LT(app->run.FirstChangeTo(MenuType::FreeBalls), readyAtMs) << "the offer opened before the board was ready";
  std::vector<PlinkoPlayEvent> plays;
  engine::Subscription played = EventBus::Instance().Get<PlinkoPlayEvent>().Subscribe([&](const PlinkoPlayEvent& e) { plays.push_back(e); });
  Landings landings;
  const int64_t before = app->Balance();

  // The tap goes through the input script instead of invoking the button's click, so a button that
  // is covered or disabled would fail the test.
  ASSERT_TRUE(app->PlayScript(std::string("tap \"") + kTimedOfferWatchName + "\"\n"));
  auto* offer = dynamic_cast<BaseRewardedFeatureMenu<void>*>(MenuManager::Service()->GetMenu(MenuType::FreeBalls));
  ASSERT_NE(offer, nullptr);
  ASSERT_TRUE(offer->rewardedVideoButton->AdRequestInProgress());
  Raise(PlinkoMachineReadyEvent{});  // the board reports ready again while the video plays
  // A ready event normally allows the button; during a request it must not, or a second tap could
  // start another video and drop the chips twice.
  EXPECT_FALSE(offer->rewardedVideoButton->GetComponent<engine::Button>()->interactable) << "one video at a time";
  ASSERT_TRUE(app->run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == MenuType::Main && !MenuManager::Service()->IsNavigating(); }, 600))
      << "the video did not play";
  // Exactly one play of three chips, despite the second ready event.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].ChipCount, 3);
  EXPECT_GT(Menu().Account()->LastFreeBallsUsageTime(), 1);
  ASSERT_TRUE(app->Settle());
  EXPECT_EQ(landings.all.size(), 3u);
  EXPECT_EQ(app->Balance(), before + landings.Paid()) << "no bet spent, every chip paid";
}

// A menu opened over the screen mid-round (here the store, a root menu that hides the screen) does not
// make the chips that land while the screen goes away unpaid: the chip here lands during the hide.
TEST_F(PlinkoPowerUpsTest, ChipsThatLandWhileAnotherMenuCoversTheBoardArePaid) {
  StartApp({});
  // The half-second transitions leave a stretch of time in which the screen is going away but not
  // yet gone; the chip has to land within it.
  menu_test::RegisterMenuTemplate<MenuType::Store>({.isRoot = true, .inSeconds = 0.5f, .outSeconds = 0.5f});
  Landings landings;
  const int64_t bet = Menu().CurrentBet();
  const int64_t before = app->Balance();
  const int32_t rows = app->machine->RowCount();
  const engine::Vector2 end = plinko_test::SlotCentreInChipLayer(2, rows + 1, rows) + engine::Vector2{0, -40};
  // The path starts only 60 units above its end, so the chip reaches slot 2 soon after the
  // navigation begins on the next line.
  Spawner()->Spawn(DeterministicChipArgs(1, 0, 44, plinko_test::StraightPath(end + engine::Vector2{0, 60}, end, 12), bet));
  MenuManager::Navigate(MenuType::Store);
  ASSERT_TRUE(app->run.StepUntil([&] { return !landings.all.empty(); }, 30));
  ASSERT_TRUE(app->run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == MenuType::Store && !MenuManager::Service()->IsNavigating(); }, 100));
  EXPECT_EQ(app->Balance(), before + landings.Paid());
  // Without this the balance check would also hold for a landing worth nothing.
  EXPECT_GT(landings.Paid(), 0);
}

}  // namespace
}  // namespace tovak::game
