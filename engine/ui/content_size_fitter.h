#pragma once
// ContentSizeFitter: sizes its own rect to the minimum or preferred size its object's layout elements
// report (a text, a layout group), per axis, keeping the anchors.

#include "engine/core/behaviour.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::engine {

class ContentSizeFitter : public Behaviour, public ILayoutSelfController, public IRectTransformDimensionsChangeHandler {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode v) { Set(0, v); }
  FitMode verticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode v) { Set(1, v); }

  void SetLayoutHorizontal() override { FitAlongAxis(0); }
  void SetLayoutVertical() override { FitAlongAxis(1); }
  void OnRectTransformDimensionsChange() override { SetDirty(); }

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  void Set(int axis, FitMode v) {
    if (fit_[axis] == v) return;
    fit_[axis] = v;
    SetDirty();
  }
  void SetDirty();
  void FitAlongAxis(int axis);

  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace tovak::engine
