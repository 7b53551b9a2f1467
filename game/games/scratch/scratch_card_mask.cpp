/*
 * Turns drags over a surface into erased pixels, a reveal share and reports per item cell. A drag
 * event becomes one or more stamps; each marks one grid cell and erases an ellipse of the render
 * texture, and when a bit was newly set the mask sends its progress once for the event. The
 * dissolve and the item tracker subscribe to that report in their OnEnable and drop it in
 * OnDisable. The grid is the state they share: the mask writes it, the tracker counts its bits per
 * item cell. Reload has to succeed before a drag can stamp, since it builds the grid, texture and
 * brush.
 */
#include "game/games/scratch/scratch_card_mask.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::game {

// ---- ScratchCardGrid

ScratchCardGrid ScratchCardGrid::Generate(const engine::Rect& rect, engine::Vector2 brushScale, int32_t gridScale,
                                          const ScratchCardGrid& previous) {
  const float scale = static_cast<float>(gridScale);
  // The brush is sized by the rect's height, so the aspect ratio enters the column count only. A
  // 400 x 400 rect with brush 0.25 and gridScale 2 gives 1 x 4 x 2 = 8 columns and 8 rows; 800 x
  // 400 gives 16 columns.
  const float width = (rect.width / rect.height) * (1 / brushScale.x) * scale;
  const float height = (1 / brushScale.y) * scale;
  // NaN (a zero or broken size) is held at the least.
  auto held = [](float v, int32_t most) {
    if (!(v >= 1)) return 1;
    // The upper limit is tested before the cast, because converting a float beyond the int range
    // is undefined.
    return v >= static_cast<float>(most) ? most : static_cast<int32_t>(v);
  };
  ScratchCardGrid grid;
  grid.Width = held(width, kMaxWidth);
  grid.Height = held(height, kMaxHeight);
  // Bits are tied to cell indices, so they carry over only when both dimensions match. A width of
  // 410 gives 8.2 columns, still 8, and keeps them.
  if (previous.Width == grid.Width && previous.Height == grid.Height && previous.cells.size() == static_cast<size_t>(grid.Width))
    grid.cells = previous.cells;
  else
    grid.cells.assign(static_cast<size_t>(grid.Width), 0);
  return grid;
}

float ScratchCardGrid::GetVisitedPercent() const {
  // NaN makes a later >= comparison false, so an unbuilt grid does not read as revealed.
  if (Width <= 0 || Height <= 0) return std::numeric_limits<float>::quiet_NaN();
  int64_t set = 0;
  for (uint64_t word : cells) set += std::popcount(word);
  return static_cast<float>(static_cast<double>(set) / (static_cast<double>(Width) * Height));
}

bool ScratchCardGrid::GetVisited(int32_t x, int32_t y) const {
  // The fields are public and can disagree, so the column is checked against the vector as well as
  // Width.
  if (x < 0 || y < 0 || x >= Width || y >= Height || static_cast<size_t>(x) >= cells.size()) return false;
  return (cells[static_cast<size_t>(x)] >> y) & 1u;
}

bool ScratchCardGrid::SetVisited(int32_t x, int32_t y, bool value) {
  if (x < 0 || y < 0 || x >= Width || y >= Height || static_cast<size_t>(x) >= cells.size()) return false;
  uint64_t& word = cells[static_cast<size_t>(x)];
  // The one must be 64 bits wide: rows go up to 63, and shifting a 32-bit value that far is
  // undefined.
  const uint64_t bit = uint64_t{1} << y;
  const uint64_t before = word;
  word = value ? (word | bit) : (word & ~bit);
  // The caller learns whether the bit flipped; this is how a drag over scratched cells ends
  // without a report.
  return word != before;
}

void ScratchCardGrid::ClearVisited() { std::fill(cells.begin(), cells.end(), 0); }

int32_t ScratchCardGrid::CountVisited(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, Width), y1 = std::min(y1, Height);
  if (x0 >= x1 || y0 >= y1) return 0;
  // Builds a mask of the wanted rows: y0 = 4 and y1 = 8 give 0xF shifted by 4, or 0xF0. A full 64
  // rows is handled apart because shifting by 64 is undefined.
  const uint64_t rows = (y1 - y0 >= 64 ? ~uint64_t{0} : ((uint64_t{1} << (y1 - y0)) - 1)) << y0;
  int32_t count = 0;
  for (int32_t x = x0; x < x1 && static_cast<size_t>(x) < cells.size(); ++x) count += std::popcount(cells[static_cast<size_t>(x)] & rows);
  return count;
}

