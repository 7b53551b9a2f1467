/*
 * Appends vertices and index triples to the helper's two buffers, with quads going through the
 * triangle range check too.
 */
#include "engine/ui/mesh.h"

namespace tovak::engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
  const int n = currentVertCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  const int start = currentVertCount();
  for (const UIVertex& v : quad) vertices_.push_back(v);
  // Both triangles share the diagonal from corner 0 to corner 2.
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

}  // namespace tovak::engine
