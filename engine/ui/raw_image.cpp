/*
 * Builds the quad and spots edits of the public uvRect by comparing copies.
 */
#include "engine/ui/raw_image.h"

#include "engine/ui/mesh.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  // Stored before the early return, so a missing rect does not cause dirtying at each poll.
  mesh_uv_ = uvRect;
  const RectTransform* r = rectTransform();
  if (!r) return;
  vh.AddQuad(r->rect(), color, uvRect);
}

void RawImage::PollChanges() {
  if (!(uvRect == mesh_uv_)) SetVerticesDirty();
  Graphic::PollChanges();
}

}  // namespace tovak::engine
