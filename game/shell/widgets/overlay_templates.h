#pragma once
// The built-in templates of the shell's overlays, used when a scene sets none: a tooltip (a dark box with
// a white text and an arrow) and a floating popup (an icon, an amount text and an empty decoration per
// effect kind). Main thread only, while an engine runs.

#include "engine/core/prefab.h"
#include "game/shell/widgets/floating_popup_effect_item.h"
#include "game/shell/widgets/tooltip.h"

namespace tovak::game {

engine::Prefab<Tooltip> DefaultTooltipTemplate();
engine::Prefab<FloatingPopupEffectItem> DefaultFloatingPopupTemplate();

}  // namespace tovak::game
