/*
 * Turns a few control points into the mesh of a smooth thick line. The setters here store their
 * value and mark the vertices dirty; OnPopulateMesh then resamples points_ into smooth_points_,
 * and both drawing passes walk that buffer, adding one quad for each pair of neighbours. The area
 * goes in before the line so that the line lies on top.
 */
#include "game/shell/widgets/line_renderer.h"

#include <cstddef>

namespace tovak::game {

using engine::Vector2;

void UILineRenderer::SetPoints(const std::vector<Vector2>& newPoints) {
  points_ = newPoints;
  SetVerticesDirty();
}

void UILineRenderer::SetFillColor(engine::Color color) {
  fill_color_ = color;
  SetVerticesDirty();
}

std::vector<Vector2> UILineRenderer::InterpolatePoints(const std::vector<Vector2>& inputPoints, int32_t smoothness) {
  std::vector<Vector2> result;
  InterpolatePoints(inputPoints, smoothness, result);
  return result;
}

void UILineRenderer::InterpolatePoints(const std::vector<Vector2>& inputPoints, int32_t smoothness,
                                       std::vector<Vector2>& result) {
  // The input is read after this, so result must not be the same vector as inputPoints.
  result.clear();
  const size_t n = inputPoints.size();
  if (n == 0) return;
  for (size_t k = 0; k + 1 < n; ++k) {
    // The ends have no outer neighbour, so the end point stands in for it: p0 equals p1 in the
    // first segment and p3 equals p2 in the last.
    const Vector2 p0 = inputPoints[k == 0 ? 0 : k - 1];
    const Vector2 p1 = inputPoints[k];
    const Vector2 p2 = inputPoints[k + 1];
    const Vector2 p3 = inputPoints[k + 2 < n ? k + 2 : k + 1];
    // t stops short of 1 (0 to 0.9 for a smoothness of 10) because a segment's end is the next
    // one's start. The final point is added after the loop.
    for (int32_t i = 0; i < smoothness; ++i)
      result.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(smoothness)));
  }
  result.push_back(inputPoints.back());
}

// Gives p1 at t = 0 and p2 at t = 1. The slope at p1 is half of p2 - p0, so neighbouring segments
// meet without a kink.
Vector2 UILineRenderer::CatmullRom(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

std::array<Vector2, 4> UILineRenderer::CalculatePerpendicularVertices(Vector2 p1, Vector2 p2, float halfThickness) {
  const Vector2 delta = p2 - p1;
  const float length = delta.magnitude();
  // Avoids dividing by a length near zero; the normal then vanishes and the quad has no width.
  const Vector2 d = length > 0.00001f ? delta / length : Vector2{0, 0};
  const Vector2 n = Vector2{-d.y, d.x} * halfThickness;
  return {p1 - n, p1 + n, p2 - n, p2 + n};
}

void UILineRenderer::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  if (points_.size() < 2) return;
  InterpolatePoints(points_, lineSmoothness, smooth_points_);
  if (fillArea) DrawFilledArea(vh);
  DrawSmoothLine(vh);
}

void UILineRenderer::AddQuad(engine::VertexHelper& vh, const std::array<Vector2, 4>& corners) const {
  const int start = vh.currentVertCount();
  for (const Vector2 corner : corners) vh.AddVert({corner.x, corner.y, 0}, color, DefaultUV);
  // The corners come as two pairs, one at each end of the segment, so the triangles share the
  // diagonal from the second corner to the third.
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 1, start + 3);
}

void UILineRenderer::AddQuadGradient(engine::VertexHelper& vh, Vector2 a, Vector2 baseA, Vector2 baseB, Vector2 b,
                                     engine::Color curveColor, engine::Color baseColor) {
  const int start = vh.currentVertCount();
  vh.AddVert({a.x, a.y, 0}, curveColor, DefaultUV);
  vh.AddVert({baseA.x, baseA.y, 0}, baseColor, DefaultUV);
  vh.AddVert({baseB.x, baseB.y, 0}, baseColor, DefaultUV);
  vh.AddVert({b.x, b.y, 0}, curveColor, DefaultUV);
  // These corners run round the outline instead, so both triangles fan out from a.
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start, start + 2, start + 3);
}

void UILineRenderer::DrawFilledArea(engine::VertexHelper& vh) const {
  engine::Color curveColor = fill_color_;
  engine::Color baseColor = fill_color_;
  // The gradient replaces the fill colour's own alpha, which counts for a flat fill alone.
  if (fillGradient) {
    curveColor.a = 0.8f;
    baseColor.a = 0.1f;
  }
  // Written as i + 1 < size because size - 1 would wrap round for an empty buffer.
  for (size_t i = 0; i + 1 < smooth_points_.size(); ++i) {
    const Vector2 a = smooth_points_[i];
    const Vector2 b = smooth_points_[i + 1];
    AddQuadGradient(vh, a, {a.x, fill_base_y_}, {b.x, fill_base_y_}, b, curveColor, baseColor);
  }
}

void UILineRenderer::DrawSmoothLine(engine::VertexHelper& vh) const {
  const float half = lineThickness * 0.5f;
  for (size_t i = 0; i + 1 < smooth_points_.size(); ++i)
    AddQuad(vh, CalculatePerpendicularVertices(smooth_points_[i], smooth_points_[i + 1], half));
}

}  // namespace tovak::game
