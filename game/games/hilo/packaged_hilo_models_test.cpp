// The packaged "hilo_model" of the Hi-Lo app (tools/hilo_configs/make_hilo_models.py): playable, and the
// expected return per unit bet of the best first step of every board and risk, computed here from the
// table by walking the deck: for each first card, the larger over the two bet buttons of the step's chance
// (the table's, or certain when no deck card can lose the bet) times the offered multiplier.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>

#include "engine/resources/resources.h"
#include "game/games/hilo/hilo_cards.h"
#include "game/games/hilo/hilo_models.h"

namespace tovak::game {
namespace {

double BestFirstStepReturn(const HiloRiskModel& risk) {
  const float chance = risk.Probabilities.at(static_cast<size_t>(risk.RowFor(0))).Probability;
  double total = 0;
  for (int32_t card : HiloCards::Ids()) {
    const int32_t rank = HiloCards::CalculateRank(card);
    const HiloBetModel offer = CalculateHiloBet(rank, risk.MultiplierFactor, 0);
    double best = 0;
    for (HiloBetType bet : {HiloBetType::LowerOrSame, HiloBetType::HigherOrSame}) {
      int32_t meets = 0;
      for (int32_t other : HiloCards::Ids())
        if (other != card && HiloCards::MeetsBet(bet, HiloCards::CalculateRank(other), rank)) ++meets;
      const double win = meets == 0 ? 0.0 : meets == HiloCards::TotalCardCount - 1 ? 1.0 : chance;
      best = std::max(best, win * offer.MultiplierOf(bet));
    }
    total += best;
  }
  return total / HiloCards::TotalCardCount;
}

TEST(PackagedHiloModelTest, EveryBoardIsPlayableAndItsBestFirstStepReturnsALittleUnderTheBet) {
  const auto asset = engine::Resources::LoadJson("Apps/Brivet/GameConfigs");
  ASSERT_TRUE(asset);
  const auto model = std::any_cast<std::shared_ptr<const HiloModel>>(ParseHiloModel(asset->at("defaultConfig").at("hilo_model").dump()));
  ASSERT_FALSE(model->Segments.empty());
  EXPECT_EQ(model->Segments.front().MinPlayCount, 0);
  for (size_t s = 0; s < model->Segments.size(); ++s)
    for (const HiloBoardModel& board : model->Segments[s].Boards)
      for (size_t r = 0; r < board.Risks.size(); ++r) {
        const double ret = BestFirstStepReturn(board.Risks[r]);
        EXPECT_GE(ret, 0.95) << "segment " << s << ", board " << board.CardCount << ", risk " << r;
        EXPECT_LT(ret, 1.0) << "segment " << s << ", board " << board.CardCount << ", risk " << r;
      }
}

}  // namespace
}  // namespace tovak::game