engine::Rect ScratchCardGrid::CalculateCellRect(const engine::Rect& containerRect, int32_t x, int32_t y) const {
  const float w = containerRect.width / static_cast<float>(Width), h = containerRect.height / static_cast<float>(Height);
  // In a 400 x 400 container at the origin with 8 x 8 cells, cell (1, 2) gives (75, 125, 50, 50).
  return {containerRect.xMin() + w * (static_cast<float>(x) + 0.5f), containerRect.yMin() + h * (static_cast<float>(y) + 0.5f), w, h};
}

ScratchCell ScratchCardGrid::LocalPointToCell(const engine::Rect& rect, engine::Vector2 point) const {
  // Floor, not truncation, keeps a point just left of the rect at -1 instead of pulling it into
  // column 0. With a rect from -200 to 200 and 8 columns, 199 falls in column 7 and 200 in column
  // 8, which is outside.
  const double cx = std::floor((point.x - rect.xMin()) / (rect.width / static_cast<float>(Width)));
  const double cy = std::floor((point.y - rect.yMin()) / (rect.height / static_cast<float>(Height)));
  // Far outside (or NaN) stays outside: held within the 32-bit range before the conversion.
  auto held = [](double v) {
    if (!(v > -1e9)) return int32_t{-1};
    return v > 1e9 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(v);
  };
  return {held(cx), held(cy)};
}

// ---- ScratchCardMask

void ScratchCardMask::OnRevealProgressChanged() {
  const float progress = GetRevealProgress();
  // Sent on each call, not just when the threshold is crossed; a listener that wants the crossing
  // has to remember the last state.
  RevealProgressChanged.Invoke(progress, progress >= revealedAt);
}

// ---- ScratchCardMaskVeil

int ScratchCardMaskVeil::OffsetScalePropertyId() {
  static const int id = engine::MaterialProperty::Id(kOffsetScaleProperty);
  return id;
}

engine::RawImage* ScratchCardMaskVeil::Image() {
  if (!image_) image_ = GetComponent<engine::RawImage>();
  return image_.get();
}

engine::RectTransform* ScratchCardMaskVeil::MyRect() {
  if (!rect_transform_) rect_transform_ = GetComponent<engine::RectTransform>();
  return rect_transform_.get();
}

void ScratchCardMaskVeil::Awake() {
  ScratchCardMask::Awake();
  SaveBaseTexture();
}

void ScratchCardMaskVeil::SaveBaseTexture() {
  if (base_texture_saved_) return;
  // Set even when no image is found, so the first call decides the base picture; without one,
  // ClearTarget paints plain white.
  base_texture_saved_ = true;
  if (engine::RawImage* image = Image()) base_texture_ = image->texture();
}

void ScratchCardMaskVeil::OnEnable() {
  ScratchCardMask::OnEnable();
  Reload();
}

void ScratchCardMaskVeil::OnDisable() {
  // The image lets go of the texture before the mask does. With the target gone OnDrag returns
  // early, and the next enable builds a fresh one. The bits are cleared without a report, unlike
  // in Restore.
  if (engine::RawImage* image = Image()) image->SetRenderTexture(nullptr);
  target_texture_.reset();
  brush_.reset();
  if (grid_.Valid()) grid_.ClearVisited();
  ScratchCardMask::OnDisable();
}

void ScratchCardMaskVeil::OnRectTransformDimensionsChange() {
  // Called here too, so the picture is saved even if a size change arrives before Awake.
  SaveBaseTexture();
  Reload();
}

