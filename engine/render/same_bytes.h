#pragma once
// Whether two values of one fixed size hold the same bytes, as memcmp(...) == 0 answers, written out in
// words so the compiler keeps it inline: the painter compares what a graphic was drawn with hundreds of
// times a frame, and a library call per comparison costs more than the comparison. A value that is not a
// number equals only its own bits, and a zero's sign counts.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tovak::engine::render {

// Two words at a time, which the compiler keeps in one vector register where the machine has them.
using WordPair = uint64_t __attribute__((vector_size(16)));

template <size_t Size>
inline bool SameBytesOf(const void* a, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  WordPair pairs = {0, 0};
  // Unrolled: the size is known, and a loop here costs as much as the comparing.
  [&]<size_t... Pair>(std::index_sequence<Pair...>) {
    ((pairs |= [&] {
       WordPair u, v;
       std::memcpy(&u, x + 16 * Pair, 16);
       std::memcpy(&v, y + 16 * Pair, 16);
       return u ^ v;
     }()),
     ...);
  }(std::make_index_sequence<Size / 16>{});
  size_t at = Size / 16 * 16;
  uint64_t differ = pairs[0] | pairs[1];
  for (; at + 8 <= Size; at += 8) {
    uint64_t u, v;
    std::memcpy(&u, x + at, 8);
    std::memcpy(&v, y + at, 8);
    differ |= u ^ v;
  }
  if constexpr (Size % 8 >= 4) {
    uint32_t u, v;
    std::memcpy(&u, x + at, 4);
    std::memcpy(&v, y + at, 4);
    differ |= u ^ v;
    at += 4;
  }
  for (; at < Size; ++at) differ |= static_cast<uint64_t>(x[at] ^ y[at]);
  return differ == 0;
}

// For values without padding (whose every byte is part of their value).
template <class T>
inline bool SameBytes(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return SameBytesOf<sizeof(T)>(&a, &b);
}

}  // namespace tovak::engine::render
