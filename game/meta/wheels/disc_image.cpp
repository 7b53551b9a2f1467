#include "game/meta/wheels/disc_image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace tovak::game {
namespace {

constexpr float kSegmentsPerTurn = 96;  // smooth at the wheel's size on a phone's screen

// The start of the sweep for each Origin360 (Bottom, Right, Top, Left), counter-clockwise from +x.
constexpr float kOriginDegrees[] = {-90, 0, 90, 180};

}  // namespace

void DiscImage::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  const engine::RectTransform* rt = rectTransform();
  const engine::Rect r = rt ? rt->rect() : engine::Rect{};
  if (r.width == 0 || r.height == 0) return;
  float start = 90, sweep = 360;
  if (type == Type::Filled && fillMethod == FillMethod::Radial360) {
    if (fillAmount() <= 0) return;
    start = kOriginDegrees[std::clamp(fillOrigin, 0, 3)];
    sweep = 360 * fillAmount() * (fillClockwise ? -1.0f : 1.0f);
  }
  engine::Rect uv{0, 0, 1, 1};
  if (const engine::SpritePtr& s = activeSprite()) {
    const engine::Vector4 f = s->TextureRectFractions();
    uv = {f.x, f.y, f.z, f.w};
  }
  const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  auto add = [&](engine::Vector2 p) {
    vh.AddVert({p.x, p.y, 0}, color,
               {uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height});
  };
  add(centre);
  const int segments = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 360 * kSegmentsPerTurn)));
  for (int i = 0; i <= segments; ++i) {
    const float degrees = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
    const float radians = degrees * engine::Mathf::Deg2Rad;
    add({centre.x + std::cos(radians) * r.width / 2, centre.y + std::sin(radians) * r.height / 2});
  }
  // Wound as the rect's quads are, whichever way the sweep runs.
  for (int i = 1; i <= segments; ++i) {
    if (sweep < 0) vh.AddTriangle(0, i, i + 1);
    else vh.AddTriangle(0, i + 1, i);
  }
}

}  // namespace tovak::game
