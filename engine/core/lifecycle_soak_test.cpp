// Random worlds against the lifecycle contracts; `lifecycle_soak` runs the same checker over any seed range.

#include "engine/testing/lifecycle_soak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak::engine {
namespace {

// Large enough for the totals checked below to average out quiet worlds.
constexpr uint64_t kSeeds = 300;

TEST(LifecycleSoakTest, RandomWorldsKeepTheLifecycleContracts) {
  // Broken seeds are collected instead of stopping at the first, so one run names each of them
  // with its message and a single seed can then be replayed on its own.
  std::vector<std::string> failures;
  int64_t hooks = 0;
  int64_t routines = 0;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    const testing::LifecycleSoakResult result = testing::RunLifecycleSoak(seed);
    hooks += result.hooks;
    routines += result.routines;
    if (!result.ok()) failures.push_back("seed " + std::to_string(seed) + ": " + result.failure);
  }
  std::string report;
  for (const std::string& failure : failures) report += failure + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kSeeds << " seeds broke a contract:\n" << report;
  // The worlds are busy enough to mean something.
  EXPECT_GT(hooks, int64_t{1000} * static_cast<int64_t>(kSeeds));
  // With 300 seeds the sums must exceed 300,000 hooks and 6,000 routines; single seeds may fall
  // short.
  EXPECT_GT(routines, int64_t{20} * static_cast<int64_t>(kSeeds));
}

// Replaying a failed seed is useful only if equal seeds give equal runs. The failure text is
// compared too, so a broken run must break in the same way.
TEST(LifecycleSoakTest, ASeedMakesTheSameRun) {
  const testing::LifecycleSoakResult first = testing::RunLifecycleSoak(42);
  const testing::LifecycleSoakResult second = testing::RunLifecycleSoak(42);
  EXPECT_EQ(first.hooks, second.hooks);
  EXPECT_EQ(first.operations, second.operations);
  EXPECT_EQ(first.routines, second.routines);
  EXPECT_EQ(first.failure, second.failure);
}

}  // namespace
}  // namespace tovak::engine
