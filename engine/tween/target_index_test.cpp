// The tweens of a target found through the manager's index are exactly those a walk over every running
// tween finds, in the same order: over a seeded sequence of tweens started (alone or in sequences, with
// plain keys, objects or no target), given new targets, killed and completed by target, by handle and
// by their own end, of targets destroyed, and of states reused from the pools.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/target_index.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_test_util.h"
#include "engine/tween/tweens.h"

namespace tovak::engine {
namespace {

using detail::TweenCore;
using detail::TweenManager;
using testing::TweenWorld;

// What the walk over every running tween finds for `key`, in its order.
std::vector<const TweenCore*> Scanned(TweenManager& manager, const void* key) {
  std::vector<const TweenCore*> found;
  manager.ForEach([&](TweenCore& t) {
    if (t.MatchesTarget(key)) found.push_back(&t);
    return true;
  });
  return found;
}

// What the index gives for `key`, put in the order the tweens were handed over.
std::vector<const TweenCore*> Indexed(TweenManager& manager, const void* key) {
  std::vector<const TweenCore*> found;
  manager.ForEachOfTarget(key, [&](TweenCore& t) {
    if (t.MatchesTarget(key)) found.push_back(&t);
    return true;
  });
  std::sort(found.begin(), found.end(), [](const TweenCore* a, const TweenCore* b) { return a->AddSerial() < b->AddSerial(); });
  return found;
}

TEST(TweenTargetIndexTest, FindsWhatTheWalkFindsOverASeededSequence) {
  for (const unsigned seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    TweenWorld w;
    std::mt19937 random(seed);
    std::array<int, 4> plainKeys{};
    std::vector<GameObject*> objects;
    for (int i = 0; i < 4; ++i) objects.push_back(w.world.Create("Target" + std::to_string(i)));
    std::vector<const void*> keys;
    for (int& key : plainKeys) keys.push_back(&key);
    for (GameObject* object : objects) keys.push_back(object);
    std::vector<Tween> handles;
    int made = 0;
    TweenManager::Current();
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    auto targetOf = [&](Tween t) {
      const size_t k = pick(keys.size() + 1);
      if (k == keys.size()) return t;  // no target
      if (k >= plainKeys.size()) return t.SetTarget(static_cast<const Object*>(keys[k]));
      return t.SetTarget(keys[k]);
    };
    auto start = [&] {
      const std::string name = "t" + std::to_string(made++);
      return targetOf(w.ValueTo(1, static_cast<float>(1 + pick(4)) * testing::kFrame).SetId(name));
    };

    for (int op = 0; op < 600; ++op) {
      switch (pick(9)) {
        case 0:
        case 1:
          handles.push_back(start());
          break;
        case 2: {  // a sequence of two, itself with or without a target
          Sequence s = tween::NewSequence();
          s.Append(start()).Join(start());
          handles.push_back(targetOf(s));
          break;
        }
        case 3:  // a new target for a running tween
          if (!handles.empty()) targetOf(handles[pick(handles.size())]);
          break;
        case 4:
          if (!handles.empty()) handles[pick(handles.size())].Kill(pick(2) == 0);
          break;
        case 5:
        case 6: {  // kill or complete by target: the tweens the walk finds go, and only they
          const void* key = keys[pick(keys.size())];
          TweenManager* manager = TweenManager::Existing();
          ASSERT_NE(manager, nullptr);
          std::vector<std::shared_ptr<TweenCore>> found;
          size_t unfinished = 0;
          for (const TweenCore* t : Scanned(*manager, key)) {
            found.push_back(const_cast<TweenCore*>(t)->shared_from_this());
            unfinished += !t->IsComplete();
          }
          const size_t before = tween::ActiveCount();
          if (pick(3) == 0) {
            EXPECT_EQ(static_cast<size_t>(tween::Complete(key)), unfinished);
          } else {
            EXPECT_EQ(static_cast<size_t>(tween::Kill(key, pick(2) == 0)), found.size());
            for (const auto& t : found) EXPECT_FALSE(t->IsActive());
            EXPECT_EQ(tween::ActiveCount(), before - found.size());
          }
          break;
        }
        case 7:
          if (pick(6) == 0) {  // a target object goes, another takes its place
            const size_t i = pick(objects.size());
            Object::Destroy(objects[i]);
            w.world.Step();
            objects[i] = w.world.Create("Again");
            keys[plainKeys.size() + i] = objects[i];
          }
          break;
        default:
          w.world.Step();
          break;
      }
      TweenManager* manager = TweenManager::Existing();
      ASSERT_NE(manager, nullptr);
      for (const void* key : keys) ASSERT_EQ(Indexed(*manager, key), Scanned(*manager, key)) << "op " << op;
      if (handles.size() > 64) handles.erase(handles.begin(), handles.begin() + 32);
    }
  }
}

TEST(TweenTargetIndexTest, KillByTargetFiresInTheOrderTheTweensWereMade) {
  TweenWorld w;
  int key = 0;
  std::vector<std::string> kills;
  // Made in this order, the second one given the key last: the order made counts, not the order keyed.
  Tween a = w.ValueTo(1, 1).SetTarget(&key).OnKill([&] { kills.push_back("a"); });
  Tween b = w.ValueTo(1, 1).OnKill([&] { kills.push_back("b"); });
  Tween c = w.ValueTo(1, 1).SetTarget(&key).OnKill([&] { kills.push_back("c"); });
  w.world.Step();
  Tween d = w.ValueTo(1, 1).SetTarget(&key).OnKill([&] { kills.push_back("d"); });
  b.SetTarget(&key);
  EXPECT_EQ(tween::Kill(&key), 4);
  EXPECT_EQ(kills, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_FALSE(tween::IsTweening(&key));
}

TEST(TweenTargetIndexTest, KeysComeAndGoWithoutLosingTheOthers) {
  // Many keys in a small table: freeing a slot must keep every other key findable.
  detail::TweenTargetIndex index;
  TweenWorld w;
  std::vector<Tween> tweens;
  std::array<int, 300> keys{};
  std::mt19937 random(5);
  std::vector<bool> linked(keys.size(), false);
  std::vector<std::shared_ptr<TweenCore>> cores;
  for (size_t i = 0; i < keys.size(); ++i) {
    tweens.push_back(w.ValueTo(1, 1));
    cores.push_back(tweens.back().core());
  }
  for (int round = 0; round < 4000; ++round) {
    const size_t i = std::uniform_int_distribution<size_t>(0, keys.size() - 1)(random);
    if (linked[i]) index.Unlink(*cores[i], &keys[i]);
    else index.Link(*cores[i], &keys[i]);
    linked[i] = !linked[i];
    if (round % 97 == 0) {
      size_t count = 0;
      for (size_t k = 0; k < keys.size(); ++k) {
        ASSERT_EQ(index.First(&keys[k]), linked[k] ? cores[k].get() : nullptr) << k;
        count += linked[k];
      }
      ASSERT_EQ(index.KeyCount(), count);
    }
  }
  for (size_t k = 0; k < keys.size(); ++k)
    if (linked[k]) index.Unlink(*cores[k], &keys[k]);
  EXPECT_EQ(index.KeyCount(), 0u);
}

}  // namespace
}  // namespace tovak::engine
