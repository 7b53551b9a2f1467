#pragma once
// Masks clip what is drawn below them to their rect and keep raycasts outside the rect from hitting it:
// Mask (drawn with its object's graphic, which it may hide) and RectMask2D (a plain rect). The back end
// reads the clip rect from the draw order. Members are set by the layout.

#include "engine/core/behaviour.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::engine {

class MaskBase : public Behaviour, public ICanvasRaycastFilter {
 public:
  ~MaskBase() override;

  bool IsRaycastLocationValid(Vector2 screenPoint) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class Mask : public MaskBase {
 public:
  // The object's own graphic is drawn (false: it only masks).
  bool showMaskGraphic = true;
};

class RectMask2D : public MaskBase {};

}  // namespace tovak::engine
