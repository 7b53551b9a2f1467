// The shared generator hands each draw to exactly one caller, however many threads draw at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/random.h"

namespace tovak::engine {
namespace {

// 0, 1, 2, ...: a draw lost or handed out twice shows in the list of what the threads got.
class CountingSource final : public IRandomSource {
 public:
  uint64_t NextU64() override { return next_++; }

 private:
  uint64_t next_ = 0;  // unguarded: the generator's lock is what keeps it whole
};

TEST(RandomTest, DrawsFromManyThreadsAreEachHandedOutOnce) {
  Random::SetSource(std::make_unique<CountingSource>());
  constexpr size_t kThreads = 4;
  constexpr size_t kDraws = 20000;
  std::vector<std::vector<uint64_t>> got(kThreads);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&got, t] {
      got[t].reserve(kDraws);
      for (size_t i = 0; i < kDraws; ++i) got[t].push_back(Random::NextU64());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<uint64_t> all;
  for (const auto& list : got) {
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));  // each thread's draws come in turn
    all.insert(all.end(), list.begin(), list.end());
  }
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), kThreads * kDraws);
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], i);
  Random::SetSource(nullptr);
}

}  // namespace
}  // namespace tovak::engine
