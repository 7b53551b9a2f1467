#pragma once
// LayoutElement: overrides the sizes an object reports to its layout group (a negative value leaves that
// size to the object's other elements), or takes the object out of the layout (ignoreLayout). Priority 1.

#include "engine/core/behaviour.h"
#include "engine/ui/layout.h"

namespace tovak::engine {

class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignore_layout_; }
  void SetIgnoreLayout(bool v) { Set(ignore_layout_, v); }
  float minWidth() const override { return min_[0]; }
  void SetMinWidth(float v) { Set(min_[0], v); }
  float minHeight() const override { return min_[1]; }
  void SetMinHeight(float v) { Set(min_[1], v); }
  float preferredWidth() const override { return preferred_[0]; }
  void SetPreferredWidth(float v) { Set(preferred_[0], v); }
  float preferredHeight() const override { return preferred_[1]; }
  void SetPreferredHeight(float v) { Set(preferred_[1], v); }
  float flexibleWidth() const override { return flexible_[0]; }
  void SetFlexibleWidth(float v) { Set(flexible_[0], v); }
  float flexibleHeight() const override { return flexible_[1]; }
  void SetFlexibleHeight(float v) { Set(flexible_[1], v); }
  int layoutPriority() const override { return layout_priority_; }
  void SetLayoutPriority(int v) { Set(layout_priority_, v); }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }
  void SetDirty();

  bool ignore_layout_ = false;
  float min_[2] = {-1, -1};
  float preferred_[2] = {-1, -1};
  float flexible_[2] = {-1, -1};
  int layout_priority_ = 1;
};

}  // namespace tovak::engine
