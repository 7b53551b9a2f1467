/*
 * Exercises the object pool through component templates that count their lifecycle hooks, all made
 * under one container object. Each test builds a pool with chosen initial and maximum sizes, takes
 * and returns copies, and then checks which copy came back, how many children the container has
 * and what was logged. Returning a copy means deactivating its game object, as the pool has no
 * call for it. Tests that count children after a destroy run world.Step() first, because a
 * destroyed object is only marked until the frame ends.
 */
#include "game/foundation/collections/object_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::World;
using ::testing::ElementsAre;

class Chip : public engine::Behaviour {
 public:
  // Building a prepared copy enables it and then disables it, so an untouched one reads awakened
  // 1, enabled 1, disabled 1. The tests compare against these starting counts, not against zero.
  int awakened = 0, enabled = 0, disabled = 0;
  int setupMark = 0;  // state a caller gave it; a reused copy keeps it

 protected:
  void Awake() override { ++awakened; }
  void OnEnable() override { ++enabled; }
  void OnDisable() override { ++disabled; }
};
class GoldChip : public Chip {};
// Shares only the Behaviour base with Chip, so no template here can build one; it serves as the
// query that must find nothing.
class Unrelated : public engine::Behaviour {};

engine::Prefab<Chip> ChipPrefab() {
  return engine::Prefab<Chip>::Make("Chip", [](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("Chip", parent);
    object->transform()->SetLocalPosition({5, 5, 0});  // the pool puts copies at the parent's origin
    return object->AddComponent<Chip>();
  });
}
engine::Prefab<GoldChip> GoldPrefab() {
  return engine::Prefab<GoldChip>::Make("GoldChip", [](engine::GameObject* parent) {
    return engine::GameObject::Create("GoldChip", parent)->AddComponent<GoldChip>();
  });
}

class ObjectPoolTest : public ::testing::Test {
 protected:
  World world;
  LogCapture log;
  // Initialised from world, so it has to stay declared after it: members are set up in declaration
  // order.
  engine::GameObject* parent = world.Create("container");
};

TEST_F(ObjectPoolTest, GrowsToTheLimitThenWarnsAndHandsBackAReturnedCopy) {
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 2, 3, false);
  ASSERT_EQ(parent->childCount(), 2);
  std::vector<Chip*> prepared;
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* child = parent->GetChild(i);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(child->transform()->localPosition(), engine::Vector3::zero());
    prepared.push_back(child->GetComponent<Chip>());
    EXPECT_EQ(prepared.back()->awakened, 1);
    EXPECT_EQ(prepared.back()->disabled, 1);
  }
  EXPECT_TRUE(pool.GetActiveObjects().empty());

  // Takes follow list order, so the two prepared copies come back first, in the order they were
  // made.
  Chip* first = pool.GetObject();
  Chip* second = pool.GetObject();
  EXPECT_EQ(first, prepared[0]);
  EXPECT_EQ(second, prepared[1]);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  // Once while the pool was built and once by this take.
  EXPECT_EQ(first->enabled, 2);
  // Both prepared copies are active and the list holds 2 of at most 3, so this take makes a new
  // one. The next finds 3 of 3 with reuse off, which gives the warning and a nullptr.
  Chip* third = pool.GetObject();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->gameObject()->parent(), parent);
  EXPECT_EQ(parent->childCount(), 3);
  EXPECT_EQ(pool.GetObject(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "There are no available objects of type Chip!"));

  // Deactivating moves the deactivation serial, so the next scan starts again at index 0 and finds
  // this copy at index 1. It keeps its place in the list, hence the order first, second, third
  // below.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(pool.GetObject(), second);
  EXPECT_THAT(pool.GetActiveObjects(), ElementsAre(first, second, third));
}

