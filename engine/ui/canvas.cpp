/*
 * Stores a canvas's sorting and scale settings, answers questions about the canvases above it, and
 * turns screen size or dpi into a scale factor. The sorting setters and the enable hooks report to
 * CanvasSystem, which only marks its lists here and brings them up to date at its next update.
 * Hierarchy questions walk the live parents on every call instead of reading those lists. The
 * scaler is pulled, not pushed: the system's ApplyScalers calls its compute methods for root
 * canvases and stores the results through the canvas's setters.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sorting_layer.h"

namespace tovak::engine {
namespace {

Canvas* EnabledCanvasOn(const GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    auto* c = dynamic_cast<Canvas*>(object.GetComponentAt(i));
    if (c && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

}  // namespace

void Canvas::SetOverrideSorting(bool value) {
  if (override_sorting_ == value) return;
  override_sorting_ = value;
  CanvasSystem::NoteCanvasChanged(*this);
}

const std::string& Canvas::sortingLayerName() const { return SortingLayer::IDToName(sorting_layer_); }

void Canvas::SetSortingLayerName(const std::string& name) { SetSortingLayerID(SortingLayer::NameToID(name)); }

void Canvas::SetSortingLayerID(int id) {
  if (sorting_layer_ == id) return;
  sorting_layer_ = id;
  CanvasSystem::NoteCanvasChanged(*this);
}

void Canvas::SetSortingOrder(int order) {
  if (sorting_order_ == order) return;
  sorting_order_ = order;
  CanvasSystem::NoteCanvasChanged(*this);
}

void Canvas::SetScaleFactor(float factor) {
  // The negated test also turns away NaN. The factor must stay positive because ApplyScalers
  // divides the screen size by it.
  if (!(factor > 0) || factor == scale_factor_) return;
  scale_factor_ = factor;
  CanvasSystem::NoteGeometryChanged();
}

// The canvas's own enabled state is not looked at, so a disabled one can count as a root;
// RebuildStructure tests that separately.
bool Canvas::isRootCanvas() const {
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (EnabledCanvasOn(*o)) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (Canvas* c = EnabledCanvasOn(*o)) root = c;
  return root;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Recursion climbs one enabled canvas at a time until one overrides sorting or has none above it,
// so a chain without overrides ends with the root's layer.
int Canvas::effectiveSortingLayer() const {
  if (override_sorting_) return sorting_layer_;
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (Canvas* c = EnabledCanvasOn(*o)) return c->effectiveSortingLayer();
  return sorting_layer_;
}

int Canvas::effectiveSortingOrder() const {
  if (override_sorting_) return sorting_order_;
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (Canvas* c = EnabledCanvasOn(*o)) return c->effectiveSortingOrder();
  return sorting_order_;
}

void Canvas::ForceUpdateCanvases() { CanvasSystem::Current().Update(); }

void Canvas::OnEnable() {
  CanvasSystem::Current().RegisterCanvas(this);
  CanvasSystem::NoteCanvasChanged(*this);
}

void Canvas::OnDisable() {
  CanvasSystem::Current().UnregisterCanvas(this);
  CanvasSystem::NoteCanvasChanged(*this);
}


float CanvasScaler::ComputeScaleFactor(Vector2 screen, float screenDpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor;
    case ScaleMode::ScaleWithScreenSize: {
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
      const float w = screen.x / referenceResolution.x, h = screen.y / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending logarithms makes doubling and halving cancel: w = 2, h = 0.5 and t = 0.5 give
          // 2^0 = 1, where a plain average would give 1.25.
          const float logWidth = std::log2(w), logHeight = std::log2(h);
          const float t = Mathf::Clamp01(matchWidthOrHeight);
          return std::pow(2.0f, logWidth + (logHeight - logWidth) * t);
        }
        case ScreenMatchMode::Expand:
          return std::min(w, h);
        case ScreenMatchMode::Shrink:
          return std::max(w, h);
      }
      return 1;
    }
    case ScaleMode::ConstantPhysicalSize: {
      const float dpi = screenDpi > 0 ? screenDpi : fallbackScreenDPI;
      // Indexed by Unit's values, so both must keep the same order. Points at 96 dpi give 96 / 72,
      // about 1.33 pixels per unit.
      static constexpr float kPerInch[] = {2.54f, 25.4f, 1.0f, 72.0f, 6.0f};
      return dpi / kPerInch[static_cast<int>(physicalUnit)];
    }
  }
  return 1;
}

float CanvasScaler::ComputeReferencePixelsPerUnit(float) const {
  if (uiScaleMode != ScaleMode::ConstantPhysicalSize) return referencePixelsPerUnit;
  static constexpr float kPerInch[] = {2.54f, 25.4f, 1.0f, 72.0f, 6.0f};
  // With the defaults, points give 100 * 72 / 96 = 75.
  return defaultSpriteDPI > 0 ? referencePixelsPerUnit * kPerInch[static_cast<int>(physicalUnit)] / defaultSpriteDPI
                              : referencePixelsPerUnit;
}

void CanvasScaler::OnEnable() { CanvasSystem::NoteGeometryChanged(); }

void CanvasScaler::OnDisable() {
  // ApplyScalers skips a disabled scaler and would leave its last factor in place, so the canvas's
  // defaults are put back here.
  if (Canvas* canvas = GetComponent<Canvas>()) {
    canvas->SetScaleFactor(1);
    canvas->SetReferencePixelsPerUnit(100);
  }
}

}  // namespace tovak::engine
