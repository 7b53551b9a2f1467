// A landed chip is a finished round, and every round sends its score to the leaderboard: once the board
// is loaded and the player has a row, a score (with or without metadata) ranks in place and its board is
// kept and handed to the store's writer without an allocation on the main thread.

#include <gtest/gtest.h>

#include <string>

#include "app/allocation_counter.h"
#include "sdk/gameservices/gameservices_test_util.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(LeaderboardScoreAllocationTest, AScoreSentEveryRoundAllocatesNothingOnceWarm) {
  sdk::gameservices::testing::ServicesFixture fixture;
  fixture.SignInAnonymously();
  sdk::gameservices::LeaderboardsService& boards = fixture.services->Leaderboards();
  using Metadata = sdk::gameservices::ScoreMetadata;
  int32_t lastRank = -1;
  const auto send = [&](double score, Metadata metadata) {
    auto add = boards.AddPlayerScoreAsync("weekly", score, std::move(metadata));
    lastRank = fixture.world.Run(add).rank;
  };
  for (int i = 0; i < 40; ++i) send(i * 1000.0, i % 2 == 0 ? Metadata{{"flag", "de"}} : Metadata{});

  Metadata flag = {{"flag", "fr"}};  // made by the caller, moved in
  EXPECT_EQ(AllocationsDuring([&] {
              send(0, {});                // to the bottom
              send(1e12, std::move(flag));  // to the top, with metadata
              send(1e12 + 1, {});         // stays on top
            }),
            0);
  EXPECT_EQ(lastRank, 0);
  fixture.services->Context().FinishWriting();
  EXPECT_NE(fixture.store->GetString("leaderboard.weekly").find("1000000000001.0"), std::string::npos);
}

}  // namespace
}  // namespace tovak::app
