#pragma once
// Renderer: something drawn in the world rather than on a canvas (sprites, and later lines and particles),
// with the world-space box around what it draws. SpriteRenderer: a sprite at its transform, sized by the
// sprite's pixels per unit around its pivot. Members are set by the layout; main thread only.

#include <cstdint>
#include <span>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/bounds.h"
#include "engine/ui/material.h"
#include "engine/ui/sprite.h"

namespace tovak::engine {

class Renderer : public Behaviour {
 public:
  MaterialPtr material;
  int sortingLayerID = 0;
  int sortingOrder = 0;

  // The axis-aligned box, in world space, around what it draws.
  virtual Bounds bounds() const = 0;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  SpritePtr sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;

  // The sprite's rect in world units around the pivot (an empty box at the origin without a sprite).
  Bounds localBounds() const;
  Bounds bounds() const override;

  // Every active and enabled sprite renderer, in no order; valid until the next enable or disable of one.
  // Lets a painter find them without walking every behaviour of the scene.
  static std::span<SpriteRenderer* const> Enabled();
  // Rises with each renderer made: creation order.
  uint64_t creationIndex() const { return creation_index_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t creation_index_;
  bool listed_ = false;
};

}  // namespace tovak::engine
