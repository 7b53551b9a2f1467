#pragma once
// SmallBlockAllocator<T>: a standard allocator over the async library's small blocks, for a small
// container made and dropped on a hot path (a map of a few entries handed on and freed): a freed node is
// kept for the next one of its size on the thread that freed it, so the next container takes it again.
// Any thread.

#include "engine/async/small_blocks.h"

namespace tovak::engine {

template <class T>
using SmallBlockAllocator = detail::SmallBlockAllocator<T>;

}  // namespace tovak::engine
