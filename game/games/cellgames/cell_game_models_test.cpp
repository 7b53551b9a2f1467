// The cell games' models: their JSON names, the multiplier by reveal count, the refusal of a model that
// cannot be played, and the packaged model of every app with its return per unit bet.

#include "game/games/cellgames/cell_game_models.h"

#include <gtest/gtest.h>

#include <any>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/resources/resources.h"

namespace tovak::game {
namespace {

// The checks go from hand-built models, through short JSON texts, to the configurations that ship
// with the apps. JSON enters through ParseValidated, which hands back a std::any holding a shared
// pointer to a const model, or throws std::invalid_argument when a rule is broken. MinesWith
// builds the mines texts that differ from a playable one in a single member. For shipped models,
// PackagedModel fetches the JSON by app and key, and the return is recomputed from the parsed
// weights and multipliers and compared with StatedReturn.
TEST(CellGameModelsTest, TheMultiplierIsTheLastPositiveOneReached) {
  struct Row {
    std::vector<float> multipliers;
    int32_t reveals;
    float expected;
  };
  // Entry n-1 belongs to n reveals, and a zero entry falls back to the nearest positive one before
  // it. With {1.4, 2, 0, 3.5}, 3 reveals land on the 0 and step back to 2, while 4 reach 3.5.
  // Counts past the end use the last entry, so 7 reveals of three entries give 1.5. The result is
  // 0 for an empty list, for zero or negative counts, and when no positive entry has been reached.
  const std::vector<Row> table = {
      {{1.1f, 0, 1.5f}, 0, 0},     {{1.1f, 0, 1.5f}, 1, 1.1f},  {{1.1f, 0, 1.5f}, 2, 1.1f},
      {{1.1f, 0, 1.5f}, 3, 1.5f},  {{1.1f, 0, 1.5f}, 7, 1.5f},  {{}, 3, 0},
      {{0, 1.2f, 1.5f}, 1, 0},     {{1.4f, 2, 0, 3.5f}, 3, 2},  {{1.4f, 2, 0, 3.5f}, 4, 3.5f},
      {{1.4f, 2, 0, 3.5f}, -1, 0},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(::testing::Message() << "reveals " << row.reveals << " of " << row.multipliers.size());
    // The weights are left empty because the lookup depends on the multipliers alone. Exact
    // comparison works since the result is one of the listed floats, not a computed one.
    EXPECT_EQ(MineChanceModel(row.multipliers, {}).GetMultiplierByRevealCount(row.reveals), row.expected);
    EXPECT_EQ(ClassicTowerChanceModel(row.multipliers, {}).GetMultiplierByRevealCount(row.reveals), row.expected);
  }
}

TEST(CellGameModelsTest, ModelsReadTheirJsonNames) {
  // The cast must name the held type exactly, const included, or std::any_cast throws. The four
  // optional settings differ here from the defaults checked further down, so a misread name would
  // show up as a default value. The idle delay of 0 also proves that an explicit zero is kept and
  // not taken for an absent value.
  const auto mines = std::any_cast<std::shared_ptr<const MineModel>>(ParseValidated<MineModel>(R"({
    "decision_type": 1, "finish_show_chance": 0.5, "distribution_sample_count": 10, "bets": [5, 10],
    "idle_delay_seconds": 0, "rewarded_multiplier": 2,
    "segments": [{"min_play_count": 0, "risks": [{"cell_count": 25, "boards": [{"mine_count": 3,
      "key_spawn_chance": 0.25, "required_keys": 3,
      "chance_model": {"multipliers": [1.1, 1.3], "win_probabilities": [0.5, 0.5]}}]}]}]})"));
  ASSERT_TRUE(mines);
  EXPECT_EQ(mines->DecisionType, Consts::DecisionType::Random);
  EXPECT_FLOAT_EQ(mines->FinishShowChance, 0.5f);
  EXPECT_EQ(mines->DistributionSampleCount, 10);
  EXPECT_EQ(mines->Bets, (std::vector<int64_t>{5, 10}));
  EXPECT_FLOAT_EQ(mines->IdleDelaySeconds, 0);
  EXPECT_FLOAT_EQ(mines->RewardedMultiplier, 2);
  // The at() calls throw if a level of the nesting was not read, which also makes the plain
  // indexing on the next line valid.
  const MineBoard& board = mines->Segments.at(0).Risks.at(0).Boards.at(0);
  EXPECT_EQ(mines->Segments[0].Risks[0].CellCount, 25);
  EXPECT_EQ(board.MineCount, 3);
  EXPECT_FLOAT_EQ(board.KeySpawnChance, 0.25f);
  EXPECT_EQ(board.RequiredKeys, 3);
  EXPECT_EQ(board.ChanceModel.Multipliers, (std::vector<float>{1.1f, 1.3f}));

  // Decision type, finish chance, idle delay and rewarded multiplier are left out to expose their
  // defaults. The segment also omits min_play_count and is still accepted, although a thimble
  // model needs a segment starting at 0, so an absent value counts as 0.
  const auto defaults = std::any_cast<std::shared_ptr<const ThimbleModel>>(ParseValidated<ThimbleModel>(R"({
    "distribution_sample_count": 1, "bets": [1],
    "segments": [{"boards": [{"cell_count": 3, "risks": [{"item_count": 1, "probability": 0.33, "multiplier": 2.8}]}]}]})"));
  EXPECT_EQ(defaults->DecisionType, Consts::DecisionType::Deterministic);
  EXPECT_FLOAT_EQ(defaults->FinishShowChance, 1);
  EXPECT_FLOAT_EQ(defaults->IdleDelaySeconds, 3);
  EXPECT_FLOAT_EQ(defaults->RewardedMultiplier, -1);
  EXPECT_FLOAT_EQ(defaults->Segments.at(0).Boards.at(0).Risks.at(0).Multiplier, 2.8f);

  // One multiplier for eight rows is accepted: parsing does not tie the list lengths to the board
  // size. Only the packaged-model tests below demand that.
  const auto tower = std::any_cast<std::shared_ptr<const ClassicTowerModel>>(ParseValidated<ClassicTowerModel>(R"({
    "distribution_sample_count": 1, "bets": [1], "first_step_tutorial_count": 2,
    "segments": [{"boards": [{"row_count": 8, "column_count": 3, "risks": [{"mine_count_by_row": 1,
      "chance_model": {"multipliers": [1.4], "win_probabilities": [1]}}]}]}]})"));
  EXPECT_EQ(tower->FirstStepTutorialCount, 2);
  EXPECT_EQ(tower->Segments.at(0).Boards.at(0).Risks.at(0).MineCountByRow, 1);
  // Empty text yields an empty std::any and no exception, so a caller has to test for a value
  // before casting.
  EXPECT_FALSE(ParseValidated<MineModel>("").has_value());
}

// A playable model of each kind, with one member replaced by `patch`'s.
std::string MinesWith(const std::string& boardPatch, const std::string& rootPatch = "") {
  // Each patch must end with a comma and comes after the default it overrides, because the parser
  // keeps the later of two equal keys: "mine_count": 3 followed by "mine_count": 25 reads as 25.
  // Placed before the default, a patch would have no effect.
  return R"({"distribution_sample_count": 100, "bets": [10], )" + rootPatch +
         R"("segments": [{"min_play_count": 0, "risks": [{"cell_count": 25, "boards": [{"mine_count": 3, )" + boardPatch +
         R"("chance_model": {"multipliers": [1.1], "win_probabilities": [0.5, 0.5]}}]}]}]})";
}

TEST(CellGameModelsTest, AModelThatCannotBePlayedIsRefusedNamingKeyAndField) {
  struct Row {
    std::string name;
    // Parsing is deferred so that the exception is thrown inside the loop's try block and not
    // while the table is being built.
    std::function<std::any()> parse;
    std::string message;  // a part of the error
  };
  const std::vector<Row> table = {
      {"mines at the cell count", [] { return ParseValidated<MineModel>(MinesWith(R"("mine_count": 25, )")); },
       "\"mine_model_v2\": segments[0].risks[0].boards[0].mine_count 25 must be 0 or more and below cell_count 25"},
      {"sample count 0", [] { return ParseValidated<MineModel>(MinesWith("", R"("distribution_sample_count": 0, )")); },
       "\"mine_model_v2\": distribution_sample_count 0 must be at least 1"},
      {"no bets", [] { return ParseValidated<MineModel>(MinesWith("", R"("bets": [], )")); }, "\"mine_model_v2\": bets must not be empty"},
      {"no multipliers",
       [] {
         // Written out in full because MinesWith always supplies multipliers. The missing list is
         // reported in the same way as an empty one.
         return ParseValidated<MineModel>(R"({"distribution_sample_count": 1, "bets": [1], "segments": [{"risks": [{"cell_count": 4,
           "boards": [{"mine_count": 1, "chance_model": {"win_probabilities": [1]}}]}]}]})");
       },
       "segments[0].risks[0].boards[0].chance_model.multipliers must not be empty"},
      {"no segment from play 0",
       [] { return ParseValidated<ThimbleModel>(R"({"distribution_sample_count": 1, "bets": [1], "segments": [{"min_play_count": 5}]})"); },
       "\"thimble_model\": segments need one with min_play_count 0"},
      {"balls in every cup",
       [] {
         // Unlike mines, which may be 0, at least one ball is required; 3 balls under 3 cups is
         // the first count that breaks the upper limit.
         return ParseValidated<ThimbleModel>(R"({"distribution_sample_count": 1, "bets": [1], "segments": [{"boards": [{"cell_count": 3,
           "risks": [{"item_count": 3, "probability": 0.5, "multiplier": 2}]}]}]})");
       },
       "\"thimble_model\": segments[0].boards[0].risks[0].item_count 3 must be 1 or more and below cell_count 3"},
      {"tower mines at the column count",
       [] {
         return ParseValidated<ClassicTowerModel>(R"({"distribution_sample_count": 1, "bets": [1], "segments": [{"boards": [{"row_count": 8,
           "column_count": 3, "risks": [{"mine_count_by_row": 3, "chance_model": {"multipliers": [1], "win_probabilities": [1]}}]}]}]})");
       },
       "\"classic_tower_model\": segments[0].boards[0].risks[0].mine_count_by_row 3 must be 0 or more and below column_count 3"},
      {"six tower risks",
       [] {
         // Each risk is valid by itself, so only their number, one above the limit of 5, can cause
         // the refusal.
         const std::string risk = R"({"mine_count_by_row": 1, "chance_model": {"multipliers": [1], "win_probabilities": [1]}})";
         return ParseValidated<ClassicTowerModel>(R"({"distribution_sample_count": 1, "bets": [1], "segments": [{"boards": [{"row_count": 8,
           "column_count": 3, "risks": [)" + risk + "," + risk + "," + risk + "," + risk + "," + risk + "," + risk + "]}]}]}");
       },
       "segments[0].boards[0].risks must hold 1 to 5 risks"},
      {"weights all zero",
       [] {
         // The draw is proportional to the weights, so a sum of 0 would leave nothing to divide
         // by. A single zero weight among positive ones is fine.
         return ParseValidated<ClassicTowerModel>(R"({"distribution_sample_count": 1, "bets": [1], "segments": [{"boards": [{"row_count": 8,
           "column_count": 3, "risks": [{"mine_count_by_row": 1, "chance_model": {"multipliers": [1], "win_probabilities": [0, 0]}}]}]}]})");
       },
       "chance_model.win_probabilities must hold a weight above 0"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    try {
      row.parse();
      // This failure is not fatal, so the remaining rows still run. An exception of another type
      // is not caught here and ends the test.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
  }
  // The unpatched text must pass, otherwise the refusals above could stem from the template and
  // not from the patch.
  EXPECT_NO_THROW(ParseValidated<MineModel>(MinesWith("")));
}

