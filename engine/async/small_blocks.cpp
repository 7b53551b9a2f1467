#include "engine/async/small_blocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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
// Each class keeps at least this many blocks, and more of the small ones up to kKeptBytesPerClass; what a
// thread frees beyond that goes to the spare lists for any thread.
// NOTE: a drop of a hundred chips has some 400 waits' frames and task states of one size alive at once,
// right at a 64 KiB bound; this one keeps a few drops' worth, so that the next drop finds every block
// the last one freed.
constexpr std::size_t kKeptBlocksPerClass = 64;
constexpr std::size_t kKeptBytesPerClass = 256 * 1024;
// A class that runs out takes a batch of blocks in one allocation: half as many as the thread made of it
// so far (at least kMinBatchBlocks, at most kMaxBatchBytes), so that a new peak a little above the last
// one finds its blocks already made, and a rising one allocates a few times rather than once per block.
constexpr std::size_t kMinBatchBlocks = 8;
constexpr std::size_t kMaxBatchBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it can still be read while the thread's other objects are destroyed
// (a block freed then goes to the spare lists).
struct FreeLists {
  FreeBlock* heads[kClasses];
  std::uint32_t counts[kClasses];
  std::uint32_t made[kClasses];
  bool closed;
  bool drainArmed;  // the thread's Drain is made
};
constinit thread_local FreeLists t_lists{};

// The blocks no thread keeps (freed past a thread's bound, or kept by a thread that ended), and every
// batch ever made. NOTE: a block is carved from a batch and never goes back to the heap on its own; the
// batches live as long as the process, and the list of them keeps them reachable for the leak checker.
struct Spares {
  std::mutex mutex;
  FreeBlock* heads[kClasses] = {};
  std::atomic<std::uint32_t> counts[kClasses] = {};
  std::vector<void*> batches;
};
Spares& SpareLists() {
  static Spares* const spares = new Spares;  // never destroyed: threads may end after static destruction
  return *spares;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
std::size_t BlockBytes(std::size_t c) { return (c + 1) * kGranule; }

void Keep(FreeLists& lists, std::size_t c, void* block) {
  auto* b = static_cast<FreeBlock*>(block);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  ++lists.counts[c];
  Poison(b, BlockBytes(c));
}

void GiveToSpares(std::size_t c, void* block) {
  Spares& spares = SpareLists();
  std::lock_guard lock(spares.mutex);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = spares.heads[c];
  spares.heads[c] = b;
  spares.counts[c].fetch_add(1, std::memory_order_relaxed);
  Poison(b, BlockBytes(c));
}

// Gives the kept blocks to the spare lists when the thread ends.
struct Drain {
  Drain() = default;
  Drain(const Drain&) = delete;
  Drain& operator=(const Drain&) = delete;
  ~Drain() {
    t_lists.closed = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (FreeBlock* b = t_lists.heads[c]; b;) {
        FreeBlock* next = b->next;
        GiveToSpares(c, b);
        b = next;
      }
      t_lists.heads[c] = nullptr;
      t_lists.counts[c] = 0;
    }
  }
};

// Made before the thread keeps its first block, so that its lists are drained when it ends. NOTE: a flag
// in the lists answers every later call, as a guarded thread-local costs a lookup each time.
void KeepDrain(FreeLists& lists) {
  if (lists.drainArmed) return;
  static thread_local Drain drain;
  lists.drainArmed = true;
}

// The class ran out: spare blocks first, else a new batch. Keeps all but the one it returns.
[[gnu::noinline]] void* Refill(FreeLists& lists, std::size_t c) {
  const std::size_t bytes = BlockBytes(c);
  if (lists.closed) return ::operator new(bytes);  // the thread is ending: one block, kept by nobody after
  KeepDrain(lists);
  Spares& spares = SpareLists();
  const std::size_t wanted = std::clamp<std::size_t>(lists.made[c] / 2, kMinBatchBlocks, std::max<std::size_t>(1, kMaxBatchBytes / bytes));
  if (spares.counts[c].load(std::memory_order_relaxed) > 0) {
    // The links stay readable in poisoned blocks: they move between the lists as they are.
    std::lock_guard lock(spares.mutex);
    for (std::size_t taken = 0; taken < wanted && spares.heads[c]; ++taken) {
      FreeBlock* b = spares.heads[c];
      spares.heads[c] = b->next;
      spares.counts[c].fetch_sub(1, std::memory_order_relaxed);
      b->next = lists.heads[c];
      lists.heads[c] = b;
      ++lists.counts[c];
    }
  }
  if (FreeBlock* b = lists.heads[c]) {
    Unpoison(b, bytes);
    lists.heads[c] = b->next;
    --lists.counts[c];
    return b;
  }
  char* batch = static_cast<char*>(::operator new(wanted * bytes));
  {
    std::lock_guard lock(spares.mutex);
    spares.batches.push_back(batch);
  }
  lists.made[c] += static_cast<std::uint32_t>(wanted);
  for (std::size_t i = wanted; i-- > 1;) Keep(lists, c, batch + i * bytes);
  return batch;
}

}  // namespace

void* AllocateSmallBlock(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  FreeLists& lists = t_lists;
  if (FreeBlock* b = lists.heads[c]) {
    Unpoison(b, BlockBytes(c));
    lists.heads[c] = b->next;
    --lists.counts[c];
    return b;
  }
  return Refill(lists, c);
}

void FreeSmallBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(block);
    return;
  }
  FreeLists& lists = t_lists;
  const std::size_t kept = lists.counts[c] + 1;
  if (lists.closed || (kept > kKeptBlocksPerClass && kept * BlockBytes(c) > kKeptBytesPerClass)) {
    GiveToSpares(c, block);
    return;
  }
  KeepDrain(lists);
  Keep(lists, c, block);
}

}  // namespace tovak::engine::detail
