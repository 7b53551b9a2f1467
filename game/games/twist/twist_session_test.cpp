// A scripted session of 200 spins on Sorvik's packaged model, played through the screen: the player
// collects All once the rings hold at least twice the bet, or after five spins. After every spin the
// balance equals start - bets + payouts, where the payouts are computed here from the reported elements
// alone (the rings' positions and instant rewards followed independently); the drawn elements match the
// configured weights (chi-square, p > 0.001).

#include <gtest/gtest.h>

#include <vector>

#include "game/foundation/events/event_bus.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/twist/ring_track.h"
#include "game/games/twist/twist_menu_test_util.h"

namespace tovak::game {
namespace {

using twist_test::TwistApp;

TEST(TwistSessionTest, TwoHundredSpinsKeepTheBalanceAndFollowTheWeights) {
  TwistApp app;
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  std::vector<ElementType> drawn;
  engine::Subscription spins = EventBus::Instance().Get<TwistMachineCompletedEvent>().Subscribe(
      [&](const TwistMachineCompletedEvent& e) { drawn.push_back(e.Element); });
  const TwistRiskModel* risk = app.machine->Risk();
  ASSERT_NE(risk, nullptr);
  // The session's draws are reproducible: a seeded source, and any batch drawn at load discarded.
  ASSERT_NE(app.machine->Distribution(), nullptr);
  app.machine->Distribution()->SetUniformSource(MakeSeededUniformSource(7));
  app.machine->Distribution()->Refresh();
  std::vector<RingPosition> rings;
  for (int32_t r = 0; r < kTwistRingCount; ++r) rings.push_back({&risk->Rings[static_cast<size_t>(r)], 0});

  const int64_t start = app.Balance();
  int64_t expected = start;
  int spinsInRound = 0;
  std::vector<RingStep> visited;
  for (int spin = 0; spin < 200; ++spin) {
    const int64_t bet = app.menu->CurrentBet();
    const size_t before = drawn.size();
    app.Spin();
    if (::testing::Test::HasFatalFailure()) return;
    app.ClaimIfOpen();
    ASSERT_EQ(drawn.size(), before + 1);
    expected -= bet;
    for (int32_t r = 0; r < kTwistRingCount; ++r) {
      RingPosition& ring = rings[static_cast<size_t>(r)];
      visited.clear();
      ring.index = RingTrack::Move(*ring.model, RingTrack::SpinTarget(kTwistRingElements[r], drawn.back(), ring.index, 1), visited);
      for (const RingStep& step : visited)
        if (step.IsInstantReward()) expected += TwistReward(step.Value, bet);
    }
    ++spinsInRound;
    const float all = TwistPayoutMultiplier(PayoutType::All, rings);
    if (all > 0 && (all >= 2 || spinsInRound >= 5)) {
      app.menu->OnAllPayoutClicked();
      app.run.StepFor(300);
      app.ClaimIfOpen();
      expected += TwistReward(all, bet);
      for (RingPosition& ring : rings) ring.index = 0;
      spinsInRound = 0;
    }
    ASSERT_EQ(app.Balance(), expected) << "after spin " << spin;
  }

  // Chi-square of the drawn elements against the weights; 18.47 is the 0.001 point with 4 degrees.
  std::vector<double> counts(kTwistElementCount, 0);
  for (ElementType e : drawn) counts[static_cast<size_t>(e)] += 1;
  double chi = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    const double want = risk->ElementWinPercentages[k] * static_cast<double>(drawn.size());
    chi += (counts[k] - want) * (counts[k] - want) / want;
  }
  EXPECT_LT(chi, 18.47);
}

}  // namespace
}  // namespace tovak::game