void ScratchCardMaskVeil::Reload() {
  engine::RectTransform* rect = MyRect();
  if (!rect) return;
  const engine::Rect r = rect->rect();
  // Written as a negated test so NaN is turned away as well. Returning here keeps the current
  // grid, texture and brush.
  if (!(r.width > 0) || !(r.height > 0)) return;
  grid_ = ScratchCardGrid::Generate(r, brushScale, std::max(gridScale, 1), grid_);

  // Width is capped first and height follows from the aspect ratio: a 1000 x 500 rect at scale 1
  // with a cap of 512 gives 512 x 256.
  const int tw = static_cast<int>(std::min(maxMaskTextureSize, r.width * maskTextureScale));
  const int th = static_cast<int>(r.height / r.width * static_cast<float>(tw));
  // A texture of the right size is kept with what was erased from it; only a new one is filled
  // below.
  if (target_texture_ && (target_texture_->width() != tw || target_texture_->height() != th)) target_texture_.reset();
  if (!target_texture_) {
    target_texture_ = std::make_shared<engine::RenderTexture>(tw, th);
    if (engine::RawImage* image = Image()) image->SetRenderTexture(target_texture_);
    ClearTarget();
  }

  if (!brushMaterial) {
    brushMaterial = std::make_shared<engine::Material>("scratch.brush");
    brushMaterial->name = kDefaultBrushResource;
    brushMaterial->SetFloat(kHardnessProperty, 0.8f);
  }
  // Each stamp writes its offset into the brush, so it works on a copy and leaves the configured
  // material unchanged.
  brush_ = std::make_shared<engine::Material>(*brushMaterial);
}

void ScratchCardMaskVeil::ClearTarget() {
  if (!target_texture_) return;
  if (!base_texture_) {
    target_texture_->Clear(engine::Color::white());
  } else {
    // Cleared to transparent first, so see-through parts of the picture stay see-through.
    target_texture_->Clear(engine::Color::clear());
    target_texture_->DrawPicture(base_texture_);
  }
}

void ScratchCardMaskVeil::Restore() {
  grid_.ClearVisited();
  ClearTarget();
  // Comes after the grid is cleared, so listeners receive the new share; this is what makes the
  // dissolve show the surface again.
  OnRevealProgressChanged();
}

void ScratchCardMaskVeil::OnPointerDown(engine::PointerEventData&) { PointerDown.Invoke(); }

void ScratchCardMaskVeil::OnBeginDrag(engine::PointerEventData& eventData) {
  // Without this, the first move of a drag would be interpolated from the end of the previous one.
  if (input_enabled_) prev_draw_position_ = eventData.position;
}

void ScratchCardMaskVeil::OnDrag(engine::PointerEventData& eventData) {
  if (!input_enabled_ || !target_texture_ || !brush_) return;
  const engine::Vector2 p = eventData.position;
  const engine::Vector2 d{p.x - prev_draw_position_.x, p.y - prev_draw_position_.y};
  bool changed = false;
  const float prevSquared = prev_draw_position_.x * prev_draw_position_.x + prev_draw_position_.y * prev_draw_position_.y;
  // A previous position at the origin counts as none. From (0, 0) to (150, 150) only the end point
  // is stamped, not a line across the screen.
  if (!(prevSquared < 1e-10f)) {
    const double length = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
    // With the defaults, 100 pixels give k = 12 and n = 4: stamps at 25, 50 and 75 here and the
    // last at 100 below. Under 16 pixels n is below 2 and only the end point is stamped. The lower
    // limit of 1 prevents a division by zero.
    const int64_t k = static_cast<int64_t>(std::min(length, 1e9)) / std::max(interpolationMinDistance, 1);
    const int64_t n = std::min<int64_t>(interpolationMaxCount, k);
    if (n >= 2)
      for (int64_t i = 1; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // |= does not short-circuit, so the stamp is drawn even when an earlier one already set a
        // bit.
        changed |= DrawAt({prev_draw_position_.x + d.x * t, prev_draw_position_.y + d.y * t});
      }
  }
  changed |= DrawAt(p);
  prev_draw_position_ = p;
  if (changed) OnRevealProgressChanged();
}

