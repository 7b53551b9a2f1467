#pragma once
// A sprite drawn in its RectTransform's rect. Members are set by the layout that builds the object.

#include <cmath>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tovak::engine {

class Image : public Behaviour {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };

  std::string sprite;  // sprite name; empty for none
  Color color;         // white
  bool raycastTarget = true;
  Type type = Type::Simple;

  // The shown part of a Filled image, in [0, 1]; out-of-range values are clamped and NaN is taken as 0.
  float fillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount) { fill_amount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

 private:
  float fill_amount_ = 1;
};

}  // namespace tovak::engine
