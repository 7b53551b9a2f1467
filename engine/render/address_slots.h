#pragma once
// The slot of a direct-mapped table (of `slots` entries, a power of two) for an address. Objects of one
// kind sit at strides of a few hundred bytes, so the address's low bits say little: it is mixed first.

#include <cstddef>
#include <cstdint>

namespace tovak::engine::render {

inline size_t AddressSlot(const void* address, size_t slots) {
  const uint64_t mixed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(mixed >> 32) & (slots - 1);
}

}  // namespace tovak::engine::render
