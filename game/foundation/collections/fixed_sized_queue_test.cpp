/*
 * Checks which entries a bounded queue keeps, when a changed limit takes effect, and what it
 * refuses.
 */
#include "game/foundation/collections/fixed_sized_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovak::game {
namespace {

std::vector<int> Contents(const FixedSizedQueue<int>& queue) { return {queue.begin(), queue.end()}; }

TEST(FixedSizedQueueTest, TheEntryBeyondTheLimitDropsTheOldest) {
  FixedSizedQueue<int> queue(100);
  for (int i = 1; i <= 101; ++i) queue.Enqueue(i);
  std::vector<int> expected;
  for (int i = 2; i <= 101; ++i) expected.push_back(i);
  EXPECT_EQ(Contents(queue), expected);
  // Entry 1 was dropped by the 101st Enqueue, so reading starts at 2.
  EXPECT_EQ(queue.Dequeue(), 2);
  EXPECT_EQ(queue.Peek(), 3);
}

TEST(FixedSizedQueueTest, ALowerLimitTrimsAtTheNextEnqueue) {
  FixedSizedQueue<int> queue(5);
  for (int i = 1; i <= 5; ++i) queue.Enqueue(i);
  queue.SetLimit(2);
  EXPECT_EQ(queue.Count(), 5u);  // nothing dropped yet
  queue.Enqueue(6);
  // Enqueue drops while the count is 2 or more: 1 to 4 go, 5 stays, and 6 is appended.
  EXPECT_EQ(Contents(queue), (std::vector<int>{5, 6}));
}

TEST(FixedSizedQueueTest, RefusesALimitBelowOneAndEmptyReads) {
  EXPECT_THROW(FixedSizedQueue<int>(0), std::invalid_argument);
  FixedSizedQueue<int> queue(1);
  EXPECT_THROW(queue.SetLimit(-1), std::invalid_argument);
  // The limit is checked before it is stored, so a refused value leaves the old one in force.
  EXPECT_EQ(queue.Limit(), 1);
  EXPECT_THROW(queue.Dequeue(), std::logic_error);
  EXPECT_THROW(queue.Peek(), std::logic_error);
}

}  // namespace
}  // namespace tovak::game
