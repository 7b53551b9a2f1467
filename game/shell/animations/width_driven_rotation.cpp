/*
 * Turns the reference rect's width into one eased amount. Apply uses it for both the angle and the
 * font size, so the two stay in step. It writes the target's local rotation, and the font size
 * where a text is set.
 */
#include "game/shell/animations/width_driven_rotation.h"

#include <cmath>

#include "engine/core/debug.h"

namespace tovak::game {

float WidthDrivenRotation::EasedAmount(float referenceWidth) const {
  // Equal widths would divide by zero and count as the narrow end instead. From 200 to 800, a
  // width of 350 gives 0.25.
  float t = widthAtMax == widthAtMin ? 0.0f : engine::Mathf::Clamp01((referenceWidth - widthAtMin) / (widthAtMax - widthAtMin));
  if (inverse) t = 1 - t;
  return engine::Mathf::Clamp01(response.Evaluate(clamp ? engine::Mathf::Clamp01(t) : t));
}

void WidthDrivenRotation::Apply() {
  if (!referenceRect) {
    engine::Debug::LogError("Reference RectTransform is not set in WidthDrivenRotation.");
    return;
  }
  if (!targetRect) {
    engine::Debug::LogError("Target RectTransform is not set in WidthDrivenRotation.");
    return;
  }
  const float e = EasedAmount(referenceRect->rect().width);
  const float angle = angleAtMinWidth + (angleAtMaxWidth - angleAtMinWidth) * e;
  // A pure z axis changes z alone and keeps the target's x and y angles; another axis replaces the
  // whole rotation.
  if (rotationAxis.x == 0 && rotationAxis.y == 0 && rotationAxis.z != 0) {
    engine::Vector3 euler = targetRect->localEulerAngles();
    euler.z = angle;
    targetRect->SetLocalEulerAngles(euler);
  } else {
    const float length = rotationAxis.magnitude();
    engine::Quaternion rotation = engine::Quaternion::identity();
    // An axis of almost no length cannot be normalised, so the rotation stays the identity.
    if (length >= 0.00001f) {
      const engine::Vector3 axis = rotationAxis / length;
      const float half = angle * 0.5f * static_cast<float>(M_PI) / 180.0f;
      const float s = std::sin(half);
      rotation = engine::Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    }
    targetRect->SetLocalRotation(rotation);
  }
  // Halves go to the even size, as the layout's own rounding does.
  if (tmpText) tmpText->fontSize = std::nearbyint(minFontSize + (maxFontSize - minFontSize) * e);
}

}  // namespace tovak::game
