#pragma once
// The values of the dialogue bubble and of a tutorial's description: where on its parent a bubble is
// anchored (ScreenAnchorPreset), the bubble shapes by side and length, and one entry of a dialogue.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

enum class ScreenAnchorPreset : int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// The preset's point, used as anchor minimum, anchor maximum and pivot; none for a value outside the list
// (each user picks its own fall-back).
std::optional<engine::Vector2> ScreenAnchorPoint(ScreenAnchorPreset preset);

enum class DialogueBubbleSide : int32_t { Left = 0, Mid = 1, Right = 2 };

enum class DialogueBubbleType : int32_t { Standard = 0, Long = 1 };

// One bubble shape of a bubble template (set by the layout).
struct DialogueBubbleVariant {
  DialogueBubbleSide side = DialogueBubbleSide::Left;
  DialogueBubbleType type = DialogueBubbleType::Standard;
  engine::Ref<engine::GameObject> root;        // the shape
  engine::Ref<engine::RectTransform> content;  // the area that holds the text
};

struct DialogueEntry {
  DialogueEntry() = default;
  explicit DialogueEntry(std::string text) : Text(std::move(text)) {}
  std::string Text;
};

}  // namespace tovak::game
