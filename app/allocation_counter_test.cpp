// The counting replacements of the global operator new and delete for the app's test executable, and the
// check that they count. Every form is replaced, the sized and aligned ones included, so each allocation
// is released by its own kind of release.

#include "app/allocation_counter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace {

thread_local int64_t t_allocations = 0;

void* Allocate(std::size_t size) {
  ++t_allocations;
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++t_allocations;
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;  // aligned_alloc wants a multiple
  return std::aligned_alloc(align, rounded ? rounded : align);
}

void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace tovak::app::testing {
int64_t AllocationsOnThisThread() { return t_allocations; }
}  // namespace tovak::app::testing

// NOTE: defined here, out of line, so no caller sees malloc and free behind them.
void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return OrThrow(AllocateAligned(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return OrThrow(AllocateAligned(size, alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace tovak::app::testing {
namespace {

struct alignas(64) Wide {
  char bytes[64];
};

// NOTE: an optimised build may remove a new-expression whose result nothing reads (with its delete), so
// the pointer is handed to an empty asm that could read it; a direct call of an operator new is never
// removed.
template <class T>
void Escape(T* pointer) {
  asm volatile("" : : "r"(pointer) : "memory");
}

// The zero-allocation tests prove nothing unless the replacements are the ones in use.
TEST(AllocationCounterTest, CountsEveryFormOnThisThreadOnly) {
  EXPECT_EQ(AllocationsDuring([] {
              int* one = new int(1);
              Escape(one);
              delete one;
            }),
            1);
  EXPECT_EQ(AllocationsDuring([] {
              int* three = new int[3]{};
              Escape(three);
              delete[] three;
            }),
            1);
  EXPECT_EQ(AllocationsDuring([] {
              Wide* wide = new Wide();
              Escape(wide);
              delete wide;
            }),
            1);
  EXPECT_EQ(AllocationsDuring([] {
              int* two = new (std::nothrow) int(2);
              Escape(two);
              delete two;
            }),
            1);
  EXPECT_EQ(AllocationsDuring([] { ::operator delete(::operator new(8)); }), 1);
  EXPECT_EQ(AllocationsDuring([] { ::operator delete[](::operator new[](8)); }), 1);
  EXPECT_EQ(AllocationsDuring([] {
              ::operator delete(::operator new(64, std::align_val_t{64}), std::align_val_t{64});
            }),
            1);
  EXPECT_EQ(AllocationsDuring([] { ::operator delete(::operator new(8, std::nothrow), std::nothrow); }), 1);
  EXPECT_EQ(AllocationsDuring([] {
              std::thread([] {
                int* other = new int(3);
                Escape(other);
                delete other;
              }).join();
            }),
            1);  // the thread's own state, made here; its allocation is its own
  EXPECT_EQ(AllocationsDuring([] {}), 0);
}

}  // namespace
}  // namespace tovak::app::testing
