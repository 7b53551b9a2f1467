#pragma once
// A machine for the tutorial scripts' test screens: not ready until the test says so.

#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game::tutorial_scripts_test {

class StandInMachine final : public BaseMachine {
 public:
  bool ready = false;
  bool IsReadyToUse() const override { return ready; }
};

}  // namespace tovak::game::tutorial_scripts_test
