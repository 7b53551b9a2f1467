/*
 * The failure names are checked to read back as what they came from, and selected reasons to keep
 * their numbers.
 */
#include "sdk/gameservices/gameservices_errors.h"

#include <gtest/gtest.h>

namespace tovak::sdk::gameservices {
namespace {

TEST(LeaderboardsFailureTest, NamesReadBackAndTheGameKnownNumbersHold) {
  // 18 is the highest reason; the bound has to grow with the enum, or a new reason goes untested.
  for (int32_t n = 0; n <= 18; ++n) {
    const auto reason = static_cast<LeaderboardsErrorReason>(n);
    const auto parsed = ParseLeaderboardsFailure(LeaderboardsErrorReasonName(reason));
    ASSERT_TRUE(parsed) << n;
    EXPECT_EQ(parsed->reason, reason);
  }
  // Literal numbers are needed here, since the round trip above would still pass if two reasons
  // swapped values.
  EXPECT_EQ(static_cast<int32_t>(LeaderboardsErrorReason::PlayerIdMissing), 3);
  EXPECT_EQ(static_cast<int32_t>(LeaderboardsErrorReason::AccessTokenMissing), 4);
  EXPECT_EQ(static_cast<int32_t>(LeaderboardsErrorReason::LeaderboardNotFound), 10);
  EXPECT_EQ(static_cast<int32_t>(LeaderboardsErrorReason::ScoreSubmissionRequired), 18);
  const auto timeout = ParseLeaderboardsFailure("timeout");
  ASSERT_TRUE(timeout);
  EXPECT_FALSE(timeout->reason);
  EXPECT_EQ(LeaderboardsFailureName(*timeout), "timeout");
  EXPECT_FALSE(ParseLeaderboardsFailure("Timeout"));
  EXPECT_EQ(LeaderboardsFailureChoices().substr(0, 16), "timeout|unknown|");
}

}  // namespace
}  // namespace tovak::sdk::gameservices