// ---- the packaged models

nlohmann::json PackagedModel(const std::string& app, const std::string& key) {
  const auto asset = engine::Resources::LoadJson("Apps/" + app + "/GameConfigs");
  // Checked before the dereference below; the exception fails the calling test with a readable
  // reason.
  if (!asset) throw std::runtime_error("no packaged configuration");
  return asset->at("defaultConfig").at(key);
}

// The return per unit bet that tools/cellgames_configs states for a segment: a little more in the first
// rounds.
double StatedReturn(int32_t minPlayCount) { return minPlayCount < 100 ? 0.98 : 0.965; }

// The return of cashing out after n safe picks, for every n: the chance that the round allows at least n
// (the weights' tail over their sum) times the multiplier of n; each must be the stated return.
void ExpectEveryCashOutReturns(double stated, const std::vector<float>& multipliers, const std::vector<float>& weights,
                               size_t picks) {
  ASSERT_EQ(multipliers.size(), picks);
  // Weight k belongs to a round allowing exactly k safe picks, and k = 0 counts too, hence one
  // more weight than multipliers. These assertions keep the indexing below in range, but they
  // leave only this helper, so the caller goes on to its next board.
  ASSERT_EQ(weights.size(), picks + 1);
  // The 0.0 start value makes the sum run in double; an integer 0 would truncate after each
  // addition.
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  for (size_t n = 1; n <= picks; ++n) {
    double reach = 0;
    for (size_t k = n; k < weights.size(); ++k) reach += weights[k];
    // With weights {0.5, 0.5} and a multiplier of 1.96, one pick is reached with chance 0.5 / 1,
    // and 0.5 x 1.96 = 0.98.
    const double figure = reach / total * multipliers[n - 1];
    EXPECT_NEAR(figure, stated, 1e-4) << "cash-out after " << n;
    // The tail shrinks or stays equal as n grows, so a constant return needs rising multipliers.
    // The guard also keeps n - 2 from wrapping around at n = 1.
    if (n > 1) {
      EXPECT_GT(multipliers[n - 1], multipliers[n - 2]);
    }
  }
}

