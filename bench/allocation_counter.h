#pragma once
// Counts heap allocations made through operator new, for benchmarks that must show a path allocates
// nothing. Include it from exactly one file of a benchmark program: it replaces the global operators.

#include <atomic>
#include <cstdlib>
#include <new>

namespace tovak::bench {
inline std::atomic<long> g_allocations{0};
inline long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace tovak::bench

void* operator new(std::size_t size) {
  tovak::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
