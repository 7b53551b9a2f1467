#include "engine/async/small_blocks.h"

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TOVAK_SMALL_BLOCKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVAK_SMALL_BLOCKS_ASAN 1
#endif
#endif
#if defined(TOVAK_SMALL_BLOCKS_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace tovak::engine::detail {
namespace {

// NOTE: with AddressSanitizer a kept block is poisoned until it is handed out again, so that a use of a
// freed frame or state is still caught while it waits in its list. Its first word, the link to the next
// kept block, stays readable: the leak checker skips poisoned words, and would take every block past a
// list's head for lost.
#if defined(TOVAK_SMALL_BLOCKS_ASAN)
void Poison(void* block, std::size_t size) {
  __asan_poison_memory_region(static_cast<char*>(block) + sizeof(void*), size - sizeof(void*));
}
void Unpoison(void* block, std::size_t size) { __asan_unpoison_memory_region(block, size); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

constexpr std::size_t kGranule = 32;  // block sizes are multiples of this
// Up to 4 KiB (a coroutine with a few strings and handles among its locals passes 1 KiB); larger ones go
// to the heap each time.
constexpr std::size_t kClasses = 128;
// Each class keeps at least this many blocks, and more of the small ones up to kKeptBytesPerClass.
// NOTE: a drop of a hundred chips has some 400 waits' frames and task states of one size alive at once,
// right at a 64 KiB bound; this one keeps a few drops' worth, so that the next drop finds every block
// the last one freed.
constexpr std::size_t kKeptBlocksPerClass = 64;
constexpr std::size_t kKeptBytesPerClass = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it can still be read while the thread's other objects are destroyed
// (a block freed then goes to the heap).
struct FreeLists {
  FreeBlock* heads[kClasses];
  std::uint32_t counts[kClasses];
  bool closed;
};
constinit thread_local FreeLists t_lists{};

// Gives the kept blocks back when the thread ends.
struct Drain {
  Drain() = default;
  Drain(const Drain&) = delete;
  Drain& operator=(const Drain&) = delete;
  ~Drain() {
    t_lists.closed = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (FreeBlock* b = t_lists.heads[c]; b;) {
        Unpoison(b, (c + 1) * kGranule);
        FreeBlock* next = b->next;
        ::operator delete(b);
        b = next;
      }
      t_lists.heads[c] = nullptr;
      t_lists.counts[c] = 0;
    }
  }
};

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

}  // namespace

void* AllocateSmallBlock(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  FreeLists& lists = t_lists;
  if (FreeBlock* b = lists.heads[c]) {
    Unpoison(b, (c + 1) * kGranule);
    lists.heads[c] = b->next;
    --lists.counts[c];
    return b;
  }
  return ::operator new((c + 1) * kGranule);
}

void FreeSmallBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(size);
  FreeLists& lists = t_lists;
  const std::size_t kept = c < kClasses ? lists.counts[c] + 1 : 0;
  if (c >= kClasses || lists.closed || (kept > kKeptBlocksPerClass && kept * (c + 1) * kGranule > kKeptBytesPerClass)) {
    ::operator delete(block);
    return;
  }
  static thread_local Drain drain;  // made before the thread keeps its first block
  auto* b = static_cast<FreeBlock*>(block);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  ++lists.counts[c];
  Poison(b, (c + 1) * kGranule);
}

}  // namespace tovak::engine::detail
