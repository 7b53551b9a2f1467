#pragma once
// The scene of a prize wheel's page as the layouts build it: the disc with its rotating controller, the
// slice template, the shared parents of splitters, filters and icons, the light ring, the pointer with the
// tick sound, the spin button with one look per button state, the state groups (start, running,
// complete), the info button and the chance panel (hidden, closed by its own button). The wheel kind's
// layout adds its texts and pages to the groups it gets back. Main thread, inside a layout's build.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/chance_info_panel.h"
#include "game/meta/wheels/light_blinker.h"
#include "game/meta/wheels/wheel_spin_controller.h"
#include "game/meta/wheels/wheel_spin_machine.h"
#include "game/meta/wheels/wheel_spin_sfx.h"

namespace tovak::game {

struct WheelSpinLayoutOptions {
  float radius = 380;          // of the disc, in canvas units
  int32_t lightCount = 16;     // bulbs round the rim
  std::vector<engine::Color> sliceColors{{0.86f, 0.2f, 0.35f, 1}, {0.2f, 0.45f, 0.85f, 1},
                                         {0.95f, 0.7f, 0.15f, 1}, {0.3f, 0.7f, 0.35f, 1}};
  float turnSeconds = 5;       // the controller's duration
  int32_t tourCount = 7;
};

struct WheelSpinParts {
  engine::RectTransform* disc = nullptr;  // the wheel's area, centred on the page
  WheelControllerV2* controller = nullptr;
  LightBlinkerV2* lights = nullptr;
  WheelSpinSfx* sfx = nullptr;
  // The uiStates groups, by SpinState.
  engine::GameObject* startGroup = nullptr;
  engine::GameObject* runningGroup = nullptr;
  engine::GameObject* completeGroup = nullptr;
  engine::Button* spinButton = nullptr;  // named "SpinButton"; its press is the wheel kind's to bind
  // One look per SpinButtonState, each with a text of its own; named "SpinLook<state>".
  std::array<engine::Text*, 6> spinButtonTexts{};
  engine::Button* infoButton = nullptr;  // "InfoButton": shows the chance panel
  ChanceInfoPanel* chancePanel = nullptr;
};

// Builds the machine's scene under the wheel's own object (which must carry a RectTransform) and sets
// every layout field of `wheel`. Call before the wheel's creation hooks run.
WheelSpinParts BuildWheelSpinMachine(BaseWheel* wheel, const WheelSpinLayoutOptions& options = {});

}  // namespace tovak::game
