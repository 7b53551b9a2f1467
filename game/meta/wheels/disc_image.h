#pragma once
// An image drawn as the disc (or ellipse) inscribed in its rect rather than as the rect: whole, or, as a
// radially filled 360-degree image, the sector its fill amount sweeps from its origin. A prize wheel's
// slices, rim and hub stay round whatever picture they carry; a picture is mapped over the rect as a
// plain image maps it. Main thread only.

#include "engine/ui/image.h"

namespace tovak::game {

class DiscImage final : public engine::Image {
 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;
};

}  // namespace tovak::game
