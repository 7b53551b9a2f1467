/*
 * Builds an image's mesh from its sprite, type and fill settings, and computes the sizes it asks
 * of a layout. OnPopulateMesh works out the drawing rect and passes it to the simple, sliced or
 * filled builder; a radial fill goes on to a triangle fan. The setters mark the graphic dirty at
 * once, while PollChanges finds other changes by comparing a snapshot. Sizes taken from sprite
 * pixels are divided by pixelsPerUnit to become canvas units.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

// Exact for multiples of 90 degrees, so fills meet the rect's edges and corners exactly.
Vector2 Direction(float degrees) {
  const float turns = degrees / 90.0f;
  if (turns == std::floor(turns)) {
    // The second modulo brings negative turns into 0 to 3: -90 degrees is -1 turn, which becomes
    // 3, straight down.
    switch (((static_cast<int>(turns) % 4) + 4) % 4) {
      case 0: return {1, 0};
      case 1: return {0, 1};
      case 2: return {-1, 0};
      default: return {0, -1};
    }
  }
  const float r = degrees * Mathf::Deg2Rad;
  return {std::cos(r), std::sin(r)};
}

// Where the ray from `c` (inside or on the edge of `r`) at `degrees` leaves the rect.
Vector2 EdgePoint(const Rect& r, Vector2 c, float degrees) {
  const Vector2 d = Direction(degrees);
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The distance along d to the side it heads for, per axis; the nearer side is where the ray
  // leaves. An axis without movement gives infinity, so the other one decides: at 0 degrees only
  // tx counts.
  const float tx = d.x > 0 ? (r.xMax() - c.x) / d.x : d.x < 0 ? (r.xMin() - c.x) / d.x : inf;
  const float ty = d.y > 0 ? (r.yMax() - c.y) / d.y : d.y < 0 ? (r.yMin() - c.y) / d.y : inf;
  const float t = std::min(tx, ty);
  return c + d * (t == inf ? 0.0f : t);
}

Rect SpriteUv(const SpritePtr& sprite) {
  if (!sprite) return {0, 0, 1, 1};
  const Vector4 f = sprite->TextureRectFractions();
  return {f.x, f.y, f.z, f.w};
}

// The texture coordinate of a point of the rect `r` whose whole maps to the sprite's `uv` rect.
Vector2 UvAt(const Rect& uv, const Rect& r, Vector2 p) {
  return {uv.x + uv.width * (p.x - r.x) / r.width, uv.y + uv.height * (p.y - r.y) / r.height};
}

}  // namespace

void Image::SetSprite(SpritePtr sprite) {
  if (sprite_ == sprite) return;
  sprite_ = std::move(sprite);
  SetAllDirty();
}

void Image::SetOverrideSprite(SpritePtr sprite) {
  if (override_sprite_ == sprite) return;
  override_sprite_ = std::move(sprite);
  SetAllDirty();
}

void Image::SetFillAmount(float amount) {
  // NaN is unequal even to itself, so storing it would make every later call look like a change;
  // it counts as empty instead.
  const float clamped = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
  if (clamped == fill_amount_) return;
  fill_amount_ = clamped;
  SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
  const SpritePtr& s = activeSprite();
  const float spritePpu = s ? s->pixelsPerUnit : 100.0f;
  const Canvas* c = canvas();
  const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
  // Sprite pixels per canvas unit: a sprite of 200 on a canvas with reference 100 gives 2, so 64
  // pixels cover 32 units.
  return reference > 0 ? spritePpu / reference : 1.0f;
}

void Image::SetNativeSize() {
  const SpritePtr& s = activeSprite();
  RectTransform* r = rectTransform();
  if (!s || !r || (type != Type::Simple && type != Type::Filled)) return;
  const float ppu = pixelsPerUnit();
  // Bringing the anchors together makes the size delta the full size, whatever the parent's size.
  r->SetAnchorMax(r->anchorMin());
  r->SetSizeDelta({s->rect.width / ppu, s->rect.height / ppu});
  SetAllDirty();
}

TexturePtr Image::mainTexture() const {
  const SpritePtr& s = activeSprite();
  if (s && s->texture) return s->texture;
  return Graphic::mainTexture();
}

float Image::minWidth() const {
  const SpritePtr& s = activeSprite();
  // Only a sliced image has a minimum: the room its left and right borders take.
  return type == Type::Sliced && s ? (s->border.x + s->border.z) / pixelsPerUnit() : 0.0f;
}

float Image::minHeight() const {
  const SpritePtr& s = activeSprite();
  return type == Type::Sliced && s ? (s->border.y + s->border.w) / pixelsPerUnit() : 0.0f;
}

float Image::preferredWidth() const {
  const SpritePtr& s = activeSprite();
  return s ? s->rect.width / pixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() const {
  const SpritePtr& s = activeSprite();
  return s ? s->rect.height / pixelsPerUnit() : 0.0f;
}

void Image::PollChanges() {
  const Polled now = Current();
  if (!(now == polled_)) {
    // The snapshot is replaced together with the mark, so one change causes one refill.
    polled_ = now;
    SetVerticesDirty();
  }
  Graphic::PollChanges();
}

Rect Image::DrawingRect() const {
  const RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  const SpritePtr& s = activeSprite();
  if (!preserveAspect || !s || s->rect.height <= 0 || r.height <= 0) return r;
  const float spriteRatio = s->rect.width / s->rect.height;
  const float rectRatio = r.width / r.height;
  const Vector2 pivot = rt->pivot();
  // A sprite wider in shape than the rect keeps the width and loses height; otherwise the reverse.
  // The pivot shares out the spare room: a 2:1 sprite in a 100 by 100 rect becomes 50 high and,
  // with pivot 0.5, moves up by 25.
  if (spriteRatio > rectRatio) {
    const float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    const float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = DrawingRect();
  // An empty rect has nothing to draw, and UvAt would divide by its zero width or height.
  if (r.width == 0 || r.height == 0) return;
  switch (type) {
    case Type::Sliced: AddSliced(vh, r); break;
    case Type::Filled: AddFilled(vh, r); break;
    case Type::Simple:
    case Type::Tiled: AddSimple(vh, r); break;
  }
}

void Image::AddSimple(VertexHelper& vh, const Rect& r) const { vh.AddQuad(r, color, SpriteUv(activeSprite())); }

void Image::AddSliced(VertexHelper& vh, const Rect& r) const {
  const SpritePtr& s = activeSprite();
  if (!s || (s->border.x == 0 && s->border.y == 0 && s->border.z == 0 && s->border.w == 0)) {
    AddSimple(vh, r);
    return;
  }
  const float ppu = pixelsPerUnit();
  // Border sizes in canvas units, shrunk together when the rect is smaller than both borders.
  float left = s->border.x / ppu, bottom = s->border.y / ppu, right = s->border.z / ppu, top = s->border.w / ppu;
  // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
  // column vanishes.
  if (left + right > r.width && left + right > 0) {
    const float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    const float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const Vector4 outer = s->TextureRectFractions();
  // Texture coordinates are fractions of the whole texture, so the borders are divided by its size
  // in pixels; without a usable texture size the sprite's own rect stands in.
  const float tw = s->texture && s->texture->width > 0 ? static_cast<float>(s->texture->width) : s->rect.width;
  const float th = s->texture && s->texture->height > 0 ? static_cast<float>(s->texture->height) : s->rect.height;
  const std::array<float, 4> xs = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  const std::array<float, 4> ys = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  // These cuts use the unshrunk pixel borders: a squeezed border still shows its whole strip of
  // the sprite, only smaller.
  const std::array<float, 4> us = {outer.x, outer.x + s->border.x / tw, outer.x + outer.z - s->border.z / tw, outer.x + outer.z};
  const std::array<float, 4> vs = {outer.y, outer.y + s->border.y / th, outer.y + outer.w - s->border.w / th, outer.y + outer.w};
  for (int ix = 0; ix < 3; ++ix) {
    for (int iy = 0; iy < 3; ++iy) {
      if (!fillCenter && ix == 1 && iy == 1) continue;
      // Skips cells without area, such as those of a zero border or of a middle that the borders
      // have squeezed out.
      if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
      vh.AddQuad({xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]}, color,
                 {us[ix], vs[iy], us[ix + 1] - us[ix], vs[iy + 1] - vs[iy]});
    }
  }
}

void Image::AddFilled(VertexHelper& vh, const Rect& r) const {
  const float amount = fill_amount_;
  if (amount <= 0) return;
  Rect part = r;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      part.width = r.width * amount;
      if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) part.x = r.xMax() - part.width;
      break;
    case FillMethod::Vertical:
      part.height = r.height * amount;
      if (fillOrigin == static_cast<int>(OriginVertical::Top)) part.y = r.yMax() - part.height;
      break;
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360: {
      // Per origin: the centre (as fractions of the rect) and the clockwise start direction.
      struct Radial {
        float span;
        float start[4];
        Vector2 centre[4];
      };
      static constexpr Radial kRadials[] = {
          {90, {90, 0, -90, 180}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
          {180, {180, 90, 0, -90}, {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}},
          {360, {-90, 0, 90, 180}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
      };
      // The table is indexed by distance from Radial90, so its rows must keep the order of the
      // radial enum values.
      const Radial& k = kRadials[static_cast<int>(fillMethod) - static_cast<int>(FillMethod::Radial90)];
      const int o = std::clamp(fillOrigin, 0, 3);
      const Vector2 c{r.x + r.width * k.centre[o].x, r.y + r.height * k.centre[o].y};
      // A counterclockwise fill starts at the other end of the same span. For Radial90 at origin
      // 0, clockwise runs from 90 down to 0 and counterclockwise from 0 up to 90; half an amount
      // stops at 45 either way.
      const float start = fillClockwise ? k.start[o] : k.start[o] - k.span;
      AddRadial(vh, r, c, start, (fillClockwise ? -k.span : k.span) * amount);
      return;
    }
  }
  if (part.width <= 0 || part.height <= 0) return;
  // The quad's texture coordinates follow its share of the rect.
  const Rect uv = SpriteUv(activeSprite());
  const Vector2 uvMin = UvAt(uv, r, part.min()), uvMax = UvAt(uv, r, part.max());
  vh.AddQuad(part, color, {uvMin.x, uvMin.y, uvMax.x - uvMin.x, uvMax.y - uvMin.y});
}

// Builds a fan round c from the first edge point, the rect corners the sweep passes and the last
// edge point. A Radial360 fill of a square, clockwise from the bottom at amount 0.5, starts at -90
// and sweeps -180: it passes the lower left corner at offset 45 and the upper left at 135, which
// makes three triangles.
void Image::AddRadial(VertexHelper& vh, const Rect& r, Vector2 c, float start, float sweep) const {
  const Rect uv = SpriteUv(activeSprite());
  auto map = [&](Vector2 p) { return UvAt(uv, r, p); };
  const float span = std::fabs(sweep);
  const float sign = sweep < 0 ? -1.0f : 1.0f;
  // The corners strictly inside the swept angle, in sweep order.
  std::array<std::pair<float, Vector2>, 4> inside;
  int count = 0;
  const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (const Vector2& corner : corners) {
    const Vector2 d = corner - c;
    // A corner that coincides with the centre, as in Radial90, has no direction.
    if (d.x == 0 && d.y == 0) continue;
    const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // The sign makes offsets grow along the sweep in both directions; fmod keeps the sign of its
    // input, so negative results are moved up by a full turn.
    float offset = std::fmod((angle - start) * sign, 360.0f);
    if (offset < 0) offset += 360.0f;
    // A corner on the start or end ray is left out, since the edge point there already covers it
    // and a second vertex would add a triangle without area.
    if (offset > 1e-4f && offset < span - 1e-4f) inside[static_cast<size_t>(count++)] = {offset, corner};
  }
  for (int i = 1; i < count; ++i)  // at most four: an insertion sort
    for (int k = i; k > 0 && inside[static_cast<size_t>(k)].first < inside[static_cast<size_t>(k - 1)].first; --k)
      std::swap(inside[static_cast<size_t>(k)], inside[static_cast<size_t>(k - 1)]);

  const int centre = vh.currentVertCount();
  vh.AddVert(Vector3(c), color, map(c));
  const Vector2 first = EdgePoint(r, c, start);
  vh.AddVert(Vector3(first), color, map(first));
  for (int i = 0; i < count; ++i) vh.AddVert(Vector3(inside[static_cast<size_t>(i)].second), color, map(inside[static_cast<size_t>(i)].second));
  const Vector2 last = EdgePoint(r, c, start + sweep);
  vh.AddVert(Vector3(last), color, map(last));
  const int end = vh.currentVertCount();
  for (int i = centre + 1; i + 1 < end; ++i) {
    // The vertices follow the sweep, so the two directions need opposite index orders to give
    // triangles of the same winding.
    if (sign < 0) vh.AddTriangle(centre, i, i + 1);
    else vh.AddTriangle(centre, i + 1, i);
  }
}

}  // namespace tovak::engine
