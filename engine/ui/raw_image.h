#pragma once
// RawImage: a graphic that shows a whole texture over its rect: a picture by name (`texture`), or a
// RenderTexture that code draws into (render_texture.h), which is shown in its place while set. The
// mesh is one quad with the texture coordinates of uvRect. Main thread only.

#include <memory>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/render_texture.h"

namespace tovak::engine {

class RawImage : public Graphic {
 public:
  // The part of the texture shown, in fractions (the whole by default); picked up at the next canvas update.
  Rect uvRect{0, 0, 1, 1};

  const TexturePtr& texture() const { return texture_; }
  void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }
  // Shown instead of texture while set; the image shares it with whoever draws into it.
  const std::shared_ptr<RenderTexture>& renderTexture() const { return render_texture_; }
  void SetRenderTexture(std::shared_ptr<RenderTexture> target) { render_texture_ = std::move(target); }

  TexturePtr mainTexture() const override { return texture_ ? texture_ : Graphic::mainTexture(); }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void PollChanges() override;

 private:
  TexturePtr texture_;
  std::shared_ptr<RenderTexture> render_texture_;
  Rect mesh_uv_{0, 0, 1, 1};
};

}  // namespace tovak::engine