bool ScratchCardMaskVeil::DrawAt(engine::Vector2 screenPoint) {
  ++stamp_count_;
  engine::RectTransform* rect = MyRect();
  if (!rect) return false;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, local)) local = {0, 0};
  const engine::Rect r = rect->rect();
  const ScratchCell cell = grid_.LocalPointToCell(r, local);
  // Only the cell under the brush's centre is marked, though the ellipse may cover several. A
  // centre outside the grid marks nothing, but the erase below still runs, so the brush can reach
  // in over the edge.
  const bool isNew = grid_.SetVisited(cell.x, cell.y, true);

  const engine::Vector2 pivot = rect->pivot();
  // Both brush sizes are shares of the height, so x is converted to a share of the width: 0.25 on
  // an 800 x 400 rect gives sx = 0.125 and sy = 0.25, both 100 units.
  const float sx = brushScale.x * r.height / r.width, sy = brushScale.y;
  // Local points are measured from the pivot; adding it back gives shares from the lower left
  // corner. With pivot 0.5, local 0 becomes 0.5.
  const float u = (local.x + r.width * pivot.x) / r.width, v = (local.y + r.height * pivot.y) / r.height;
  // Stored as corner and inverse size: a centre of 0.5 and a size of 0.25 give 0.375 and 4. The
  // erase call inverts the scale again.
  brush_->SetVector(OffsetScalePropertyId(), {u - sx / 2, v - sy / 2, 1 / sx, 1 / sy});
  // The brush's stamp: it erases the ellipse of its size at its offset, soft at its rim.
  const engine::Vector4 at = brush_->GetVector(OffsetScalePropertyId());
  target_texture_->EraseEllipse({at.x, at.y, 1 / at.z, 1 / at.w}, brush_->GetFloat(kHardnessProperty));
  return isNew;
}

// ---- ScratchCardMaskVeilDissolve

engine::Graphic* ScratchCardMaskVeilDissolve::Image() {
  if (!image_) image_ = GetComponent<engine::Graphic>();
  return image_.get();
}

void ScratchCardMaskVeilDissolve::OnEnable() {
  TovakBehaviour::OnEnable();
  if (!mask_) mask_ = GetComponent<ScratchCardMaskVeil>();
  if (!mask_) return;
  reveal_ = mask_->RevealProgressChanged.Subscribe({this, &ScratchCardMaskVeilDissolve::OnReveal});
  // Takes the present state as the starting point, so a surface already revealed is hidden at once
  // instead of fading.
  was_revealed_ = mask_->IsRevealed();
  if (engine::Graphic* image = Image()) image->canvasRenderer().alpha = was_revealed_ ? 0.0f : 1.0f;
}

void ScratchCardMaskVeilDissolve::OnDisable() {
  reveal_ = {};
  fading_ = false;
  TovakBehaviour::OnDisable();
}

void ScratchCardMaskVeilDissolve::OnReveal(float /*progress*/, bool isRevealed) {
  // Reports keep coming while the player scratches past the threshold; without this check each
  // would restart the fade.
  if (isRevealed == was_revealed_) return;
  if (isRevealed) {
    fading_ = true;
    elapsed_ = 0;
  } else {
    if (engine::Graphic* image = Image()) image->canvasRenderer().alpha = 1;
    fading_ = false;
  }
  was_revealed_ = isRevealed;
}

void ScratchCardMaskVeilDissolve::Update() {
  if (!fading_) return;
  // The update that reaches 1 still sets alpha to 0; fading ends on the one after it.
  if (elapsed_ >= 1) {
    fading_ = false;
    return;
  }
  // Progress is a share of the duration: 0.1 seconds at a duration of 0.5 adds 0.2. The floor of
  // 0.001 avoids dividing by zero.
  elapsed_ = std::clamp(elapsed_ + engine::Time::deltaTime() / std::max(duration, 0.001f), 0.0f, 1.0f);
  if (engine::Graphic* image = Image()) image->canvasRenderer().alpha = 1 - elapsed_;
}

// ---- ScratchItemTracker

void ScratchItemTracker::OnEnable() {
  TovakBehaviour::OnEnable();
  // The mask is subscribed to only here, so one assigned while the tracker is enabled is not heard
  // until the next enable.
  if (scratchCardMask) reveal_ = scratchCardMask->RevealProgressChanged.Subscribe({this, &ScratchItemTracker::OnReveal});
  InitializeTracker();
}

void ScratchItemTracker::OnDisable() {
  reveal_ = {};
  TovakBehaviour::OnDisable();
}

void ScratchItemTracker::InitializeTracker(int32_t rows, int32_t columns) {
  rows_ = rows;
  columns_ = columns;
  InitializeTracker();
}