TEST(PackagedCellGameModelsTest, MinesBoardsAreValidAndReturnTheStatedFigure) {
  for (const std::string app : {"Quenby", "Ulvane"}) {
    SCOPED_TRACE(app);
    // ParseValidated takes text, so the JSON is dumped again first. This sends the shipped model
    // through the same validation as above, and a refusal fails the test by its exception.
    const auto model = std::any_cast<std::shared_ptr<const MineModel>>(ParseValidated<MineModel>(PackagedModel(app, "mine_model_v2").dump()));
    ASSERT_TRUE(model);
    for (const MineSegmentModel& segment : model->Segments)
      for (const MineRiskModel& risk : segment.Risks)
        for (const MineBoard& board : risk.Boards) {
          SCOPED_TRACE(::testing::Message() << risk.CellCount << " cells, " << board.MineCount << " mines");
          // The longest round picks every cell without a mine: 25 cells with 3 mines need 22
          // multipliers and 23 weights. Validation keeps the mines below the cells, so the
          // difference is positive before the unsigned cast.
          ExpectEveryCashOutReturns(StatedReturn(segment.MinPlayCount), board.ChanceModel.Multipliers,
                                    board.ChanceModel.WinProbabilities, static_cast<size_t>(risk.CellCount - board.MineCount));
        }
  }
}

