#pragma once
// EndlessChainItem: one step of the endless chain on screen, as the claim message carries it.

#include <cstdint>

#include "game/account/endless_chain_model.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

// The members the account side reads of a claimed step; the main menu's chain builds, places and
// animates these.
class EndlessChainItem : public TovakBehaviour {
 public:
  EndlessChainStepModel Step;
  int32_t Index = 0;       // 0-based position of the step in its segment
  int32_t TotalCount = 0;  // the steps of the segment
};

}  // namespace tovak::game
