// Pictures drawn on the worker are the pictures drawn in place, byte for byte, whatever buffer a job had
// before; a job not begun follows its new size; every job taken leaves the next ask unqueued.
#include "engine/render/raster_worker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tovak::engine::render {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(TOVAK_SOURCE_DIR) / "assets/pictures";
const std::filesystem::path kDisc = std::filesystem::path(TOVAK_SOURCE_DIR) / "engine/render/testdata/pictures/disc.svg";

struct Size {
  int width, height;
  float unitsWide, unitsHigh;
};

void ExpectDrawnInPlace(RasterWorker& worker, int job, const std::filesystem::path& file, Size size) {
  ASSERT_EQ(worker.Poll(job), RasterWorker::Outcome::Done) << worker.Error(job);
  RasterPicture expected;
  std::string error;
  ASSERT_TRUE(SvgPictures::Rasterise(file, size.width, size.height, size.unitsWide, size.unitsHigh, expected, error));
  const RasterPicture& drawn = worker.Pixels(job);
  EXPECT_EQ(drawn.width, size.width);
  EXPECT_EQ(drawn.height, size.height);
  EXPECT_TRUE(drawn.rgba == expected.rgba);
}

TEST(RasterWorkerTest, JobsDrawWhatIsDrawnInPlaceAcrossReusedBuffers) {
  const std::filesystem::path button = kShipped / "button.svg";
  // Large then small then large again, so the jobs' buffers are reused with room to spare and grown.
  const struct Case {
    const std::filesystem::path* file;
    Size size;
  } rounds[][3] = {
      {{&kDisc, {300, 300, 100, 100}}, {&button, {480, 165, 320, 110}}, {&kDisc, {17, 9, 100, 50}}},
      {{&kDisc, {5, 5, 100, 100}}, {&button, {20, 20, 20, 20}}, {&kDisc, {64, 128, 50, 100}}},
      {{&button, {640, 220, 320, 110}}, {&kDisc, {1, 1, 100, 100}}, {&kDisc, {301, 299, 100, 100}}},
  };
  RasterWorker worker;
  for (const auto& round : rounds) {
    int jobs[3];
    for (int i = 0; i < 3; ++i) {
      jobs[i] = worker.Queue(*round[i].file, round[i].size.width, round[i].size.height, round[i].size.unitsWide,
                             round[i].size.unitsHigh);
      ASSERT_GE(jobs[i], 0);
    }
    worker.Drain();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(round[i].file->filename().string() + " " + std::to_string(round[i].size.width) + "x" +
                   std::to_string(round[i].size.height));
      ExpectDrawnInPlace(worker, jobs[i], *round[i].file, round[i].size);
      worker.Release(jobs[i]);
    }
  }
}

TEST(RasterWorkerTest, AJobNotBegunDrawsTheSizeItWasLastGivenAndABegunOneKeepsItsOwn) {
  RasterWorker worker;
  // Every job taken: a ninth waits for one to be released.
  std::vector<int> jobs;
  for (int i = 0; i < RasterWorker::kJobs; ++i) {
    jobs.push_back(worker.Queue(kDisc, 400 + i, 400 + i, 100, 100));
    ASSERT_GE(jobs.back(), 0);
  }
  EXPECT_EQ(worker.Queue(kDisc, 10, 10, 100, 100), -1);
  // The worker draws the oldest first, one at a time: the last queued has not begun at least until the
  // first is done, and a retarget answers whether it took.
  const int last = jobs.back();
  const bool retargeted = worker.Retarget(last, 32, 16, 100, 50);
  worker.Drain();
  if (retargeted)
    ExpectDrawnInPlace(worker, last, kDisc, {32, 16, 100, 50});
  else
    ExpectDrawnInPlace(worker, last, kDisc, {407, 407, 100, 100});
  EXPECT_FALSE(worker.Retarget(last, 8, 8, 100, 100)) << "a done job keeps its pixels";
  for (int job : jobs) worker.Release(job);
  EXPECT_GE(worker.Queue(kDisc, 10, 10, 100, 100), 0);
  worker.Drain();
}

TEST(RasterWorkerTest, AFailedJobKeepsItsReason) {
  RasterWorker worker;
  const std::filesystem::path missing = kShipped / "no-such-picture.svg";
  const int job = worker.Queue(missing, 10, 10, 10, 10);
  ASSERT_GE(job, 0);
  worker.Drain();
  ASSERT_EQ(worker.Poll(job), RasterWorker::Outcome::Failed);
  EXPECT_NE(worker.Error(job).find(missing.string()), std::string::npos) << worker.Error(job);
}

TEST(RasterWorkerTest, GoingWithJobsQueuedAndOneBeingDrawnIsClean) {
  for (int run = 0; run < 4; ++run) {
    RasterWorker worker;
    for (int i = 0; i < RasterWorker::kJobs; ++i) ASSERT_GE(worker.Queue(kDisc, 900 + i, 900, 100, 100), 0);
  }
  RasterWorker never;  // no job: no thread to stop
}

}  // namespace
}  // namespace tovak::engine::render
