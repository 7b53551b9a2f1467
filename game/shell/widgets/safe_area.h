#pragma once
// SafeArea: keeps a UI panel inside the part of the screen that notches, rounded corners and system bars
// leave free, by setting the panel's anchors to the screen's safe area as fractions of the screen. It
// checks each time it is enabled (optionally at the end of that frame), not every frame. The statics give
// the safe area's anchor points and a horizontal shift for screens notched on one side only.
//
// For development a static choice of simulated screen (Sim) replaces the device's safe area with that
// screen's, scaled to the present screen size. Main thread only.

#include <array>
#include <cstdint>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

class SafeArea : public engine::Behaviour {
 public:
  // Simulated screens: a tall phone with a top notch in two sizes, and a tall phone with a corner
  // cut-out seen in landscape either way round.
  enum class SimDevice : int32_t {
    None = 0,
    NotchedPhone = 1,
    NotchedPhoneLarge = 2,
    CutoutLandscapeLeft = 3,
    CutoutLandscapeRight = 4,
  };
  // A simulated screen's safe areas in screen fractions (x, y, width, height): portrait, then landscape.
  using SimulatedAreas = std::array<engine::Rect, 2>;

  static inline SimDevice Sim = SimDevice::None;
  static constexpr SimulatedAreas NSA_NotchedPhone{
      engine::Rect{0, 0.04187192f, 1, 0.90394092f}, engine::Rect{0.05418719f, 0.056f, 0.89162564f, 0.944f}};
  static constexpr SimulatedAreas NSA_NotchedPhoneLarge{
      engine::Rect{0, 0.03794643f, 1, 0.9129464f}, engine::Rect{0.04910714f, 0.05072464f, 0.90178573f, 0.94927537f}};
  static constexpr SimulatedAreas NSA_CutoutLandscapeLeft{engine::Rect{0, 0, 1, 0.94222975f},
                                                          engine::Rect{0, 0, 0.94222975f, 1}};
  static constexpr SimulatedAreas NSA_CutoutLandscapeRight{engine::Rect{0, 0, 1, 0.94222975f},
                                                           engine::Rect{0.05777027f, 0, 0.94222975f, 1}};

  // ---- layout data
  bool ConformX = true;  // follow the safe area horizontally; otherwise span the whole width
  bool ConformY = true;
  bool Logging = false;
  bool WaitForEndOfFrame = false;

  engine::RectTransform* Panel() const { return panel_.get(); }
  engine::Rect LastSafeArea() const { return last_safe_area_; }

  // Sets the panel's anchors to `r` (pixels) as screen fractions; see the axes' conform switches.
  void ApplySafeArea(engine::Rect r);

  // The screen's safe area in pixels, or the simulated screen's when Sim is set.
  static engine::Rect GetSafeArea();
  // The safe area's lower (isAncMin) or upper anchor point. std::runtime_error for a screen without size
  // or a negative fraction.
  static engine::Vector2 GetAnchorValue(bool isAncMin);
  // `pos` shifted along x for a notch on one side only: to the right for the left side, to the left for
  // the right side; unchanged otherwise.
  static engine::Vector3 GetUnsymmetricalNotchScreenOffset(engine::Vector3 pos);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Task<void> Refresh(engine::CancellationToken token);
  void RefreshNow();

  engine::Ref<engine::RectTransform> panel_;
  engine::Rect last_safe_area_{};
  int32_t last_screen_width_ = 0;
  int32_t last_screen_height_ = 0;
  engine::ScreenOrientation last_orientation_ = engine::ScreenOrientation::AutoRotation;
};

}  // namespace tovak::game
