/*
 * Workers sleep on wake_ until there is a job or the pool stops, and run each job outside the lock
 * so that it may enqueue more. One mutex guards the queue, the running count and the stop flag;
 * idle_ wakes those waiting for both queue and count to reach zero.
 */
#include "engine/async/thread_pool.h"

#include <stdexcept>
#include <utility>

#include "engine/async/errors.h"

namespace tovak::engine {

ThreadPool::ThreadPool(size_t threads) {
  if (threads == 0) throw std::invalid_argument("ThreadPool needs at least one thread");
  threads_.reserve(threads);
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so a worker about to sleep cannot miss it.
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void ThreadPool::Enqueue(std::function<void()> job) {
  if (!job) throw std::invalid_argument("ThreadPool::Enqueue needs a job");
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ThreadPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void ThreadPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to run
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Counted in the same locked step as the removal, or WaitIdle could see an empty queue while
      // this job is still to run.
      ++running_;
    }
    try {
      job();
    } catch (...) {
      detail::ReportUnhandledException(std::current_exception());
    }
    // NOTE: the job's captures go before the pool reports idle, so a waiter sees them released.
    job = nullptr;
    std::lock_guard lock(mutex_);
    if (--running_ == 0 && jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace tovak::engine
