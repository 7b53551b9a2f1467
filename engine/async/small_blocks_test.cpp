#include "engine/async/small_blocks.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define TOVAK_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVAK_TEST_LEAK_CHECK 1
#endif
#endif
#if defined(TOVAK_TEST_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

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

  void* frame = AllocateSmallBlock(1800);  // a coroutine frame past 1 KiB
  FreeSmallBlock(frame, 1800);
  EXPECT_EQ(AllocateSmallBlock(1810), frame);  // the same 1824-byte class
  FreeSmallBlock(frame, 1810);

  void* large = AllocateSmallBlock(64 * 1024);
  static_cast<char*>(large)[64 * 1024 - 1] = 1;
  FreeSmallBlock(large, 64 * 1024);

  void* crossing = AllocateSmallBlock(200);
  std::thread([crossing] { FreeSmallBlock(crossing, 200); }).join();
  FreeSmallBlock(nullptr, 8);
}

// Blocks waiting in a thread's lists are not lost: the leak checker, run while several wait in one list,
// finds them all (it skips poisoned memory, so the links between them must stay readable).
TEST(SmallBlocksTest, KeptBlocksAreNotReportedAsLeaks) {
#if defined(TOVAK_TEST_LEAK_CHECK)
  // Only the lists may know the blocks when the checker runs: no pointer to them is left on the stack.
  auto keepSome = [](std::size_t size) {
    void* volatile blocks[4];
    for (int i = 0; i < 4; ++i) blocks[i] = AllocateSmallBlock(size);
    for (int i = 0; i < 4; ++i) {
      FreeSmallBlock(blocks[i], size);
      blocks[i] = nullptr;
    }
  };
  std::thread([&] {
    keepSome(96);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  }).join();
  keepSome(160);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
  GTEST_SKIP() << "needs the address sanitizer's leak checker";
#endif
}

}  // namespace
}  // namespace tovak::engine::detail
