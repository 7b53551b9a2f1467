/*
 * Checks that the pool drains its queue, reports idleness correctly, survives a throwing job and
 * refuses bad arguments. Counts are read only after the pool is destroyed or idle, so no test
 * depends on timing.
 */
#include "engine/async/thread_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/async/async_test_util.h"

namespace tovak::engine {
namespace {

TEST(ThreadPoolTest, DestructionRunsEverythingQueuedIncludingWhatJobsQueue) {
  std::atomic<int> outer{0};
  std::atomic<int> inner{0};
  {
    // Declared after the counters, in its own scope: the destructor finishes the jobs that refer
    // to them before they are read.
    ThreadPool pool(3);
    EXPECT_EQ(pool.Size(), 3u);
    for (int i = 0; i < 100; ++i) {
      pool.Enqueue([&, i] {
        ++outer;
        // Holds for 0, 10, ... 90, so ten inner jobs, some possibly queued while the destructor
        // already waits.
        if (i % 10 == 0) pool.Enqueue([&] { ++inner; });
      });
    }
  }
  EXPECT_EQ(outer, 100);
  EXPECT_EQ(inner, 10);
}

TEST(ThreadPoolTest, WaitIdleReturnsOnlyOnceEveryJobAndWhatItQueuedHasRun) {
  ThreadPool pool(3);
  pool.WaitIdle();  // nothing queued: at once
  std::atomic<int> outer{0};
  std::atomic<int> inner{0};
  for (int i = 0; i < 100; ++i) {
    pool.Enqueue([&, i] {
      std::this_thread::yield();
      ++outer;
      if (i % 10 == 0) pool.Enqueue([&] { ++inner; });
    });
  }
  pool.WaitIdle();
  EXPECT_EQ(outer, 100);
  EXPECT_EQ(inner, 10);
}

TEST(ThreadPoolTest, JobsRunOffTheCallingThread) {
  std::set<std::thread::id> threads;
  std::mutex mutex;
  {
    ThreadPool pool(2);
    for (int i = 0; i < 20; ++i) {
      pool.Enqueue([&] {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      });
    }
  }
  EXPECT_FALSE(threads.empty());
  // Only an upper bound, as one worker may happen to take all twenty jobs.
  EXPECT_LE(threads.size(), 2u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(ThreadPoolTest, AThrowingJobIsReportedAndThePoolCarriesOn) {
  async_test::ReportedExceptions reported;
  std::atomic<int> ran{0};
  {
    // With a single worker, the second job must run on the very thread that met the exception.
    ThreadPool pool(1);
    pool.Enqueue([] { throw std::runtime_error("job failed"); });
    pool.Enqueue([&] { ++ran; });
  }
  EXPECT_EQ(ran, 1);
  EXPECT_THAT(reported.Messages(), testing::ElementsAre("job failed"));
}

TEST(ThreadPoolTest, RejectsZeroThreadsAndEmptyJobs) {
  EXPECT_THROW(ThreadPool(0), std::invalid_argument);
  ThreadPool pool(1);
  EXPECT_THROW(pool.Enqueue(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::engine