TEST(PackagedCellGameModelsTest, TowersAreValidAndReturnTheStatedFigure) {
  const auto model =
      std::any_cast<std::shared_ptr<const ClassicTowerModel>>(ParseValidated<ClassicTowerModel>(PackagedModel("Varrick", "classic_tower_model").dump()));
  ASSERT_TRUE(model);
  EXPECT_GT(model->FirstStepTutorialCount, 0);
  for (const ClassicTowerSegmentModel& segment : model->Segments)
    for (const ClassicTowerBoardModel& board : segment.Boards)
      for (const ClassicTowerRiskModel& risk : board.Risks) {
        SCOPED_TRACE(::testing::Message() << board.RowCount << " x " << board.ColumnCount << ", " << risk.MineCountByRow);
        // A tower round has one safe pick per row, so 8 rows need 8 multipliers and 9 weights,
        // whatever the column count.
        ExpectEveryCashOutReturns(StatedReturn(segment.MinPlayCount), risk.ChanceModel.Multipliers,
                                  risk.ChanceModel.WinProbabilities, static_cast<size_t>(board.RowCount));
      }
}

TEST(PackagedCellGameModelsTest, ThimblesReturnTheStatedFigure) {
  const auto model = std::any_cast<std::shared_ptr<const ThimbleModel>>(ParseValidated<ThimbleModel>(PackagedModel("Drellin", "thimble_model").dump()));
  ASSERT_TRUE(model);
  for (const ThimbleSegmentModel& segment : model->Segments)
    for (const ThimbleBoardModel& board : segment.Boards)
      for (const ThimbleRiskModel& risk : board.Risks) {
        // A thimble round is decided by one pick, so the return is a single product, for example
        // 0.35 x 2.8 = 0.98. The cast comes first so that the multiplication is done in double.
        EXPECT_NEAR(static_cast<double>(risk.Probability) * risk.Multiplier, StatedReturn(segment.MinPlayCount), 1e-4);
      }
}

}  // namespace
}  // namespace tovak::game
