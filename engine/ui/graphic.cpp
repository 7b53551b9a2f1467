#include "engine/ui/graphic.h"

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {

// The lists hold a graphic whether it is live or not, so one that goes without OnDestroy (never awoken,
// or a derived OnDestroy that skips the base) must still be dropped from them.
Graphic::~Graphic() { CanvasSystem::NoteGraphicDestroyed(*this); }

RectTransform* Graphic::rectTransform() const { return AsRectTransform(transform()); }

Canvas* Graphic::canvas() const {
  for (const GameObject* o = gameObject(); o; o = o->parent()) {
    for (size_t i = 0; i < o->componentCount(); ++i) {
      auto* c = dynamic_cast<Canvas*>(o->GetComponentAt(i));
      if (c && c->isActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}

int Graphic::depth() const {
  const CanvasSystem& system = CanvasSystem::Current();
  return depth_stamp_ == system.draw_stamp_ ? depth_ : -1;
}

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
  const Color c = useAlpha ? target : Color{target.r, target.g, target.b, renderer_.color.a};
  renderer_.color = c;
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) { renderer_.alpha = alpha; }

const UIMesh& Graphic::mesh() {
  if (vertices_dirty_) Rebuild();
  return mesh_;
}

void Graphic::SetLayoutDirty() {
  if (RectTransform* r = rectTransform()) CanvasSystem::Current().MarkLayoutForRebuild(r);
}

void Graphic::Rebuild() {
  static thread_local VertexHelper helper;
  helper.Clear();
  mesh_color_ = color;
  vertices_dirty_ = false;
  OnPopulateMesh(helper);
  helper.FillMesh(mesh_);
  static uint64_t fills = 0;
  mesh_fill_ = ++fills;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const RectTransform* r = rectTransform();
  if (!r) return;
  vh.AddQuad(r->rect(), color);
}

void Graphic::PollChanges() {
  // Bitwise, two loads a side: a colour whose bits changed fills the mesh again (a zero's sign too), and
  // a NaN that stays as it was does not fill it at every update.
  if (std::memcmp(&color, &mesh_color_, sizeof(Color)) != 0) SetVerticesDirty();
}

void Graphic::OnRectTransformDimensionsChange() {
  SetVerticesDirty();
  if (!CanvasSystem::Current().IsRebuildingLayout()) SetLayoutDirty();
}

void Graphic::OnEnable() {
  CanvasSystem::NoteGraphicToggled(*this);
  SetAllDirty();
}

void Graphic::OnDisable() {
  CanvasSystem::NoteGraphicToggled(*this);
  SetLayoutDirty();
}

void Graphic::OnDestroy() { CanvasSystem::NoteGraphicDestroyed(*this); }

}  // namespace tovak::engine
