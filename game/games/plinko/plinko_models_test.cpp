/*
 * Checks that the Plinko configuration survives the trip from JSON text to C++ values and that
 * slots are picked from it by risk. Most cases parse literal JSON straight into the model through
 * Read; the registration case goes the longer way, adding the module to GameModuleRegistry and
 * parsing through the entry found in MachineModelRegistry. The selection cases ask a board, or one
 * chance item, for risks inside and outside its list and expect the first entry as fallback, or an
 * empty slot when there are no entries.
 */
#include "game/games/plinko/plinko_models.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "game/account/account_test_util.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/plinko/plinko_module.h"
#include "game/shell/config/machine_model_registry.h"

namespace tovak::game {
namespace {

// Parses and maps in two steps without going through any registry, so a case that uses it needs no
// module added. Text that is not JSON throws from nlohmann's parse before the mapping starts.
PlinkoModel Read(const std::string& text) { return FromJsonValue<PlinkoModel>(nlohmann::json::parse(text)); }

// Each scalar of the root model is given a value other than its default, so a key missing from
// JsonFields or bound to the wrong member shows up here.
TEST(PlinkoModelTest, AWholeDocumentFillsEveryMember) {
  // The "unknown" key matches no entry of JsonFields and has to be skipped without an error, so
  // that a newer configuration can still be read.
  const PlinkoModel model = Read(R"({
    "sample_factor": 4, "sample_save_threshold": 3, "default_risk_factor_index": 2,
    "min_balance_for_play": 5000000000, "chip_effects_enabled": true, "unknown": [1],
    "bets_by_risk_segments": [{"min_balance": 100000, "bets_by_risk": [{"bets": [10, 20], "default_index": 1}, {}]}],
    "boards": [{
      "chip_radius": 44, "peg_radius": 22.5, "spawn_count": 2, "bets": [1, 2, 3],
      "chance_items_v2": [{"slot_by_risk": [
          {"multiplier": 0.5, "effect_type": 0},
          {"multiplier": 29, "effect_type": 3, "bonus": {"charge_count": 3, "fewer_time": 1.5, "bonus_multiplier": 2}}]}],
      "win_percentages": [{"min_play_count": 50, "probabilities": [[0.25, 0.75], [1]]}],
      "slot_color_thresholds": [[5, 1], [10]]
    }]})");
  EXPECT_EQ(model.SampleFactor, 4);
  EXPECT_EQ(model.SampleSaveThreshold, 3);
  EXPECT_EQ(model.DefaultRiskFactorIndex, 2);
  // Five billion is above the 32-bit maximum of 2147483647, so this holds only while the member
  // and its mapping stay 64 bits wide.
  EXPECT_EQ(model.MinBalanceForPlay, 5000000000);
  EXPECT_TRUE(model.ChipEffectsEnabled);

  ASSERT_TRUE(model.BetsByRiskSegments);
  const BetsByRiskSegment& segment = model.BetsByRiskSegments->at(0);
  // MinBalance comes from the SegmentByBalance base. It is read because the derived JsonFields
  // joins the base's tuple with its own; dropping the tuple_cat would leave 0 here.
  EXPECT_EQ(segment.MinBalance, 100000);
  ASSERT_TRUE(segment.BetsByRisk);
  ASSERT_EQ(segment.BetsByRisk->size(), 2u);
  EXPECT_EQ(segment.BetsByRisk->at(0).Bets, (std::vector<int64_t>{10, 20}));
  EXPECT_EQ(segment.BetsByRisk->at(0).DefaultIndex, 1);
  // The second ladder was written as {}. It still takes its place in the list, so positions keep
  // matching risks, but its bets are absent rather than empty.
  EXPECT_FALSE(segment.BetsByRisk->at(1).Bets);
  EXPECT_EQ(segment.BetsByRisk->at(1).DefaultIndex, 0);

