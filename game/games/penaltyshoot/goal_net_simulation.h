#pragma once
// GoalNetSimulation: the goal net drawn as a textured mesh of its cloth (GoalNetCloth), one vertex per
// point, two triangles per cell, advanced once per frame. Its rect is the net; the texture repeats
// uvTiling times across it from uvOffset. Main thread only.

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/material.h"
#include "engine/ui/sprite.h"
#include "game/games/penaltyshoot/goal_net_cloth.h"

namespace tovak::game {

class GoalNetSimulation : public engine::Graphic {
 public:
  GoalNetCloth cloth;
  engine::TexturePtr netTexture;  // none: the plain colour
  engine::Vector2 uvTiling{1, 1};
  engine::Vector2 uvOffset{0, 0};

  // The net's texture, under the mesh's texture coordinates; null draws the plain colour.
  engine::TexturePtr mainTexture() const override { return netTexture; }
  // A new texture, drawn from the next frame.
  void SetNetTexture(engine::TexturePtr texture);

  // The grid for the current rect, then a redraw.
  void BuildNet();
  // A ball's impact at a world point, applied over the impact duration (defaults for negative values).
  void ApplyBallImpactAtWorld(engine::Vector3 world, float radius = -1, float force = -1);
  // Drags the free points near a net-local point along `direction` with this frame's delta time (negative
  // radius or force: the drag defaults).
  void ApplyDragForce(engine::Vector2 localPosition, engine::Vector2 direction, float radius = -1, float force = -1);
  engine::Vector2 WorldToNetLocal(engine::Vector3 world) const;
  engine::Vector3 NetLocalToWorld(engine::Vector2 local) const;
  float GetNetBottomLocalY() const;
  // The rect of the net, its local space; empty without a rect transform.
  engine::Rect NetRect() const;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnRectTransformDimensionsChange() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;
};

}  // namespace tovak::game
