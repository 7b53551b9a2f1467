#pragma once
// Counts heap allocations made through operator new, for benchmarks that must show a path allocates
// nothing. Include it from exactly one file of a benchmark program: it replaces the global operators.
//
// NOTE: the operators are kept out of line. Inlined into a caller, a delete would show the compiler a
// free() of memory that came from operator new, which it reports (-Wmismatched-new-delete).

//
// With TOVAK_TRACE_ALLOCATIONS set in the environment, the allocations made inside a TracedSpan (the
// timed part of a bench) are grouped by call stack, and the most frequent stacks are printed to stderr
// when the program ends (raw addresses with their symbols; pipe through c++filt).

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tovak::bench {
inline std::atomic<long> g_allocations{0};
inline long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

// ---- optional tracing of where allocations come from ----
namespace trace {
constexpr int kDepth = 14;
constexpr size_t kStacks = 512;
struct Stack {
  std::array<std::uintptr_t, kDepth> frames{};  // return addresses
  int depth = 0;
  long count = 0;
};
inline std::array<Stack, kStacks> g_stacks{};
inline std::atomic<int> g_open_spans{0};
inline thread_local bool t_inside = false;
inline std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

inline bool Enabled() {
  static const bool enabled = [] {
    if (!std::getenv("TOVAK_TRACE_ALLOCATIONS")) return false;
    void* warm[1];
    backtrace(warm, 1);  // the unwinder's own first-use allocations happen here, untraced
    std::atexit([] {
      std::array<Stack*, kStacks> order{};
      size_t used = 0;
      for (Stack& s : g_stacks)
        if (s.count > 0) order[used++] = &s;
      std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used),
                [](const Stack* a, const Stack* b) { return a->count > b->count; });
      for (size_t i = 0; i < std::min<size_t>(used, 300); ++i) {
        std::fprintf(stderr, "---- %ld allocations from:\n", order[i]->count);
        void* raw[kDepth];
        for (int f = 0; f < order[i]->depth; ++f) raw[f] = reinterpret_cast<void*>(order[i]->frames[static_cast<size_t>(f)]);
        backtrace_symbols_fd(raw + 3, order[i]->depth - 3, STDERR_FILENO);
      }
    });
    return true;
  }();
  return enabled;
}

inline void Record() {
  if (g_open_spans.load(std::memory_order_relaxed) == 0 || t_inside) return;
  t_inside = true;
  // Thread-owned buffers, not locals: the addresses kept are the stack's return addresses.
  static thread_local std::array<void*, kDepth> raw{};
  static thread_local std::array<std::uintptr_t, kDepth> frames{};
  frames.fill(0);
  {
    const int taken = backtrace(raw.data(), kDepth);
    for (int i = 0; i < taken; ++i) frames[static_cast<size_t>(i)] = reinterpret_cast<std::uintptr_t>(raw[static_cast<size_t>(i)]);
  }
  const int depth = static_cast<int>(std::count_if(frames.begin(), frames.end(), [](std::uintptr_t f) { return f != 0; }));
  size_t h = 0;
  for (std::uintptr_t f : frames) h = h * 1000003u ^ f;
  while (g_lock.test_and_set(std::memory_order_acquire)) {
  }
  for (size_t n = 0; n < kStacks; ++n) {
    Stack& s = g_stacks[(h + n) % kStacks];
    if (s.count == 0) {
      std::copy(frames.begin(), frames.end(), s.frames.begin());
      s.depth = depth;
      s.count = 1;
      break;
    }
    if (s.frames == frames) {
      ++s.count;
      break;
    }
  }
  g_lock.clear(std::memory_order_release);
  t_inside = false;
}
}  // namespace trace

// While one is alive (and tracing is enabled), allocations are traced.
struct TracedSpan {
  TracedSpan() : on(trace::Enabled()) {
    if (on) trace::g_open_spans.fetch_add(1);
  }
  ~TracedSpan() {
    if (on) trace::g_open_spans.fetch_sub(1);
  }
  TracedSpan(const TracedSpan&) = delete;
  TracedSpan& operator=(const TracedSpan&) = delete;
  bool on;
};

[[gnu::noinline]] inline void* CountedAllocate(std::size_t size, std::size_t alignment) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  trace::Record();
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
