// Card generation: the drawn prize placed exactly w times, every other value at most w - 1 times, no
// losing multiplier on a card, over many seeds and card shapes; the fill's worked example; the draws
// taken in order from the card type's sampler; the segment followed through the bus.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/random.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/scratch/scratch_card_generator.h"

namespace tovak::game {
namespace {

SegmentedScratchCardModel Segment(std::vector<ScratchCardModel> cards) {
  SegmentedScratchCardModel segment;
  segment.Cards = std::move(cards);
  return segment;
}

// 9 cells, 3 to win, positive multipliers 2, 5, 10 and 20 and a losing item.
ScratchCardModel NineCellCard() {
  return ScratchCardModel(9, 3, {{0.4f, 0, 0}, {0.3f, 2, 4}, {0.15f, 5, 10}, {0.1f, 10, 20}, {0.05f, 20, 40}});
}

// Keys compare by exact float equality, so this groups cells only if the generator copies
// multipliers unchanged.
std::map<float, int> Counts(const std::vector<float>& cells) {
  std::map<float, int> counts;
  for (float v : cells) ++counts[v];
  return counts;
}

class ScratchCardGeneratorTest : public ::testing::Test {
 protected:
  // Runs before each test body, so the scratch events are registered before a test builds a
  // generator or executes an event.
  ScratchCardGeneratorTest() { RegisterScratchEvents(); }
  engine::testing::LogCapture log;
};

TEST_F(ScratchCardGeneratorTest, EveryCardHoldsItsPrizeExactlyWTimesAndNothingElseThatOften) {
  // The last shape is the tightest: a losing card may hold 0.5 and 100 at most 4 times each, which
  // covers 8 of its 50 cells. The fourth has no losing row and lists 2 twice, so a fill that
  // counted both entries could pass the limit of 3.
  const std::vector<ScratchCardModel> shapes = {
      NineCellCard(),
      ScratchCardModel(3, 3, {{0.5f, 0, 0}, {0.25f, 1.5f, 3}, {0.25f, 4, 8}}),           // cells == w
      ScratchCardModel(12, 2, {{0.2f, 0, 0}, {0.4f, 1, 2}, {0.4f, 3, 6}}),              // pool too small
      ScratchCardModel(16, 4, {{0.1f, 1, 1}, {0.2f, 2, 2}, {0.3f, 2, 2}, {0.4f, 8, 8}}),  // duplicate multipliers
      ScratchCardModel(50, 5, {{0.3f, -1, 0}, {0.3f, 0.5f, 1}, {0.4f, 100, 1}}),
  };
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    engine::Random::InitState(seed);
    for (size_t s = 0; s < shapes.size(); ++s) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", shape " + std::to_string(s));
      ScratchCardModel card = shapes[s];
      card.CreateDistributor();
      // The sampler must exist before it can be given a source. As s stays below 31, no two pairs
      // of seed and shape share a sampler seed: seed 1 with shape 4 gives 35, seed 2 with shape 0
      // gives 62.
      card.Distributor()->SetUniformSource(MakeSeededUniformSource(seed * 31 + s));
      ScratchCardGenerator generator(Segment({card}));
      for (int round = 0; round < 10; ++round) {
        const ScratchCardOutcome outcome = generator.Generate(0);
        ASSERT_EQ(outcome.cells.size(), static_cast<size_t>(card.ItemCount));
        const int w = card.WinningItemCount;
        for (const auto& [value, count] : Counts(outcome.cells)) {
          EXPECT_GT(value, 0) << "a losing multiplier on the card";
          if (outcome.prize.IsWinning() && value == outcome.prize.Multiplier) {
            EXPECT_EQ(count, w) << value;
          } else {
            EXPECT_LE(count, w - 1) << value;
          }
        }
        if (outcome.prize.IsWinning()) {
          // The loop above visits only values that are present, so a prize missing from the card
          // would pass it; here it counts as 0 and fails.
          EXPECT_EQ(Counts(outcome.cells)[outcome.prize.Multiplier], w);
        }
      }
    }
  }
}

TEST_F(ScratchCardGeneratorTest, TheWorkedExampleFillsExactlyOrLogsAndAddsValuesAboveTheMaximum) {
  // With three 5s placed, 2, 10 and 20 may each appear twice, which is exactly the 6 cells left,
  // so nothing is logged.
  const std::vector<float> others = {2, 5, 10, 20};
  std::vector<float> winning = {5, 5, 5};
  ScratchCardGenerator::Fill(winning, others, 9, 3);
  std::vector<float> sorted = winning;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<float>{2, 2, 5, 5, 5, 10, 10, 20, 20}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  // Without a prize, four values twice each fill 8 of 9 cells, so one cell needs a value from
  // outside the pool.
  std::vector<float> losing;
  ScratchCardGenerator::Fill(losing, others, 9, 3);
  ASSERT_EQ(losing.size(), 9u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, ScratchCardGenerator::kNotEnoughUniqueItems));
  // For the four values the step is 20 - 2 / 3 = 19.333. The loop below compares with == against
  // this float, so the expression has to round just as the fill's own arithmetic does.
  const float extra = 20.0f + (20.0f - 2.0f / 3.0f);  // step = max - min / (n - 1)
  EXPECT_NEAR(extra, 39.333f, 1e-3);
  for (const auto& [value, count] : Counts(losing)) {
    EXPECT_LE(count, 2) << value;
    EXPECT_TRUE(value == 2 || value == 5 || value == 10 || value == 20 || value == extra) << value;
  }
}

TEST_F(ScratchCardGeneratorTest, SuccessiveCardsTakeSuccessiveDrawsOfTheCardTypesSampler) {
  ScratchCardModel card = NineCellCard();
  card.CreateDistributor();
  card.Distributor()->SetUniformSource(MakeSeededUniformSource(5));
  ScratchCardModel alone = NineCellCard();  // the same table and seed, drawn on its own
  alone.CreateDistributor();
  alone.Distributor()->SetUniformSource(MakeSeededUniformSource(5));
  ScratchCardModel sharing = card;  // a copy shares the sampler, as the menu's segment does
  ScratchCardGenerator generator(Segment({card}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(generator.Generate(0).prize.Multiplier, alone.GetItem().Multiplier) << i;
  // The generator has taken six draws, so the copy must get the seventh; a generator that drew
  // more than once per card, or from a sampler of its own, would put the two sequences out of
  // step.
  EXPECT_EQ(sharing.GetItem().Multiplier, alone.GetItem().Multiplier);
  EXPECT_EQ(generator.Generate(0).prize.Multiplier, alone.GetItem().Multiplier);
  EXPECT_THROW(generator.Generate(1), std::out_of_range);
}

TEST_F(ScratchCardGeneratorTest, FollowsTheMenusSegment) {
  ScratchCardGenerator generator(Segment({NineCellCard()}));
  // The next line already expects the new segment, so the handler has to run inside Execute.
  EventBus::Execute(ScratchSegmentChangeEvent(Segment({NineCellCard(), ScratchCardModel(4, 2, {{0.5f, 1, 1}, {0.5f, 3, 3}})})));
  ASSERT_EQ(generator.CurrentSegment().Cards.size(), 2u);
  // Index 1 exists only in the new segment. The test gives this card no distributor, so generating
  // must work without that call.
  EXPECT_EQ(generator.Generate(1).cells.size(), 4u);
}

}  // namespace
}  // namespace tovak::game
