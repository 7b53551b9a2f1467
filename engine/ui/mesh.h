#pragma once
// The mesh a UI graphic draws, in its rect's space, and VertexHelper, the builder a graphic fills it with.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace tovak::engine {

struct UIVertex {
  Vector3 position;
  Color color;
  Vector2 uv0;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int32_t> indices;  // three per triangle
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// Keeps its buffers between uses, so refilling a mesh of the same size allocates nothing.
class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(Vector3 position, Color color, Vector2 uv0) { vertices_.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
  // Indices of vertices already added; out-of-range triangles are ignored.
  void AddTriangle(int a, int b, int c);
  // Four vertices in order (bottom-left, top-left, top-right, bottom-right) as two triangles.
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
  // A quad over `rect` whose corners take the corners of the texture rect `uv`.
  void AddQuad(const Rect& rect, Color color, const Rect& uv = {0, 0, 1, 1}) {
    AddUIVertexQuad({UIVertex{{rect.xMin(), rect.yMin(), 0}, color, {uv.xMin(), uv.yMin()}},
                     UIVertex{{rect.xMin(), rect.yMax(), 0}, color, {uv.xMin(), uv.yMax()}},
                     UIVertex{{rect.xMax(), rect.yMax(), 0}, color, {uv.xMax(), uv.yMax()}},
                     UIVertex{{rect.xMax(), rect.yMin(), 0}, color, {uv.xMax(), uv.yMin()}}});
  }

  UIVertex GetUIVertex(int index) const { return vertices_[static_cast<size_t>(index)]; }
  void SetUIVertex(const UIVertex& vertex, int index) { vertices_[static_cast<size_t>(index)] = vertex; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int32_t>& indices() const { return indices_; }

  // A mesh that outgrows its room gets twice its old room at least, as a growing list does, so a text
  // that gets a character longer now and then (a popup's amount) does not make its room at every length.
  void FillMesh(UIMesh& mesh) const {
    AssignKeepingRoom(mesh.vertices, vertices_);
    AssignKeepingRoom(mesh.indices, indices_);
  }

 private:
  template <class T>
  static void AssignKeepingRoom(std::vector<T>& to, const std::vector<T>& from) {
    if (from.size() > to.capacity()) to.reserve(std::max(from.size(), 2 * to.capacity()));
    to.assign(from.begin(), from.end());
  }

  std::vector<UIVertex> vertices_;
  std::vector<int32_t> indices_;
};

}  // namespace tovak::engine
