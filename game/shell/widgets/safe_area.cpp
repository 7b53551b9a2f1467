/*
 * Turns the safe area from pixels into anchor fractions of the screen. Enabling leads to
 * RefreshNow, at once or at the end of the frame, which reads the area and calls ApplySafeArea
 * only if the screen or the area has changed since the last time. The static helpers start from
 * the same GetSafeArea, so a simulated screen affects them too, but they ignore the panel and its
 * conform switches.
 */
#include "game/shell/widgets/safe_area.h"

#include <stdexcept>
#include <string>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

// The result points at static constants and stays valid for the whole run; nullptr, also given for
// an unlisted value, means the device's own area is used.
const SafeArea::SimulatedAreas* SimulatedAreasOf(SafeArea::SimDevice device) {
  switch (device) {
    case SafeArea::SimDevice::NotchedPhone: return &SafeArea::NSA_NotchedPhone;
    case SafeArea::SimDevice::NotchedPhoneLarge: return &SafeArea::NSA_NotchedPhoneLarge;
    case SafeArea::SimDevice::CutoutLandscapeLeft: return &SafeArea::NSA_CutoutLandscapeLeft;
    case SafeArea::SimDevice::CutoutLandscapeRight: return &SafeArea::NSA_CutoutLandscapeRight;
    case SafeArea::SimDevice::None: break;
  }
  return nullptr;
}

}  // namespace

void SafeArea::Awake() {
  panel_ = gameObject()->GetComponent<engine::RectTransform>();
  if (!panel_) {
    engine::Debug::LogError("Cannot apply safe area - no RectTransform found on " + gameObject()->name());
    engine::Object::Destroy(gameObject());
  }
}

void SafeArea::OnEnable() {
  if (!panel_) return;
  if (!WaitForEndOfFrame) {
    RefreshNow();
    return;
  }
  StartRoutine([this](engine::CancellationToken token) { return Refresh(token); });
}

engine::Task<void> SafeArea::Refresh(engine::CancellationToken token) {
  auto endOfFrame = engine::EndOfFrame(token);
  co_await endOfFrame;
  RefreshNow();
}

void SafeArea::RefreshNow() {
  const engine::Rect area = GetSafeArea();
  const int32_t width = engine::Screen::width();
  const int32_t height = engine::Screen::height();
  const engine::ScreenOrientation orientation = engine::Screen::orientation();
  // The remembered width and height start at 0, so the first refresh on a real screen gets
  // through. A change of ConformX or ConformY alone does not; it needs a direct ApplySafeArea
  // call.
  if (orientation == last_orientation_ && width == last_screen_width_ && height == last_screen_height_ &&
      area == last_safe_area_)
    return;
  last_screen_width_ = width;
  last_screen_height_ = height;
  last_orientation_ = orientation;
  ApplySafeArea(area);
}

void SafeArea::ApplySafeArea(engine::Rect r) {
  // Stored before the conform switches alter r, because RefreshNow compares it with the unaltered
  // area; the altered one would look like a change at each enable.
  last_safe_area_ = r;
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (!ConformX) {
    r.x = 0;
    r.width = width;
  }
  if (!ConformY) {
    r.y = 0;
    r.height = height;
  }
  if (width > 0 && height > 0 && panel_) {
    // For example NSA_NotchedPhone on 1000 x 2000 gives y = 83.7 and height = 1807.9, so the
    // anchors run from (0, 0.042) to (1, 0.946).
    const engine::Vector2 lower{r.x / width, r.y / height};
    const engine::Vector2 upper{(r.x + r.width) / width, (r.y + r.height) / height};
    // An area with a negative fraction is not applied, and the panel keeps its previous anchors.
    if (lower.x >= 0 && lower.y >= 0 && upper.x >= 0 && upper.y >= 0) {
      panel_->SetAnchorMin(lower);
      panel_->SetAnchorMax(upper);
    }
  }
  if (Logging)
    engine::Debug::Log(Format("New safe area applied to {0}: x={1}, y={2}, w={3}, h={4} on full extents w={5}, h={6}",
                              {gameObject()->name(), r.x, r.y, r.width, r.height, width, height}));
}

engine::Rect SafeArea::GetSafeArea() {
  const SimulatedAreas* simulated = SimulatedAreasOf(Sim);
  if (!simulated) return engine::Screen::safeArea();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // Equal width and height count as landscape.
  const engine::Rect fractions = width < height ? (*simulated)[0] : (*simulated)[1];
  return {fractions.x * width, fractions.y * height, fractions.width * width, fractions.height * height};
}

engine::Vector2 SafeArea::GetAnchorValue(bool isAncMin) {
  const engine::Rect area = GetSafeArea();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // Unlike ApplySafeArea, which skips a screen without size, this throws, and so does
  // GetUnsymmetricalNotchScreenOffset through it.
  if (!(width > 0 && height > 0)) throw std::runtime_error("GetAnhorValues are not correctly found!");
  const engine::Vector2 value = isAncMin ? engine::Vector2{area.x / width, area.y / height}
                                         : engine::Vector2{(area.x + area.width) / width, (area.y + area.height) / height};
  if (value.x < 0 || value.y < 0) throw std::runtime_error("GetAnhorValues are not correct found!");
  return value;
}

engine::Vector3 SafeArea::GetUnsymmetricalNotchScreenOffset(engine::Vector3 pos) {
  const float w = GetSafeArea().width;
  const float a = GetAnchorValue(true).x;
  const float b = GetAnchorValue(false).x;
  // The shift is a quarter of the inset fraction times the safe width, not the screen width. On a
  // 2000 wide screen with a safe area from 100 to 2000, a = 0.05 and b = 1, so x grows by 1900 *
  // 0.05 * 0.25 = 23.75. With insets on both sides, a > 0 and b < 1, neither branch applies.
  if (a > 0 && b >= 1) pos.x += w * a * 0.25f;
  else if (a <= 0 && b < 1) pos.x -= (w - w * b) * 0.25f;
  return pos;
}

}  // namespace tovak::game
