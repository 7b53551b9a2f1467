#pragma once
// The scratch surface, a small library of its own that knows nothing of prizes or bets:
//
//   ScratchCardGrid              a coarse bit grid over a rect: which parts were scratched
//   ScratchCardMask              the base of a scratchable surface: its reveal share and the report of it
//   ScratchCardMaskVeil          the surface: a drag paints the brush into a private render texture that
//                                the raw image on the same object shows, and marks the grid cell under it
//   ScratchCardMaskVeilDissolve  fades the surface out once it counts as revealed
//   ScratchItemTracker           turns the grid into one report per item cell of a rows x columns layout
//
// Headless, the render texture is kept and erased the same way; only nothing draws it. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/event_data.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/material.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/render_texture.h"
#include "engine/ui/ui_hooks.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

// A cell of the grid or of an item layout: x the column, y the row.
struct ScratchCell {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const ScratchCell&, const ScratchCell&) = default;
};

struct ScratchCardGrid {
  static constexpr int32_t kMaxWidth = 256;
  static constexpr int32_t kMaxHeight = 64;

  int32_t Width = 0;
  int32_t Height = 0;
  // One word per column: bit y of word x is set when cell (x, y) was scratched; y grows upwards.
  std::vector<uint64_t> cells;

  // The grid for `rect`: (width / height) x (1 / brushScale.x) x gridScale columns and (1 / brushScale.y)
  // x gridScale rows, each held to 1..256 and 1..64 and truncated; previous's bits when the size is the
  // same, else all clear.
  static ScratchCardGrid Generate(const engine::Rect& rect, engine::Vector2 brushScale, int32_t gridScale,
                                  const ScratchCardGrid& previous);

  bool Valid() const { return Width > 0 && Height > 0; }
  // Set bits over all cells; NaN for a grid never built.
  float GetVisitedPercent() const;
  bool GetVisited(int32_t x, int32_t y) const;  // false outside
  // False outside; else sets or clears the bit and says whether it changed.
  bool SetVisited(int32_t x, int32_t y, bool value);
  void ClearVisited();
  // Set bits in columns [x0, x1) and rows [y0, y1).
  int32_t CountVisited(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const;
  // Cell (x, y) of containerRect: its size and, as its position, its centre.
  engine::Rect CalculateCellRect(const engine::Rect& containerRect, int32_t x, int32_t y) const;
  ScratchCell LocalPointToCell(const engine::Rect& rect, engine::Vector2 point) const;
};

class ScratchCardMask : public TovakBehaviour {
 public:
  // (progress, isRevealed).
  engine::Event<float, bool> RevealProgressChanged;
  float revealedAt = 0.75f;

  virtual float GetRevealProgress() const = 0;
  // NaN (a grid never built) counts as not revealed.
  bool IsRevealed() const { return GetRevealProgress() >= revealedAt; }
  void OnRevealProgressChanged();
};

class ScratchCardMaskVeil : public ScratchCardMask,
                            public engine::IPointerDownHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IRectTransformDimensionsChangeHandler {
 public:
  // The brush made when none is set; its "_OffsetScale" places a stamp, its "_Hardness" (0 to 1) is the
  // share of the radius erased whole.
  static constexpr const char* kDefaultBrushResource = "Materials/ScratchCard_DefaultBrush";
  static constexpr const char* kOffsetScaleProperty = "_OffsetScale";
  static constexpr const char* kHardnessProperty = "_Hardness";
  static int OffsetScalePropertyId();

  // ---- settings (layout data)
  engine::MaterialPtr brushMaterial;        // copied before use; none: the default brush
  engine::Vector2 brushScale{0.25f, 0.25f};  // brush size as a share of the rect's height
  int32_t interpolationMaxCount = 4;        // most stamps per drag event, the last one included
  int32_t interpolationMinDistance = 8;     // screen pixels per interpolated stamp; above 0
  float maskTextureScale = 1;               // render-texture pixels per rect unit
  float maxMaskTextureSize = 512;           // largest render-texture width
  int32_t gridScale = 2;                    // grid cells per brush size

  // Invoked on every press on the surface, scratchable or not.
  engine::Event<> PointerDown;

  float GetRevealProgress() const override { return grid_.GetVisitedPercent(); }
  // Clears the grid and the surface and reports the progress.
  void Restore();

  bool InputEnabled() const { return input_enabled_; }
  void SetInputEnabled(bool value) { input_enabled_ = value; }
  engine::RawImage* Image();
  engine::RectTransform* MyRect();
  const ScratchCardGrid& Grid() const { return grid_; }
  const std::shared_ptr<engine::RenderTexture>& TargetTexture() const { return target_texture_; }
  const engine::MaterialPtr& Brush() const { return brush_; }
  engine::Vector2 PrevDrawPosition() const { return prev_draw_position_; }
  // Stamps drawn since the mask was enabled (for tests and the bench).
  int64_t StampCount() const { return stamp_count_; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnRectTransformDimensionsChange() override;

  // The set-up: grid, render texture and brush for the current rect; nothing for an empty rect.
  void Reload();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool DrawAt(engine::Vector2 screenPoint);
  void ClearTarget();
  void SaveBaseTexture();

  bool input_enabled_ = true;
  bool base_texture_saved_ = false;
  engine::TexturePtr base_texture_;
  engine::MaterialPtr brush_;
  ScratchCardGrid grid_;
  std::shared_ptr<engine::RenderTexture> target_texture_;
  engine::Ref<engine::RawImage> image_;
  engine::Ref<engine::RectTransform> rect_transform_;
  engine::Vector2 prev_draw_position_;
  int64_t stamp_count_ = 0;
};

class ScratchCardMaskVeilDissolve : public TovakBehaviour {
 public:
  float duration = 0.5f;  // seconds of the fade

  bool IsFading() const { return fading_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnReveal(float progress, bool isRevealed);
  engine::Graphic* Image();

  engine::Ref<engine::Graphic> image_;
  engine::Ref<ScratchCardMaskVeil> mask_;
  engine::Subscription reveal_;
  bool fading_ = false;
  float elapsed_ = 0;
  bool was_revealed_ = false;
};

class ScratchItemTracker : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<ScratchCardMaskVeil> scratchCardMask;
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;  // only checked for presence
  bool trackItemReveal = true;
  float cellRevealThreshold = 0.75f;

  // (cell, item index, percentage): once per item cell until the next InitializeTracker.
  engine::Event<ScratchCell, int32_t, float> OnCellRevealed;

  void InitializeTracker(int32_t rows, int32_t columns);
  void InitializeTracker();

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  float GetCellRevealPercentage(int32_t x, int32_t y) const;
  bool IsCellRevealed(int32_t x, int32_t y) const { return GetCellRevealPercentage(x, y) >= cellRevealThreshold; }
  int32_t GetItemIndexFromCell(int32_t x, int32_t y) const { return x + y * columns_; }
  ScratchCell GetCellFromItemIndex(int32_t index) const;
  std::vector<ScratchCell> GetRevealedCells() const;
  std::vector<int32_t> GetRevealedItemIndices() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static int64_t Key(int32_t x, int32_t y) { return (int64_t{y} << 32) | static_cast<uint32_t>(x); }
  void OnReveal(float progress, bool isRevealed);
  void UpdatePercentages();
  void Evaluate();

  int32_t rows_ = 0;
  int32_t columns_ = 0;
  std::unordered_map<int64_t, float> percentages_;
  std::unordered_map<int64_t, bool> revealed_;
  engine::Subscription reveal_;
};

}  // namespace tovak::game
