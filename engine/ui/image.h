#pragma once
// A sprite drawn in its RectTransform's rect: whole (Simple), nine-sliced by the sprite's border (Sliced),
// or partly (Filled) by a horizontal, vertical or radial fill. Members are set by the layout or by scripts;
// the fill amount and the sprites go through setters, the other fields are picked up at the next canvas
// update. An image reports its sprite's size to layouts.
//
// NOTE: Tiled images are drawn as Simple ones (no repetition).

#include <cmath>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"

namespace tovak::engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // fillOrigin values per method.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

 private:
  // The fields below as the mesh was last filled from; first, right after the graphic's own polled state,
  // so that a poll reads them and the fields beside them together.
  struct Polled {
    Type type;
    FillMethod fillMethod;
    int fillOrigin;
    bool fillClockwise, preserveAspect, fillCenter;
    friend bool operator==(const Polled&, const Polled&) = default;
  };
  Polled polled_{Type::Simple, FillMethod::Radial360, 0, true, false, true};

 public:
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool fillCenter = true;  // Sliced: draw the middle part

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  // Shown instead of sprite while set (selectable sprite swaps, state pictures).
  const SpritePtr& overrideSprite() const { return override_sprite_; }
  void SetOverrideSprite(SpritePtr sprite);
  const SpritePtr& activeSprite() const { return override_sprite_ ? override_sprite_ : sprite_; }

  // The shown part of a Filled image, in [0, 1]; out-of-range values are clamped and NaN is taken as 0.
  float fillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);

  // The sprite's pixels per canvas unit (its pixels per unit over the canvas's reference pixels per unit).
  float pixelsPerUnit() const;
  // Sizes the rect to the active sprite's size (Simple and Filled images).
  void SetNativeSize();

  TexturePtr mainTexture() const override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override;
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override;
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void PollChanges() override;

 private:
  Polled Current() const { return {type, fillMethod, fillOrigin, fillClockwise, preserveAspect, fillCenter}; }
  Rect DrawingRect() const;
  void AddSimple(VertexHelper& vh, const Rect& r) const;
  void AddSliced(VertexHelper& vh, const Rect& r) const;
  void AddFilled(VertexHelper& vh, const Rect& r) const;
  void AddRadial(VertexHelper& vh, const Rect& r, Vector2 centre, float startDegrees, float sweepDegrees) const;

  SpritePtr sprite_;
  SpritePtr override_sprite_;
  float fill_amount_ = 1;
};

}  // namespace tovak::engine
