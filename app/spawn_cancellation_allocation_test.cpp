// A round that drops its chips one request at a time links each request's token to the spawner's lasting
// source and to the round's own, made anew each round: a hundred registrations on one state, more than a
// small block holds. Once warm, a round's links allocate nothing.

#include <gtest/gtest.h>

#include <vector>

#include "app/allocation_counter.h"
#include "engine/async/cancellation.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(SpawnCancellationAllocationTest, ARoundOfAHundredLinkedRequestsAllocatesNothingOnceWarm) {
  engine::CancellationTokenSource spawner;
  std::vector<engine::CancellationTokenSource> requests;
  requests.reserve(100);
  bool cancelled = false;
  const auto round = [&] {
    engine::CancellationTokenSource roundSource;
    for (int i = 0; i < 100; ++i)
      requests.push_back(engine::CancellationTokenSource::CreateLinkedTokenSource({spawner.Token(), roundSource.Token()}));
    roundSource.Cancel();
    cancelled = requests.back().IsCancellationRequested() && requests.front().IsCancellationRequested();
    requests.clear();
  };
  for (int i = 0; i < 3; ++i) round();
  EXPECT_EQ(AllocationsDuring(round), 0);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(spawner.IsCancellationRequested());
}

}  // namespace
}  // namespace tovak::app
