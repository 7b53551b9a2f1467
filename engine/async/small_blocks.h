#pragma once
// Small blocks for the async machinery: coroutine frames, task and cancellation states and their short
// lists. A freed block is kept for the next one of its size, so a steady stream of tasks (a coroutine per
// dropped chip) allocates nothing once warm. Any thread: each thread keeps the blocks freed on it (a block
// made on one thread and freed on another joins the second's), up to a bound per size; past it, and when
// a thread ends, they go to spare lists any thread takes from. A size that runs out takes a batch of
// blocks in one allocation, growing with what it used so far, so that a peak a little above the last one
// allocates nothing. Blocks never go back to the heap: what is kept is what the busiest moment needed.
// NOTE: a kept block is poisoned for AddressSanitizer until it is handed out again.

#include <cstddef>
#include <new>

namespace tovak::engine::detail {

void* AllocateSmallBlock(std::size_t size);
void FreeSmallBlock(void* block, std::size_t size) noexcept;

// A standard allocator over the small blocks (for allocate_shared and the task states' lists).
template <class T>
struct SmallBlockAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "small blocks have the default alignment");
  using value_type = T;

  SmallBlockAllocator() = default;
  template <class U>
  SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are

  T* allocate(std::size_t n) { return static_cast<T*>(AllocateSmallBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeSmallBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SmallBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace tovak::engine::detail
