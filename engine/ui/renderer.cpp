/*
 * Keeps a shared list of the enabled sprite renderers and works out the box each sprite fills.
 * OnEnable and OnDisable add and remove the renderer, with listed_ making repeated calls harmless.
 * World bounds are built from the local ones on each call, with nothing cached.
 */
#include "engine/ui/renderer.h"

#include <algorithm>

#include "engine/core/transform.h"

#include <vector>

namespace tovak::engine {
namespace {

std::vector<SpriteRenderer*>& EnabledList() {
  static std::vector<SpriteRenderer*> list;
  return list;
}

uint64_t next_creation_index = 0;

}  // namespace

SpriteRenderer::SpriteRenderer() : creation_index_(next_creation_index++) {}

// Leaves the list even if no disable came first, so no dangling pointer stays in it.
SpriteRenderer::~SpriteRenderer() { OnDisable(); }

void SpriteRenderer::OnEnable() {
  if (listed_) return;
  EnabledList().push_back(this);
  listed_ = true;
}

void SpriteRenderer::OnDisable() {
  if (!listed_) return;
  std::vector<SpriteRenderer*>& list = EnabledList();
  const auto it = std::find(list.begin(), list.end(), this);
  // The last entry takes the freed slot, so nothing is shifted but the list's order changes.
  // Drawing order must not rely on it.
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  listed_ = false;
}

std::span<SpriteRenderer* const> SpriteRenderer::Enabled() { return EnabledList(); }

Bounds SpriteRenderer::localBounds() const {
  if (!sprite || !(sprite->pixelsPerUnit > 0)) return Bounds{};
  const float ppu = sprite->pixelsPerUnit;
  const Vector2 size{sprite->rect.width / ppu, sprite->rect.height / ppu};
  Vector2 pivot = sprite->pivot;
  // Flipping mirrors the sprite about its pivot, not its middle. A 200 x 100 sprite at 100 pixels
  // per unit with pivot (0, 0) is centred at (1, 0.5); flipX moves that to (-1, 0.5).
  if (flipX) pivot.x = 1 - pivot.x;
  if (flipY) pivot.y = 1 - pivot.y;
  const Vector2 centre = Vector2::Scale(Vector2{0.5f, 0.5f} - pivot, size);
  return Bounds(Vector3(centre), Vector3(size));
}

Bounds SpriteRenderer::bounds() const {
  const Bounds local = localBounds();
  const Matrix4x4 m = transform()->localToWorldMatrix();
  const Vector3 lo = local.min(), hi = local.max();
  // Starts as a point at one corner, since a default box would draw the origin in. All eight
  // corners follow, because under rotation any of them may be the outermost.
  Bounds world(m.MultiplyPoint(lo), Vector3::zero());
  for (float x : {lo.x, hi.x})
    for (float y : {lo.y, hi.y})
      for (float z : {lo.z, hi.z}) world.Encapsulate(m.MultiplyPoint({x, y, z}));
  return world;
}

}  // namespace tovak::engine
