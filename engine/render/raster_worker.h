#pragma once
// Vector pictures rasterised on a thread of their own, a few jobs at a time, for a cache that shows an
// older size of the picture meanwhile (sprite_textures.h). The jobs are a fixed set, each keeping its
// pixel buffer from one use to the next, so a run whose sizes fit the buffers allocates nothing on either
// thread. Every call is made from one thread (the owner's); the worker starts with the first job and is
// stopped and joined when the RasterWorker goes (a job it has begun is finished first, the rest dropped).

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/svg_pictures.h"

namespace tovak::engine::render {

class RasterWorker {
 public:
  static constexpr int kJobs = 8;

  RasterWorker() = default;
  ~RasterWorker();
  RasterWorker(const RasterWorker&) = delete;
  RasterWorker& operator=(const RasterWorker&) = delete;

  // Queues `file` drawn at width x height pixels for a rect of unitsWide x unitsHigh units: the job's
  // number, or -1 while every job is taken. `file` must stay where it is until the job is released.
  int Queue(const std::filesystem::path& file, int width, int height, float unitsWide, float unitsHigh);
  // Gives a job that has not begun another size; false once it has begun (it finishes at its own size).
  bool Retarget(int job, int width, int height, float unitsWide, float unitsHigh);

  enum class Outcome { Pending, Done, Failed };
  Outcome Poll(int job);
  // After Done: the pixels; after Failed: the reason. Valid until the job is released.
  const RasterPicture& Pixels(int job) const { return jobs_[static_cast<size_t>(job)].pixels; }
  const std::string& Error(int job) const { return jobs_[static_cast<size_t>(job)].error; }
  // Frees a job that is done or failed for another picture.
  void Release(int job);

  // Waits until no job is queued or being drawn (for tests and shutdown paths that want every result).
  void Drain();

 private:
  enum class State : uint8_t { Free, Queued, Running, Done, Failed };
  struct Job {
    State state = State::Free;
    uint64_t order = 0;  // when it was queued: the oldest is drawn first
    const std::filesystem::path* file = nullptr;
    int width = 0, height = 0;
    float unitsWide = 0, unitsHigh = 0;
    RasterPicture pixels;  // written by the worker alone while Running
    std::string error;
  };

  void Run();
  bool AnyQueued() const;
  bool Busy() const;

  std::array<Job, kJobs> jobs_;
  uint64_t queued_ = 0;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;  // a job queued, or stop
  std::condition_variable idle_;  // a job finished
  std::thread thread_;
};

}  // namespace tovak::engine::render
