#pragma once
// A label drawn in its RectTransform's rect. Members are set by the layout that builds the object.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tovak::engine {

// Where content sits in its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Behaviour {
 public:
  std::string text;  // rich-text tags are kept as written
  Color color;       // white
  int fontSize = 14;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace tovak::engine
