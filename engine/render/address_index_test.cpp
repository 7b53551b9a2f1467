// The address index answers as a plain search of the list does: the first place of every key listed, and
// none for a key not listed, over seeded lists of many lengths with repeated keys, rebuilt one after another.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <random>
#include <vector>

#include "engine/render/address_index.h"

namespace tovak::engine::render {
namespace {

struct Item {
  const int* key;
};

ptrdiff_t FirstPlace(const std::vector<Item>& list, const int* key) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].key == key) return static_cast<ptrdiff_t>(i);
  return -1;
}

TEST(AddressIndexTest, FindsTheFirstPlaceOfEveryKeyAsAPlainSearchDoes) {
  std::array<int, 600> objects{};  // keys a few bytes apart, as neighbouring objects are
  std::mt19937 random(20261229);
  AddressIndex index;
  std::vector<Item> list;
  for (int round = 0; round < 200; ++round) {
    const size_t length = random() % (round % 2 ? 300 : 20);
    const size_t spread = 1 + random() % objects.size();  // a small spread repeats keys
    list.clear();
    for (size_t i = 0; i < length; ++i) list.push_back({&objects[random() % spread]});
    index.Build(list, [](const Item& item) { return item.key; });
    for (const int& object : objects) ASSERT_EQ(index.Find(&object), FirstPlace(list, &object)) << "round " << round;
    ASSERT_EQ(index.Find(nullptr), -1);
  }
}

TEST(AddressIndexTest, FindsNothingBeforeItIsBuilt) {
  const int object = 0;
  EXPECT_EQ(AddressIndex().Find(&object), -1);
}

}  // namespace
}  // namespace tovak::engine::render
