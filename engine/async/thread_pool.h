#pragma once
// A fixed set of worker threads running queued jobs in order of arrival.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovak::engine {

class ThreadPool {
 public:
  // std::invalid_argument for zero threads.
  explicit ThreadPool(size_t threads);
  // Runs everything still queued (including what those jobs queue), then joins. Not from a job.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Any thread. A job that throws is reported to the unhandled-exception handler.
  void Enqueue(std::function<void()> job);
  // Blocks until no job is queued or running, including what the jobs queue. Not from a job.
  void WaitIdle();
  size_t Size() const { return threads_.size(); }

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tovak::engine
