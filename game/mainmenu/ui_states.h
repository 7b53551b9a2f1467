#pragma once
// UIStates: the three states of content that loads over time (a store page, a remote visual, a chain
// of offers): Loading while it comes, Ready once shown, Retry with a retry button after a failure. The
// numbers are the positions of the state groups in a layout's StateBy.

#include <cstdint>

namespace tovak::game {

enum class UIStates : int32_t { Loading = 0, Ready = 1, Retry = 2 };

}  // namespace tovak::game
