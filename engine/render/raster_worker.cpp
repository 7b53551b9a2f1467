/*
 * Passes drawing jobs from the owner's thread to one worker through a fixed array guarded by
 * mutex_. Queue takes a Free job to Queued, Run takes it through Running to Done or Failed, and
 * Release makes it Free again. The drawing itself runs without the lock, so the owner can go on
 * queueing and polling meanwhile.
 */
#include "engine/render/raster_worker.h"

namespace tovak::engine::render {

RasterWorker::~RasterWorker() {
  {
    // Set under the lock, so the worker cannot test it just before the change and then sleep
    // through the notification.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int RasterWorker::Queue(const std::filesystem::path& file, int width, int height, float unitsWide, float unitsHigh) {
  const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  std::lock_guard lock(mutex_);
  // The free job whose buffer fits with the least room to spare, else the one with the largest buffer:
  // the buffers grow to the sizes a run needs and then stay.
  Job* chosen = nullptr;
  for (Job& job : jobs_) {
    if (job.state != State::Free) continue;
    if (!chosen) {
      chosen = &job;
      continue;
    }
    const size_t room = job.pixels.rgba.capacity(), best = chosen->pixels.rgba.capacity();
    const bool fits = room >= needed, bestFits = best >= needed;
    // With 400 bytes needed and capacities 0, 900 and 500, the choice moves from 0 to 900, which
    // fits, then to 500, which fits closer.
    if (fits ? (!bestFits || room < best) : (!bestFits && room > best)) chosen = &job;
  }
  if (!chosen) return -1;
  chosen->state = State::Queued;
  chosen->order = ++queued_;
  chosen->file = &file;
  chosen->width = width;
  chosen->height = height;
  chosen->unitsWide = unitsWide;
  chosen->unitsHigh = unitsHigh;
  chosen->error.clear();
  // Run's first lock waits until this call lets go of the mutex, so it finds the job filled in.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_one();
  return static_cast<int>(chosen - jobs_.data());
}

bool RasterWorker::Retarget(int job, int width, int height, float unitsWide, float unitsHigh) {
  std::lock_guard lock(mutex_);
  Job& j = jobs_[static_cast<size_t>(job)];
  // Run copies the size under the same lock that marks the job Running, so a Queued job's size is
  // still unread.
  if (j.state != State::Queued) return false;
  j.width = width;
  j.height = height;
  j.unitsWide = unitsWide;
  j.unitsHigh = unitsHigh;
  return true;
}

RasterWorker::Outcome RasterWorker::Poll(int job) {
  std::lock_guard lock(mutex_);
  switch (jobs_[static_cast<size_t>(job)].state) {
    case State::Done: return Outcome::Done;
    case State::Failed: return Outcome::Failed;
    default: return Outcome::Pending;
  }
}

void RasterWorker::Release(int job) {
  std::lock_guard lock(mutex_);
  Job& j = jobs_[static_cast<size_t>(job)];
  if (j.state == State::Done || j.state == State::Failed) {
    j.state = State::Free;
    j.file = nullptr;
  }
}

void RasterWorker::Drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !Busy(); });
}

bool RasterWorker::AnyQueued() const {
  for (const Job& job : jobs_)
    if (job.state == State::Queued) return true;
  return false;
}

bool RasterWorker::Busy() const {
  for (const Job& job : jobs_)
    if (job.state == State::Queued || job.state == State::Running) return true;
  return false;
}

void RasterWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The condition is tested before sleeping too, so a job queued before the worker got here is
    // not missed.
    wake_.wait(lock, [this] { return stop_ || AnyQueued(); });
    if (stop_) return;
    Job* next = nullptr;
    for (Job& job : jobs_)
      if (job.state == State::Queued && (!next || job.order < next->order)) next = &job;
    // Marked before unlocking, so Queue, Retarget and Release leave the job alone while it is
    // drawn.
    next->state = State::Running;
    const std::filesystem::path& file = *next->file;
    const int width = next->width, height = next->height;
    const float unitsWide = next->unitsWide, unitsHigh = next->unitsHigh;
    lock.unlock();
    // The owner leaves a running job's buffer and reason alone until it is done.
    const bool drawn = SvgPictures::Rasterise(file, width, height, unitsWide, unitsHigh, next->pixels, next->error);
    lock.lock();
    next->state = drawn ? State::Done : State::Failed;
    idle_.notify_all();
  }
}

}  // namespace tovak::engine::render
