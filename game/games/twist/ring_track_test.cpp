// Where a ring stands and where its moves end, and the payout of the rings' positions.

#include <gtest/gtest.h>

#include <vector>

#include "game/games/twist/ring_track.h"

namespace tovak::game {
namespace {

// Tests that pass no rewind get 2, which their expected indices count on.
RingModel Ring(std::vector<RingStep> steps, int32_t rewind = 2) { return RingModel(rewind, std::move(steps)); }
// The index is left at its default, since Move writes the reached index into the steps it reports.
RingStep R(float value) { return RingStep(RingStepType::Regular, value); }
RingStep I(float value) { return RingStep(RingStepType::InstantReward, value); }

// Index 3 stands on the instant step of 5, so the ring goes back to 3 - 2 = 1 and stops on the
// regular first step. Both stops are reported in order, with ring indices rather than positions in
// Steps.
TEST(RingTrackTest, InstantRewardMovesBackAndReportsTheChain) {
  const RingModel ring = Ring({R(1), R(2), I(5), R(4)});
  std::vector<RingStep> visited;
  EXPECT_EQ(RingTrack::Move(ring, 3, visited), 1);
  EXPECT_EQ(visited, (std::vector<RingStep>{RingStep(RingStepType::InstantReward, 5, 3), RingStep(RingStepType::Regular, 1, 1)}));
}

TEST(RingTrackTest, MovesAreHeldToTheRing) {
  const RingModel ring = Ring({R(1), R(2), R(3)});
  // Shared by both moves: Move appends without clearing, so the last check covers the two in
  // order.
  std::vector<RingStep> visited;
  EXPECT_EQ(RingTrack::Move(ring, -4, visited), 0);
  EXPECT_EQ(RingTrack::Move(ring, 9, visited), 3);
  // At 0 the empty step of value 0; at the end the last step.
  EXPECT_EQ(visited, (std::vector<RingStep>{RingStep(RingStepType::Regular, 0, 0), RingStep(RingStepType::Regular, 3, 3)}));
}

// 1 - 5 is held to 0, where the empty regular step ends the chain; the two entries are the instant
// step and that empty one.
TEST(RingTrackTest, InstantRewardOnTheFirstStepEndsAtZero) {
  const RingModel ring = Ring({I(2), R(3)}, 5);
  std::vector<RingStep> visited;
  EXPECT_EQ(RingTrack::Move(ring, 1, visited), 0);
  EXPECT_EQ(visited.size(), 2u);
}

// With a rewind of 0 the next target would be index 2 again, without end; the single entry shows
// that Move stopped there.
TEST(RingTrackTest, ARewindOfNothingStopsInsteadOfRepeating) {
  const RingModel ring = Ring({R(1), I(2)}, 0);
  std::vector<RingStep> visited;
  EXPECT_EQ(RingTrack::Move(ring, 2, visited), 2);
  EXPECT_EQ(visited.size(), 1u);
}

TEST(RingTrackTest, SpinTargets) {
  EXPECT_EQ(RingTrack::SpinTarget(ElementType::Blue, ElementType::Blue, 2, 1), 3);
  EXPECT_EQ(RingTrack::SpinTarget(ElementType::Blue, ElementType::Blue, 2, 3), 5);
  // Progress counts for the ring's own element alone: Black takes one step back even with a
  // progress of 3.
  EXPECT_EQ(RingTrack::SpinTarget(ElementType::Blue, ElementType::Black, 2, 3), 1);
  EXPECT_EQ(RingTrack::SpinTarget(ElementType::Blue, ElementType::Red, 2, 1), 2);
  EXPECT_EQ(RingTrack::SpinTarget(ElementType::Blue, ElementType::Gray, 0, 1), 0);
}

TEST(TwistPayoutTest, AllAndPartialOfTheRingsPositions) {
  const RingModel first = Ring({R(1), R(2)}), second = Ring({R(1), R(3)});
  const std::vector<RingPosition> both = {{&first, 2}, {&second, 2}};
  EXPECT_FLOAT_EQ(TwistPayoutMultiplier(PayoutType::All, both), 5);
  // The steps below are worth 1 + 1, so 5 - 2 = 3.
  EXPECT_FLOAT_EQ(TwistPayoutMultiplier(PayoutType::Partial, both), 3);
  EXPECT_EQ(TwistReward(TwistPayoutMultiplier(PayoutType::All, both), 100), 500);
  EXPECT_EQ(TwistReward(TwistPayoutMultiplier(PayoutType::Partial, both), 100), 300);

  // One ring at its first step: nothing below, so Partial pays nothing.
  const std::vector<RingPosition> one = {{&first, 0}, {&second, 1}};
  EXPECT_FLOAT_EQ(TwistPayoutMultiplier(PayoutType::All, one), 1);
  EXPECT_FLOAT_EQ(TwistPayoutMultiplier(PayoutType::Partial, one), 0);
  // 7 matches no case, so the return after the switch answers.
  EXPECT_FLOAT_EQ(TwistPayoutMultiplier(static_cast<PayoutType>(7), both), 0);
}

TEST(TwistPayoutTest, RewardsTruncateInSinglePrecision) {
  struct Case {
    float multiplier;
    int64_t bet, reward;
  };
  // 1.29 x 10 is cut to 12 and 0.33 x 3 to 0, where rounding would give 13 and 1.
  for (const Case& c : {Case{2.5f, 100, 250}, Case{1.0f, 100, 100}, Case{3.0f, 50, 150}, Case{1.29f, 10, 12}, Case{0.33f, 3, 0},
                        Case{5.0f, 0, 0}}) {
    EXPECT_EQ(TwistReward(c.multiplier, c.bet), c.reward) << c.multiplier << " x " << c.bet;
  }
  // Beyond what 64 bits hold: held below the limit, never wrapped.
  EXPECT_EQ(TwistReward(1e30f, 1000), static_cast<int64_t>(9.2e18f));
}

}  // namespace
}  // namespace tovak::game
