#pragma once
// Canvas: the root of a UI tree drawn over the screen, or a nested canvas that draws its subtree with its
// own sorting. CanvasScaler: how a root canvas's units map to screen pixels.
//
// A root canvas (one with no enabled canvas above it) is a screen-space overlay: its rect is driven to the
// screen's size divided by the scale factor, centred on the screen and scaled by the factor, so the UI's
// world space is screen pixels. A nested canvas with overrideSorting draws its subtree on its own sorting
// layer and order; without it, it draws with its parent canvas's sorting. A graphic belongs to its nearest
// enabled canvas, and only a GraphicRaycaster on that canvas can hit it.
//
// Members are set by the layout or by scripts; main thread only.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tovak::engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  // NOTE: every mode is drawn as a screen-space overlay.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

  bool overrideSorting() const { return override_sorting_; }
  void SetOverrideSorting(bool value);
  // The name reads "Default" for a layer id the project does not have.
  const std::string& sortingLayerName() const;
  void SetSortingLayerName(const std::string& name);
  int sortingLayerID() const { return sorting_layer_; }
  void SetSortingLayerID(int id);
  int sortingOrder() const { return sorting_order_; }
  void SetSortingOrder(int order);

  // Set by the canvas's scaler; for a root canvas without one, as set here (1 by default).
  float scaleFactor() const { return scale_factor_; }
  void SetScaleFactor(float factor);
  float referencePixelsPerUnit() const { return reference_pixels_per_unit_; }
  void SetReferencePixelsPerUnit(float value) { reference_pixels_per_unit_ = value; }

  // No enabled canvas above it.
  bool isRootCanvas() const;
  // The highest enabled canvas at or above this one.
  Canvas* rootCanvas() const;
  RectTransform* rectTransform() const;
  // The layer and order it draws with: its own when it is a root or overrides sorting, else its parent's.
  int effectiveSortingLayer() const;
  int effectiveSortingOrder() const;

  // Brings every canvas up to date now: pending layouts, meshes and draw order. Does nothing when called
  // from inside a canvas update (a size-change handler). Main thread only.
  static void ForceUpdateCanvases();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasSystem;
  bool override_sorting_ = false;
  int sorting_layer_ = 0;
  int sorting_order_ = 0;
  float scale_factor_ = 1;
  float reference_pixels_per_unit_ = 100;
  int system_index_ = -1;  // the canvas's entry in the system's lists
  uint64_t system_stamp_ = 0;
};

// Scales a root canvas to the screen. Members are set by the layout; changes apply at the next update.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vector2 referenceResolution{800, 600};  // ScaleWithScreenSize
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 follows the width, 1 the height, values between blend them logarithmically.
  float matchWidthOrHeight = 0;
  Unit physicalUnit = Unit::Points;  // ConstantPhysicalSize
  float fallbackScreenDPI = 96;
  float defaultSpriteDPI = 96;
  float referencePixelsPerUnit = 100;

  // The factor for a screen of that many pixels (and the screen's dpi for ConstantPhysicalSize).
  float ComputeScaleFactor(Vector2 screenSize, float screenDpi) const;
  // The canvas's reference pixels per unit under the current mode.
  float ComputeReferencePixelsPerUnit(float screenDpi) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tovak::engine
