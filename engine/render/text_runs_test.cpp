// The text runs' cache: runs idle for a while are dropped once many are held, a new run takes the first
// free slot, and with every slot held the run used longest ago gives its slot up.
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

TEST(TextRunsTest, IdleRunsGoAndNewRunsTakeTheFirstFreeSlot) {
  SoftwareTarget target(64, 64);
  ASSERT_TRUE(target.renderer()) << SDL_GetError();
  TextRuns runs(target.renderer());
  if (!runs.IsAvailable()) GTEST_SKIP() << "no font";
  std::vector<Held> held;
  for (int i = 0; i < 300; ++i) {
    const TextRun* run = runs.Get("run " + std::to_string(i), 12);
    ASSERT_NE(run, nullptr);
    held.push_back({run, run->made});
  }
  // Every tenth run is drawn in each frame; the others fall idle and go.
  for (int frame = 0; frame < 130; ++frame) {
    for (size_t i = 0; i < held.size(); i += 10) ASSERT_EQ(runs.Again(*held[i].run, held[i].made), held[i].run);
    runs.EndFrame();
  }
  for (size_t i = 0; i < held.size(); ++i)
    EXPECT_EQ(runs.Again(*held[i].run, held[i].made) != nullptr, i % 10 == 0) << "run " << i;
  // The first free slots, in order: those of runs 1 to 9, then 11.
  const std::vector<size_t> reused{1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
  for (size_t k = 0; k < reused.size(); ++k) {
    const TextRun* run = runs.Get("new " + std::to_string(k), 12);
    EXPECT_EQ(run, held[reused[k]].run) << "new run " << k;
    EXPECT_NE(run->made, held[reused[k]].made);
  }
  // The same text at the same size is the same run; at another size another.
  EXPECT_EQ(runs.Get("new 0", 12), held[1].run);
  EXPECT_NE(runs.Get("new 0", 13), held[1].run);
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