  ASSERT_TRUE(model.BoardModels);
  ASSERT_EQ(model.BoardModels->size(), 1u);
  const PlinkoBoardModel& board = model.BoardModels->front();
  EXPECT_FLOAT_EQ(board.ChipRadius, 44);
  EXPECT_FLOAT_EQ(board.PegRadius, 22.5f);
  EXPECT_EQ(board.SpawnCount, 2);
  // Comparing the optional with a plain vector is true only when a list is present and equal, so
  // an absent list fails here too.
  EXPECT_EQ(board.Bets, (std::vector<int64_t>{1, 2, 3}));
  ASSERT_TRUE(board.ChanceItems);
  const SlotModel& high = board.ChanceItems->at(0).SlotModels.at(1);
  EXPECT_FLOAT_EQ(high.Multiplier, 29);
  EXPECT_EQ(high.EffectType, 3);
  ASSERT_TRUE(high.Bonus);
  EXPECT_EQ(high.Bonus->ChargeCount, 3);
  EXPECT_FLOAT_EQ(high.Bonus->FewerTime, 1.5f);
  EXPECT_FLOAT_EQ(high.Bonus->BonusMultiplier, 2);
  EXPECT_FALSE(board.ChanceItems->at(0).SlotModels.at(0).Bonus);
  ASSERT_TRUE(board.WinPercentages);
  EXPECT_EQ(board.WinPercentages->at(0).MinPlayCount, 50);
  // Reading checks no shape: two weights and one weight stand side by side for a board of one
  // slot, and the segment starts at 50 plays. FindPlinkoModelFault judges such things separately.
  // The weights are exact in binary, so plain equality works.
  EXPECT_EQ(board.WinPercentages->at(0).Probabilities, (std::vector<std::vector<float>>{{0.25f, 0.75f}, {1.0f}}));
  EXPECT_EQ(board.SlotColorThresholds, (std::vector<std::vector<float>>{{5, 1}, {10}}));
}

// Missing keys keep the defaults: sample values 1, lists absent (not empty), so the per-board bets stay
// in force when there are no balance segments.
TEST(PlinkoModelTest, MissingKeysKeepTheDefaultsAndListsStayAbsent) {
  const PlinkoModel model = Read(R"({"boards": [{"bets": [5]}]})");
  EXPECT_EQ(model.SampleFactor, 1);
  EXPECT_EQ(model.SampleSaveThreshold, 1);
  EXPECT_EQ(model.DefaultRiskFactorIndex, 0);
  EXPECT_EQ(model.MinBalanceForPlay, 0);
  EXPECT_FALSE(model.ChipEffectsEnabled);
  EXPECT_FALSE(model.BetsByRiskSegments);
  const PlinkoBoardModel& board = model.BoardModels->front();
  EXPECT_EQ(board.Bets, (std::vector<int64_t>{5}));
  EXPECT_FALSE(board.ChanceItems);
  EXPECT_FALSE(board.WinPercentages);
  EXPECT_FALSE(board.SlotColorThresholds);
  EXPECT_EQ(board.SpawnCount, 0);
  EXPECT_FALSE(Read("{}").BoardModels);

  // This constructor sets the boards and the risk index only. The sample values must come from the
  // member initializers, so they are 1 here just as after a read.
  const PlinkoModel built({PlinkoBoardModel()}, 2);
  EXPECT_EQ(built.SampleFactor, 1);
  EXPECT_EQ(built.SampleSaveThreshold, 1);
  EXPECT_EQ(built.DefaultRiskFactorIndex, 2);
}

TEST(PlinkoModelTest, GetSlotsByRiskFallsBackToTheFirstEntryThenToAnEmptySlot) {
  const PlinkoModel model = Read(R"({"boards": [{"chance_items_v2": [
      {"slot_by_risk": [{"multiplier": 5}, {"multiplier": 10}, {"multiplier": 50, "effect_type": 3}]},
      {"slot_by_risk": [{"multiplier": 0.4, "effect_type": 1}]},
      {"slot_by_risk": []}]}]})");
  const PlinkoBoardModel& board = model.BoardModels->front();
  struct Case {
    int32_t risk;
    std::vector<float> multipliers;
  };
  // Risk 2 exists only for the first slot, giving 50; the second has one entry and falls back to
  // 0.4, the third has none and gives 0. Risks 7 and -1 are outside every list, so they give the
  // same result as risk 0.
  for (const Case& c : {Case{0, {5, 0.4f, 0}}, Case{2, {50, 0.4f, 0}}, Case{7, {5, 0.4f, 0}}, Case{-1, {5, 0.4f, 0}}}) {
    SCOPED_TRACE(c.risk);
    const std::vector<SlotModel> slots = board.GetSlotsByRisk(c.risk);
    ASSERT_EQ(slots.size(), 3u);
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_FLOAT_EQ(slots[i].Multiplier, c.multipliers[i]) << i;
    // The fallback hands over the whole entry, effect type included, not just its multiplier.
    EXPECT_EQ(slots[1].EffectType, 1);
    EXPECT_EQ(slots[2].EffectType, 0);
    EXPECT_FALSE(slots[2].Bonus);
  }
  EXPECT_TRUE(PlinkoBoardModel().GetSlotsByRisk(0).empty());
}

