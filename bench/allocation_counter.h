#pragma once
// Counts heap allocations made through operator new, for benchmarks that must show a path allocates
// nothing. Include it from exactly one file of a benchmark program: it replaces the global operators.
//
// NOTE: the operators are kept out of line. Inlined into a caller, a delete would show the compiler a
// free() of memory that came from operator new, which it reports (-Wmismatched-new-delete).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace tovak::bench {
inline std::atomic<long> g_allocations{0};
inline long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

[[gnu::noinline]] inline void* CountedAllocate(std::size_t size, std::size_t alignment) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
[[gnu::noinline]] inline void Release(void* p) noexcept { std::free(p); }
}  // namespace tovak::bench

[[gnu::noinline]] void* operator new(std::size_t size) { return tovak::bench::CountedAllocate(size, 0); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return tovak::bench::CountedAllocate(size, 0); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
  return tovak::bench::CountedAllocate(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) {
  return tovak::bench::CountedAllocate(size, static_cast<std::size_t>(alignment));
}
// NOTE: the nothrow forms are replaced too: the standard library takes its temporary buffers through
// them (std::stable_sort), and the sanitizers' own versions would not match the free() below.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tovak::bench::CountedAllocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return tovak::bench::CountedAllocate(size, static_cast<std::size_t>(alignment));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete(void* p) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { tovak::bench::Release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { tovak::bench::Release(p); }
