/*
 * Steps the test world's clock to chosen moments and checks which sends go through, mostly by
 * comparing what the action stored in the fixture's vector. Times are absolute: the helper
 * subtracts the current real time to get the step.
 */
#include "game/services/analytics/interval_event_sender.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/world.h"

namespace tovak::game {
namespace {

class IntervalEventSenderTest : public ::testing::Test {
 protected:
  // Runs frames until the engine's real time reaches `ms`.
  void At(double ms) { world.StepFor(ms - engine::Time::realtimeSinceStartupAsDouble() * 1000.0); }

  engine::testing::World world{10.0};
  std::vector<int64_t> sent;
};

TEST_F(IntervalEventSenderTest, OnlySendsOnceTheIntervalHasPassedSinceTheLastSend) {
  IntervalEventSender<int64_t> sender(10000, [this](int64_t value) { sent.push_back(value); });
  At(500);
  EXPECT_TRUE(sender.Send(1));
  At(5000);
  EXPECT_FALSE(sender.Send(2));  // dropped
  // The dropped send left the last send time at 500, so 5000 - 500 = 4500. At 10500 the difference
  // is exactly 10000, which passes.
  EXPECT_EQ(sender.TimeSinceLastSendMs(), 4500);
  At(10500);
  EXPECT_TRUE(sender.Send(5'000'000'000));
  EXPECT_EQ(sent, (std::vector<int64_t>{1, 5'000'000'000}));
}

TEST_F(IntervalEventSenderTest, ResetCountsTheIntervalFromStartUp) {
  IntervalEventSender<int64_t> sender(3000, [this](int64_t value) { sent.push_back(value); });
  EXPECT_TRUE(sender.Send(1));  // the first send passes even at the start
  At(2000);
  // Puts the last send time at 0: 2500 is then too early and 3000 just enough.
  sender.Reset();
  At(2500);
  EXPECT_FALSE(sender.Send(2));
  At(3000);
  EXPECT_TRUE(sender.Send(3));
  EXPECT_EQ(sent, (std::vector<int64_t>{1, 3}));
}

TEST_F(IntervalEventSenderTest, WithoutAnActionSendsStillCount) {
  IntervalEventSender<std::pair<std::string, double>> sender(3000, {});
  EXPECT_TRUE(sender.Send({"first_win", 0.5}));
  EXPECT_FALSE(sender.Send({"first_win", 0.6}));
}

}  // namespace
}  // namespace tovak::game