TEST_F(ObjectPoolTest, FullPoolWithReuseHandsOutTheOldestAsIs) {
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 0, 3, true);
  const std::vector<Chip*> chips = pool.GetObjects(3);
  chips[0]->setupMark = 42;
  // The list is full and all active, so it rotates from 0, 1, 2 to 1, 2, 0 and the copy now at the
  // end is handed out. The next take rotates again and gives chips[1].
  Chip* reused = pool.GetObject();
  EXPECT_EQ(reused, chips[0]);
  EXPECT_EQ(reused->setupMark, 42);
  EXPECT_EQ(reused->enabled, 1);  // still active: not enabled again
  EXPECT_THAT(pool.GetActiveObjects(), ElementsAre(chips[1], chips[2], chips[0]));
  EXPECT_EQ(parent->childCount(), 3);
  EXPECT_EQ(pool.GetObject(), chips[1]);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(ObjectPoolTest, ConcreteMatchesTheExactTemplateTypeOnly) {
  ObjectPool<Chip> goldOnly(PoolItem<Chip>(GoldPrefab(), parent->transform(), 0, 5), false);
  // The query type defaults to Chip while the template's type is GoldChip, so the exact match
  // fails; without concrete the same template fits, because a GoldChip is a Chip.
  EXPECT_EQ(goldOnly.GetObject(true), nullptr);
  Chip* derived = goldOnly.GetObject(false);
  ASSERT_NE(derived, nullptr);
  EXPECT_NE(dynamic_cast<GoldChip*>(derived), nullptr);
  EXPECT_NE(goldOnly.GetObject<GoldChip>(true), nullptr);
  EXPECT_EQ(goldOnly.GetObject<Unrelated>(), nullptr);
  EXPECT_TRUE(log.Lines().empty());  // no template for a type is silent

  ObjectPool<Chip> both({PoolItem<Chip>(GoldPrefab(), parent->transform(), 0, 5),
                         PoolItem<Chip>(ChipPrefab(), parent->transform(), 0, 5)},
                        false);
  // The gold template comes first in the list, yet the exact type search passes over it and picks
  // the plain one at index 1.
  Chip* plain = both.GetObject(true);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<GoldChip*>(plain), nullptr);
  EXPECT_NE(both.GetObject<GoldChip>(), nullptr);
  EXPECT_EQ(both.PoolItems()[0].ItemType(), typeid(GoldChip));
}

TEST_F(ObjectPoolTest, ResetPoolTouchesOnlyActiveCopiesAndLeavesAllInactive) {
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 3, 5, false);
  Chip* a = pool.GetObject();
  Chip* b = pool.GetObject();
  std::vector<Chip*> reset;
  pool.ResetPool([&](Chip* chip) { reset.push_back(chip); });
  EXPECT_THAT(reset, ElementsAre(a, b));
  for (int i = 0; i < parent->childCount(); ++i) EXPECT_FALSE(parent->GetChild(i)->activeSelf());
  // Its single disable dates from the building of the pool; a second would mean that ResetPool had
  // switched off a copy that was already inactive.
  EXPECT_EQ(parent->GetChild(2)->GetComponent<Chip>()->disabled, 1);  // the untouched one
  pool.GetObject();
  // Without a callback the active copy is still deactivated.
  pool.ResetPool();
  EXPECT_TRUE(pool.GetActiveObjects().empty());
}

TEST_F(ObjectPoolTest, InitialSizeAboveTheMaximumIsMadeButNeverGrown) {
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 5, 2, false);
  EXPECT_EQ(parent->childCount(), 5);
  // The first five takes use up the prepared copies. The sixth finds 5 in the list against a
  // maximum of 2, so nothing is made and the last place holds a nullptr.
  const std::vector<Chip*> all = pool.GetObjects(6);
  EXPECT_EQ(std::count(all.begin(), all.end(), nullptr), 1);
  EXPECT_EQ(all.back(), nullptr);
  EXPECT_EQ(parent->childCount(), 5);
}

