// The object-to-record table against a plain map over a seeded run of joins and leaves, with keys packed
// so closely that their probe runs overlap and wrap around the table's end, and across its growth.

#include "engine/physics/object_record_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace tovak::engine::detail {
namespace {

// Stand-in keys: the table never reads through them.
const GameObject* ObjectAt(uintptr_t n) { return reinterpret_cast<const GameObject*>(0x10000 + n * 16); }
BodyRecord* RecordAt(uintptr_t n) { return reinterpret_cast<BodyRecord*>(0x900000 + n * 8); }

TEST(ObjectRecordIndexTest, FindsWhatAPlainMapFindsThroughJoinsAndLeaves) {
  ObjectRecordIndex index;
  std::map<uintptr_t, uintptr_t> expected;
  std::mt19937 random(7);
  constexpr uintptr_t kKeys = 300;  // more than one growth, and dense enough to collide
  for (int op = 0; op < 20000; ++op) {
    const uintptr_t key = random() % kKeys;
    const bool present = expected.count(key) != 0;
    if (!present && random() % 3 != 0) {
      const uintptr_t value = random() % 1000;
      index.Insert(ObjectAt(key), RecordAt(value));
      expected[key] = value;
    } else {
      index.Erase(ObjectAt(key));  // also for keys not in the table
      expected.erase(key);
    }
    if (op % 97 == 0 || op > 19900) {
      ASSERT_EQ(index.size(), expected.size()) << "after operation " << op;
      for (uintptr_t k = 0; k < kKeys; ++k) {
        const auto it = expected.find(k);
        ASSERT_EQ(index.Find(ObjectAt(k)), it == expected.end() ? nullptr : RecordAt(it->second))
            << "key " << k << " after operation " << op;
      }
    }
  }
  index.Clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.Find(ObjectAt(1)), nullptr);
  EXPECT_EQ(index.Find(nullptr), nullptr);
}

}  // namespace
}  // namespace tovak::engine::detail
