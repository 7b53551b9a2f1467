// The text runs' cache: once many are held, the runs idle for a while go, those used longest ago first; a
// new run takes the first free slot, and with every slot held the run used longest ago gives its slot up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/render/listed_frames_test_util.h"
#include "engine/render/text_runs.h"

namespace tovak::engine::render {
namespace {

using testing::SoftwareTarget;

struct Held {
  const TextRun* run;
  uint64_t made;
};

TEST(TextRunsTest, OnceManyAreHeldTheIdleRunsUsedLongestAgoGoAndNewRunsTakeTheFirstFreeSlot) {
  SoftwareTarget target(64, 64);
  ASSERT_TRUE(target.renderer()) << SDL_GetError();
  TextRuns runs(target.renderer());
  if (!runs.IsAvailable()) GTEST_SKIP() << "no font";
  // 600 runs, the older half made five frames before the newer half.
  std::vector<Held> held;
  for (int i = 0; i < 600; ++i) {
    if (i == 300)
      for (int frame = 0; frame < 5; ++frame) runs.EndFrame();
    const TextRun* run = runs.Get("run " + std::to_string(i), 12);
    ASSERT_NE(run, nullptr);
    held.push_back({run, run->made});
  }
  // Every tenth run is drawn in each frame; the others fall idle. Once they have been idle long enough,
  // the older idle ones go until 448 runs are left; the newer idle ones, unused for less long, stay.
  for (int frame = 0; frame < 130; ++frame) {
    for (size_t i = 0; i < held.size(); i += 10) ASSERT_EQ(runs.Again(*held[i].run, held[i].made), held[i].run);
    runs.EndFrame();
  }
  size_t left = 0;
  const TextRun* firstFree = nullptr;
  for (size_t i = 0; i < held.size(); ++i) {
    const bool stands = runs.Again(*held[i].run, held[i].made) != nullptr;
    left += stands ? 1 : 0;
    if (i % 10 == 0 || i >= 300) {
      EXPECT_TRUE(stands) << "run " << i;
    }
    if (!stands && (!firstFree || held[i].run < firstFree)) firstFree = held[i].run;
  }
  EXPECT_EQ(left, 448u);
  // A new run takes the first free slot; the same text at the same size is the same run, at another
  // size another.
  const TextRun* fresh = runs.Get("new", 12);
  EXPECT_EQ(fresh, firstFree);
  EXPECT_EQ(runs.Get("new", 12), fresh);
  EXPECT_NE(runs.Get("new", 13), fresh);
}

TEST(TextRunsTest, WithEverySlotHeldTheRunUsedLongestAgoGivesItsSlotUp) {
  SoftwareTarget target(64, 64);
  ASSERT_TRUE(target.renderer()) << SDL_GetError();
  TextRuns runs(target.renderer());
  if (!runs.IsAvailable()) GTEST_SKIP() << "no font";
  // Every slot held: one run made three frames before all the others.
  std::vector<Held> held;
  const TextRun* first = runs.Get("first", 10);
  ASSERT_NE(first, nullptr);
  for (int frame = 0; frame < 3; ++frame) runs.EndFrame();
  for (int i = 0; i < 1023; ++i) {
    const TextRun* run = runs.Get("run " + std::to_string(i), 10);
    ASSERT_NE(run, nullptr) << "run " << i;
    held.push_back({run, run->made});
  }
  const uint64_t firstMade = first->made;
  // The new run takes the slot of the run used longest ago; the others stand.
  const TextRun* fresh = runs.Get("one more", 10);
  EXPECT_EQ(fresh, first);
  EXPECT_EQ(runs.Again(*first, firstMade), nullptr);
  for (size_t i = 0; i < held.size(); ++i) ASSERT_EQ(runs.Again(*held[i].run, held[i].made), held[i].run) << "run " << i;
}

}  // namespace
}  // namespace tovak::engine::render
