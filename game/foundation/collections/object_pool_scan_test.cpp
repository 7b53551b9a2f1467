// A pool remembers which of its copies it has seen active, so a batch of takes does not pass them again.
// These runs check that remembering never changes which copy is handed out: a seeded sequence of takes,
// returns, outside activations, destroys and frames, some of them from inside the copies' own enable
// hooks, against the plain rule (the first live inactive copy in list order, else a new copy below the
// maximum, else the oldest when reusing, else none).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/collections/object_pool.h"

namespace tovak::game {
namespace {

using engine::testing::LogCapture;
using engine::testing::World;

class Copy : public engine::Behaviour {
 public:
  static inline std::function<void(Copy*)> whenEnabled;

 protected:
  void OnEnable() override {
    if (whenEnabled) whenEnabled(this);
  }
};

engine::Prefab<Copy> CopyPrefab() {
  return engine::Prefab<Copy>::Make("Copy", [](engine::GameObject* parent) {
    return engine::GameObject::Create("Copy", parent)->AddComponent<Copy>();
  });
}

bool Gone(const engine::Ref<Copy>& ref) {
  return !ref || ref->IsDestroyRequested() || ref->gameObject()->IsDestroyRequested();
}

struct ScanRun {
  bool reuse;
  uint32_t seed;
};
void PrintTo(const ScanRun& run, std::ostream* out) { *out << (run.reuse ? "reuse" : "no reuse") << ", seed " << run.seed; }

class ObjectPoolScanTest : public ::testing::TestWithParam<ScanRun> {
 protected:
  void TearDown() override { Copy::whenEnabled = nullptr; }

  World world;
  LogCapture log;
};

TEST_P(ObjectPoolScanTest, HandsOutWhatAPlainScanWouldOverASeededSequence) {
  const ScanRun run = GetParam();
  constexpr int kInitial = 6, kMax = 14;
  engine::GameObject* parent = world.Create("container");
  ObjectPool<Copy> pool(CopyPrefab(), parent->transform(), kInitial, kMax, run.reuse);
  // The pool's list as the plain rule keeps it.
  std::vector<engine::Ref<Copy>> list;
  for (int i = 0; i < parent->childCount(); ++i) list.emplace_back(parent->GetChild(i)->GetComponent<Copy>());
  ASSERT_EQ(list.size(), static_cast<size_t>(kInitial));

  std::mt19937 random(run.seed);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto pick = [&](bool active) -> Copy* {
    std::vector<Copy*> found;
    for (const auto& ref : list)
      if (!Gone(ref) && ref->gameObject()->activeSelf() == active) found.push_back(ref.get());
    return found.empty() ? nullptr : found[random() % found.size()];
  };
  // Some enables turn another copy (or the same one) off, or on, in the middle of a take.
  Copy::whenEnabled = [&](Copy*) {
    if (chance(10)) {
      if (Copy* other = pick(true)) other->gameObject()->SetActive(false);
    } else if (chance(5)) {
      if (Copy* other = pick(false)) other->gameObject()->SetActive(true);
    }
  };

  int takes = 0, reused = 0, made = 0;
  for (int step = 0; step < 4000; ++step) {
    const int roll = static_cast<int>(random() % 100);
    if (roll < 55) {
      Copy* expected = nullptr;
      bool expectNew = false;
      for (const auto& ref : list) {
        if (!Gone(ref) && !ref->gameObject()->activeSelf()) {
          expected = ref.get();
          break;
        }
      }
      if (!expected) {
        std::erase_if(list, Gone);
        if (list.size() < static_cast<size_t>(kMax)) {
          expectNew = true;
        } else if (run.reuse) {
          std::rotate(list.begin(), list.begin() + 1, list.end());
          expected = list.back().get();
          ++reused;
        }
      }
      Copy* got = pool.GetObject();
      ++takes;
      if (expectNew) {
        ASSERT_NE(got, nullptr) << "step " << step;
        ASSERT_TRUE(std::none_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == got; }))
            << "step " << step;
        list.emplace_back(got);
        ++made;
      } else {
        ASSERT_EQ(got, expected) << "step " << step;
      }
    } else if (roll < 80) {
      if (Copy* copy = pick(true)) copy->gameObject()->SetActive(false);
    } else if (roll < 88) {
      if (Copy* copy = pick(false)) copy->gameObject()->SetActive(true);
    } else if (roll < 91) {
      if (Copy* copy = chance(50) ? pick(true) : pick(false)) engine::Object::Destroy(copy->gameObject());
    } else {
      world.Step();
    }
  }
  // The sequence reached every path of a take.
  EXPECT_GT(takes, 1000);
  EXPECT_GT(made, 0);
  if (run.reuse) {
    EXPECT_GT(reused, 0);
  }

  std::vector<Copy*> active;
  for (const auto& ref : list)
    if (!Gone(ref) && ref->gameObject()->activeSelf()) active.push_back(ref.get());
  EXPECT_EQ(pool.GetActiveObjects(), active);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectPoolScanTest,
                         ::testing::Values(ScanRun{false, 1}, ScanRun{false, 77}, ScanRun{true, 5}, ScanRun{true, 2024}));

}  // namespace
}  // namespace tovak::game
