#include "engine/async/small_blocks.h"

#include <gtest/gtest.h>

#include <thread>

namespace tovak::engine::detail {
namespace {

// A freed block comes back for the next request of its size class (and only of its class); blocks
// larger than the classes and blocks freed on another thread still work.
TEST(SmallBlocksTest, AFreedBlockIsHandedOutAgainForItsSizeClass) {
  void* first = AllocateSmallBlock(100);
  FreeSmallBlock(first, 100);
  void* again = AllocateSmallBlock(120);  // the same 128-byte class
  EXPECT_EQ(again, first);
  void* other = AllocateSmallBlock(40);  // another class
  EXPECT_NE(other, first);
  FreeSmallBlock(other, 40);
  FreeSmallBlock(again, 120);

  void* large = AllocateSmallBlock(64 * 1024);
  static_cast<char*>(large)[64 * 1024 - 1] = 1;
  FreeSmallBlock(large, 64 * 1024);

  void* crossing = AllocateSmallBlock(200);
  std::thread([crossing] { FreeSmallBlock(crossing, 200); }).join();
  FreeSmallBlock(nullptr, 8);
}

}  // namespace
}  // namespace tovak::engine::detail