void ScratchItemTracker::InitializeTracker() {
  if (!trackItemReveal || !scratchCardMask || !gridLayoutGroup) return;
  // Forgetting the revealed flags lets cells be reported again. Percentages stay 0 until the
  // mask's next report, even if the grid already has bits set.
  percentages_.clear();
  revealed_.clear();
  for (int32_t r = 0; r < rows_; ++r)
    for (int32_t c = 0; c < columns_; ++c) {
      percentages_[Key(c, r)] = 0;
      revealed_[Key(c, r)] = false;
    }
}

float ScratchItemTracker::GetCellRevealPercentage(int32_t x, int32_t y) const {
  if (!trackItemReveal) return 0;
  const auto it = percentages_.find(Key(x, y));
  return it == percentages_.end() ? 0.0f : it->second;
}

ScratchCell ScratchItemTracker::GetCellFromItemIndex(int32_t index) const {
  // Avoids dividing by zero before a layout is set. With 3 columns, index 7 gives column 1, row 2.
  if (columns_ <= 0) return {};
  return {index % columns_, index / columns_};
}

std::vector<ScratchCell> ScratchItemTracker::GetRevealedCells() const {
  std::vector<ScratchCell> cells;
  for (int32_t r = 0; r < rows_; ++r)
    for (int32_t c = 0; c < columns_; ++c)
      if (IsCellRevealed(c, r)) cells.push_back({c, r});
  return cells;
}

std::vector<int32_t> ScratchItemTracker::GetRevealedItemIndices() const {
  std::vector<int32_t> indices;
  for (const ScratchCell& cell : GetRevealedCells()) indices.push_back(GetItemIndexFromCell(cell.x, cell.y));
  return indices;
}

void ScratchItemTracker::OnReveal(float /*progress*/, bool /*isRevealed*/) {
  if (!trackItemReveal) return;
  // Must run first: Evaluate reads the percentages stored here.
  UpdatePercentages();
  Evaluate();
}

void ScratchItemTracker::UpdatePercentages() {
  if (!scratchCardMask || rows_ <= 0 || columns_ <= 0) return;
  const ScratchCardGrid& grid = scratchCardMask->Grid();
  if (!grid.Valid()) return;
  const int64_t W = grid.Width, H = grid.Height;
  for (int32_t r = 0; r < rows_; ++r)
    for (int32_t c = 0; c < columns_; ++c) {
      // Neighbours share their integer bounds, so blocks neither overlap nor leave gaps: 8 grid
      // columns over 3 item columns split into [0, 2), [2, 5) and [5, 8).
      auto x0 = static_cast<int32_t>(W * c / columns_), x1 = static_cast<int32_t>(W * (c + 1) / columns_);
      // Item rows count from the top and grid rows from the bottom, hence the flip: with 3 item
      // rows over 8 grid rows, row 0 reads [5, 8) and row 2 reads [0, 2).
      auto y0 = static_cast<int32_t>(H * (rows_ - r - 1) / rows_), y1 = static_cast<int32_t>(H * (rows_ - r) / rows_);
      // NOTE: a layout finer than the grid leaves some item cells without a grid cell of their own, which
      // could then never count as revealed and a card never finish: such a cell reads the grid cell it
      // starts in.
      if (x1 <= x0) x0 = std::min(x0, static_cast<int32_t>(W) - 1), x1 = x0 + 1;
      if (y1 <= y0) y0 = std::min(y0, static_cast<int32_t>(H) - 1), y1 = y0 + 1;
      const int64_t block = int64_t{x1 - x0} * (y1 - y0);
      percentages_[Key(c, r)] =
          block > 0 ? static_cast<float>(static_cast<double>(grid.CountVisited(x0, x1, y0, y1)) / static_cast<double>(block)) : 0.0f;
    }
}

void ScratchItemTracker::Evaluate() {
  for (int32_t r = 0; r < rows_; ++r)
    for (int32_t c = 0; c < columns_; ++c) {
      bool& revealed = revealed_[Key(c, r)];
      if (revealed) continue;
      const float percentage = GetCellRevealPercentage(c, r);
      // A block of 2 x 2 grid cells at the default 0.75 needs 3 of them; one of 3 x 3 needs 7,
      // since 6 / 9 is only 0.667.
      if (percentage < cellRevealThreshold) continue;
      // Set before the event goes out, so a handler that causes another evaluation does not get
      // this cell reported twice.
      revealed = true;
      OnCellRevealed.Invoke({c, r}, c + r * columns_, percentage);
    }
}

}  // namespace tovak::game
