/*
 * Connects the cloth to the UI: enabling or resizing rebuilds the grid from the rect, each update
 * steps the cloth and marks the vertices dirty, and OnPopulateMesh turns the current points into
 * vertices and triangles. World positions are converted to the net's local space before they reach
 * the cloth.
 */
#include "game/games/penaltyshoot/goal_net_simulation.h"

#include <utility>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

engine::Rect GoalNetSimulation::NetRect() const {
  const engine::RectTransform* rt = rectTransform();
  return rt ? rt->rect() : engine::Rect{};
}

void GoalNetSimulation::SetNetTexture(engine::TexturePtr texture) {
  netTexture = std::move(texture);
  SetMaterialDirty();
  SetVerticesDirty();
}

void GoalNetSimulation::BuildNet() {
  // A rect without area leaves the previous grid in place, and impacts still queued carry over to
  // a new one.
  cloth.Build(NetRect());
  SetVerticesDirty();
}

void GoalNetSimulation::OnEnable() {
  Graphic::OnEnable();
  BuildNet();
}

void GoalNetSimulation::OnRectTransformDimensionsChange() {
  Graphic::OnRectTransformDimensionsChange();
  // While inactive the resize is skipped, because OnEnable builds from the rect as it is then.
  if (isActiveAndEnabled()) BuildNet();
}

void GoalNetSimulation::Update() {
  if (!cloth.IsBuilt()) return;
  cloth.Step(engine::Time::deltaTime());
  SetVerticesDirty();
}

void GoalNetSimulation::ApplyBallImpactAtWorld(engine::Vector3 world, float radius, float force) {
  cloth.ApplyBallImpact(WorldToNetLocal(world), radius, force);
}

void GoalNetSimulation::ApplyDragForce(engine::Vector2 localPosition, engine::Vector2 direction, float radius, float force) {
  cloth.ApplyDragForce(localPosition, direction, radius, force, engine::Time::deltaTime());
}

engine::Vector2 GoalNetSimulation::WorldToNetLocal(engine::Vector3 world) const {
  // The local z is dropped, so a ball in front of or behind the net strikes the point straight
  // across from it in the net's plane.
  const engine::Vector3 local = transform()->InverseTransformPoint(world);
  return {local.x, local.y};
}

engine::Vector3 GoalNetSimulation::NetLocalToWorld(engine::Vector2 local) const {
  return transform()->TransformPoint({local.x, local.y, 0});
}

float GoalNetSimulation::GetNetBottomLocalY() const { return NetRect().yMin(); }

void GoalNetSimulation::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  // A second chance to build, for a net whose rect had no area when it was enabled. If it still
  // has none, the mesh stays empty.
  if (!cloth.IsBuilt()) cloth.Build(NetRect());
  if (!cloth.IsBuilt()) return;
  const int32_t cols = cloth.ColumnCount(), rows = cloth.RowCount();
  // Texture coordinates divide by the number of cells, one less than the points, so the last
  // column and row reach exactly 1; column 12 of 24 gives 0.5.
  const float columns = static_cast<float>(cols - 1), rowSegments = static_cast<float>(rows - 1);
  const auto& points = cloth.Points();
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < cols; ++j) {
      const NetPoint& point = points[static_cast<size_t>(i * cols + j)];
      const engine::Vector2 uv{uvOffset.x + static_cast<float>(j) / columns * uvTiling.x,
                               uvOffset.y + (1 - static_cast<float>(i) / rowSegments) * uvTiling.y};
      vh.AddVert({point.Position.x, point.Position.y, 0}, color, uv);
    }
  }
  for (int32_t i = 0; i + 1 < rows; ++i) {
    for (int32_t j = 0; j + 1 < cols; ++j) {
      // Vertices were added in point order, so point indices serve as vertex indices. With 25
      // points per row the first cell uses 0, 1, 25 and 26, and its two triangles share the edge
      // from 1 to 25.
      const int topLeft = i * cols + j, topRight = topLeft + 1, bottomLeft = topLeft + cols, bottomRight = bottomLeft + 1;
      vh.AddTriangle(topLeft, bottomLeft, topRight);
      vh.AddTriangle(topRight, bottomLeft, bottomRight);
    }
  }
}

}  // namespace tovak::game
