#pragma once
// UILineRenderer: a UI graphic that draws a thick polyline through its points, smoothed by uniform
// Catmull-Rom interpolation, optionally over a filled area down to a horizontal base line (the crash
// games' multiplier curve). Points are in the graphic's local space; the graphic's colour tints the line.
// The mesh is rebuilt when the canvas finds the graphic dirty; a rebuild reuses its buffers. Members are
// set by the layout; main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh.h"

namespace tovak::game {

class UILineRenderer : public engine::Graphic {
 public:
  static constexpr engine::Vector2 DefaultUV{0, 0};

  float lineThickness = 2;  // the full width, local units
  int32_t lineSmoothness = 10;  // interpolated points per input segment
  bool fillArea = false;
  bool fillGradient = false;  // the area fades from the curve down to the base line

  // Keeps a copy of the points and marks the mesh for a rebuild.
  void SetPoints(const std::vector<engine::Vector2>& newPoints);
  const std::vector<engine::Vector2>& Points() const { return points_; }
  // The result of the last rebuild.
  const std::vector<engine::Vector2>& SmoothPoints() const { return smooth_points_; }

  engine::Color FillColor() const { return fill_color_; }
  // Marks the mesh for a rebuild.
  void SetFillColor(engine::Color color);
  float FillBaseY() const { return fill_base_y_; }
  // Takes effect at the next rebuild; does not ask for one.
  void SetFillBaseY(float y) { fill_base_y_ = y; }

  // (n - 1) x smoothness + 1 points through every input point (only the last one for a smoothness of 0);
  // none for no input.
  static std::vector<engine::Vector2> InterpolatePoints(const std::vector<engine::Vector2>& inputPoints,
                                                        int32_t smoothness);
  static void InterpolatePoints(const std::vector<engine::Vector2>& inputPoints, int32_t smoothness,
                                std::vector<engine::Vector2>& result);
  static engine::Vector2 CatmullRom(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                    float t);
  // p1 - n, p1 + n, p2 - n, p2 + n, with n the unit normal of p1 -> p2 times halfThickness (zero for
  // points closer than 0.00001).
  static std::array<engine::Vector2, 4> CalculatePerpendicularVertices(engine::Vector2 p1, engine::Vector2 p2,
                                                                       float halfThickness);

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void AddQuad(engine::VertexHelper& vh, const std::array<engine::Vector2, 4>& corners) const;
  static void AddQuadGradient(engine::VertexHelper& vh, engine::Vector2 a, engine::Vector2 baseA,
                              engine::Vector2 baseB, engine::Vector2 b, engine::Color curveColor,
                              engine::Color baseColor);
  void DrawFilledArea(engine::VertexHelper& vh) const;
  void DrawSmoothLine(engine::VertexHelper& vh) const;

  std::vector<engine::Vector2> points_;
  std::vector<engine::Vector2> smooth_points_;
  float fill_base_y_ = 0;
  engine::Color fill_color_{0.5f, 0.5f, 0.5f, 1};
};

}  // namespace tovak::game