TEST_F(ObjectPoolTest, ShrinkRemoveAllAndDispose) {
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 1, 4, false);
  // One prepared copy and two grown ones, all active. Shrink keeps only the first InitialSize of
  // them, here 1, and destroys the other two although they are in use.
  pool.GetObjects(3);
  pool.Shrink();
  world.Step();
  EXPECT_EQ(parent->childCount(), 1);
  EXPECT_EQ(pool.GetActiveObjects().size(), 1u);

  pool.RemoveAll();
  world.Step();
  EXPECT_EQ(parent->childCount(), 0);
  ASSERT_NE(pool.GetObject(), nullptr);  // grows again from nothing

  pool.Dispose();
  world.Step();
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_THROW(pool.GetObject(), ObjectDisposed);
  EXPECT_TRUE(pool.GetActiveObjects().empty());
  // A second Dispose returns at once.
  EXPECT_NO_THROW(pool.Dispose());

  {
    ObjectPool<Chip> dropped(ChipPrefab(), parent->transform(), 2, 2, false);
  }
  // The container was empty before this block, so the two children counted next can only come from
  // the dropped pool.
  world.Step();
  EXPECT_EQ(parent->childCount(), 2);  // a pool dropped without Dispose leaves its copies
}

TEST_F(ObjectPoolTest, ACopyDestroyedElsewhereIsReplaced) {
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 0, 1, false);
  Chip* chip = pool.GetObject();
  // The pool is not told about this; the next take notices the destroy request, drops the entry
  // and so has room for one copy again under a maximum of 1.
  engine::Object::Destroy(chip->gameObject());
  Chip* replacement = pool.GetObject();  // the doomed copy no longer counts, even before the frame ends
  ASSERT_NE(replacement, nullptr);
  EXPECT_NE(replacement, chip);
  world.Step();
  EXPECT_THAT(pool.GetActiveObjects(), ElementsAre(replacement));
}

TEST_F(ObjectPoolTest, AnInactiveCopyDestroyedElsewhereIsPassedOver) {
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 3, 3, false);
  Chip* doomed = parent->GetChild(0)->GetComponent<Chip>();
  Chip* next = parent->GetChild(1)->GetComponent<Chip>();
  engine::Object::Destroy(doomed->gameObject());
  // Index 0 is marked for destruction, so the scan goes on to index 1. The dead entry stays in the
  // list until a take finds no inactive copy.
  EXPECT_EQ(pool.GetObject(), next);
  // Passes the doomed entry and the active one, and takes index 2. The take after it finds nothing
  // inactive, erases the dead entry and grows from 2 back to 3.
  Chip* last = pool.GetObject();
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last, doomed);
  // The doomed copy's place is free again: the pool grows back to its maximum.
  Chip* grown = pool.GetObject();
  ASSERT_NE(grown, nullptr);
  EXPECT_NE(grown, doomed);
  world.Step();
  EXPECT_THAT(pool.GetActiveObjects(), ElementsAre(next, last, grown));
}

TEST_F(ObjectPoolTest, CopiesSitAtTheParentsOriginAndATemplateIsRequired) {
  parent->transform()->SetLocalPosition({10, -3, 0});
  ObjectPool<Chip> pool(ChipPrefab(), parent->transform(), 0, 1, false);
  Chip* chip = pool.GetObject();
  // The builder places the chip at (5, 5, 0) but the pool resets the local position, so the world
  // position equals the parent's; otherwise it would be (15, 2, 0).
  EXPECT_EQ(chip->transform()->position(), engine::Vector3(10, -3, 0));
  // Templates are checked before copies are made, so the throw leaves no child behind.
  EXPECT_THROW(ObjectPool<Chip>(engine::Prefab<Chip>(), parent->transform(), 1, 1, false), std::invalid_argument);
  ObjectPool<Chip> empty;
  EXPECT_EQ(empty.GetObject(), nullptr);
}

}  // namespace
}  // namespace tovak::game