// The registry is static state shared by the whole test process, so each case clears it and a
// module added here cannot reach a later test.
class PlinkoModelRegistrationTest : public ::testing::Test {
 protected:
  void TearDown() override { GameModuleRegistry::ResetForTests(); }
};

TEST_F(PlinkoModelRegistrationTest, TheModuleMakesTheGameKeyReadAsTheFullModel) {
  GameModuleRegistry::Add(PlinkoModule());
  const auto entry = MachineModelRegistry::Find("plinko_model_v3");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->modelType, std::type_index(typeid(PlinkoModel)));
  const std::any parsed = entry->parse(R"({"sample_factor": 6, "boards": [{"spawn_count": 3}]})");
  // any_cast needs the exact stored type: a shared_ptr to a non-const PlinkoModel would throw
  // here.
  const auto model = std::any_cast<std::shared_ptr<const PlinkoModel>>(parsed);
  EXPECT_EQ(model->SampleFactor, 6);
  EXPECT_EQ(model->BoardModels->front().SpawnCount, 3);
  // A wrongly typed value has to surface as std::invalid_argument; nlohmann's own type_error does
  // not derive from it.
  EXPECT_THROW(entry->parse(R"({"boards": [{"spawn_count": "many"}]})"), std::invalid_argument);
}

TEST(PlinkoBoardModelsTest, ChanceItemsPickTheSlotByRisk) {
  // An explicit null bonus on the second entry must read the same as a missing one.
  const auto item = account_test::ParseModel<ChanceItem>(R"({"slot_by_risk": [
      {"multiplier": 0.5, "effect_type": 1, "bonus": {"charge_count": 3, "fewer_time": 1.5, "bonus_multiplier": 10}},
      {"multiplier": 2, "bonus": null}]})");
  ASSERT_EQ(item.SlotModels.size(), 2u);
  ASSERT_TRUE(item.SlotModels[0].Bonus.has_value());
  EXPECT_EQ(item.SlotModels[0].Bonus->ChargeCount, 3);
  EXPECT_EQ(item.SlotModels[0].Bonus->FewerTime, 1.5f);
  EXPECT_EQ(item.SlotModels[0].Bonus->BonusMultiplier, 10.0f);
  EXPECT_FALSE(item.SlotModels[1].Bonus.has_value());

  struct Case {
    int32_t risk;
    float multiplier;
  };
  // The item has two entries, so 3 and -1 both lie outside and give the first entry's 0.5.
  for (const Case& c : {Case{0, 0.5f}, Case{1, 2.0f}, Case{3, 0.5f}, Case{-1, 0.5f}}) {
    EXPECT_EQ(item.GetSlotByRisk(c.risk).Multiplier, c.multiplier) << c.risk;
  }
  const SlotModel none = ChanceItem().GetSlotByRisk(0);
  EXPECT_EQ(none.Multiplier, 0.0f);
  EXPECT_EQ(none.EffectType, 0);
  EXPECT_FALSE(none.Bonus.has_value());
}

}  // namespace
}  // namespace tovak::game
