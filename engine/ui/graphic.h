#pragma once
// Graphic: the base of everything a canvas draws (images, texts, custom meshes). A graphic fills its mesh,
// in its rect's space, in OnPopulateMesh; the canvas calls it at its next update after SetVerticesDirty().
// A custom-mesh graphic derives from Graphic, overrides OnPopulateMesh and marks itself dirty when its
// data changes.
//
// The drawn colour is the vertex colour times the renderer's colour and alpha (set by selectable
// transitions and cross-fades) times the alpha of the canvas groups above it.
//
// NOTE: a derived class that overrides OnEnable, OnDisable or OnDestroy must call the base version.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/material.h"
#include "engine/ui/mesh.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::engine {

class Canvas;
class RectTransform;

// Per-graphic draw state beside the graphic's own colour.
struct CanvasRenderer {
  Color color = Color::white();
  float alpha = 1;
  bool cull = false;  // not drawn and not hit
};

class Graphic : public Behaviour, public IRectTransformDimensionsChangeHandler {
 public:
  ~Graphic() override;

  // The public fields (color, raycastTarget, material) are declared at the end, among the state each
  // frame's passes read beside them.

  // The object's RectTransform, or null when it has a plain one.
  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above the object, or null.
  Canvas* canvas() const;
  // The graphic's place in the draw order at the last canvas update; -1 when it is not drawn.
  int depth() const;

  CanvasRenderer& canvasRenderer() { return renderer_; }
  const CanvasRenderer& canvasRenderer() const { return renderer_; }
  // Fades without an animation: the renderer takes the target at once (the canvas has no timed fades).
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // The mesh as last filled; fills it first when it is dirty.
  const UIMesh& mesh();
  bool verticesDirty() const { return vertices_dirty_; }
  virtual void SetVerticesDirty() { vertices_dirty_ = true; }
  virtual void SetMaterialDirty() {}
  // Marks the layout that contains this graphic for the next canvas update.
  void SetLayoutDirty();
  void SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
    SetLayoutDirty();
  }
  // Fills the mesh now.
  void Rebuild();
  // A number no other filling of any graphic's mesh had: equal numbers mean the same mesh, unchanged.
  uint64_t meshFill() const { return mesh_fill_; }

  // The texture the mesh samples; null for plain colour.
  virtual TexturePtr mainTexture() const { return material ? material->mainTexture() : nullptr; }

  // Whether a raycast at the screen point hits this graphic beyond its rect (true for a plain graphic).
  virtual bool IsRaycastLocationValidForGraphic(Vector2 /*screenPoint*/) const { return true; }

  void OnRectTransformDimensionsChange() override;

 protected:
  // Default: one quad over the rect in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Called at every canvas update while drawn: marks the mesh dirty when what it is built from changed.
  // The base checks the colour; a derived graphic checks its own fields and calls the base.
  virtual void PollChanges();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class CanvasSystem;
  // Cold first, hot last: the canvas's passes over every drawn graphic read its renderer, mesh and polled
  // state (and a derived graphic's polled fields right behind), so those share as few cache lines as can be.
  int depth_ = -1;
  // Its entry in the canvas's element lists, valid while system_stamp_ matches them.
  int system_index_ = -1;
  uint64_t depth_stamp_ = 0;
  uint64_t system_stamp_ = 0;

 public:
  // Applied to the mesh; null draws with the default UI material.
  MaterialPtr material;

 private:
  UIMesh mesh_;
  uint64_t mesh_fill_ = 0;
  CanvasRenderer renderer_;
  bool vertices_dirty_ = true;

 public:
  bool raycastTarget = true;
  Color color;  // white; read at every mesh fill

 private:
  Color mesh_color_;  // the colour the mesh was filled with
};

}  // namespace tovak::engine
