/*
 * Rests pooled blocks on a growing tower and reports each result by event. GetNewCurrentBlock
 * picks the pending block, DropBlock computes its rest position and hands it to AnimateDrop, and
 * the end of that sequence calls OnLanded, which records a success before raising
 * OnBlockLandedEvent. The recorded list is both the tower's height and the source of the surface
 * the next block rests on. Initialize has to succeed first, since without the pool there are no
 * blocks to hand out.
 */
#include "game/games/towerblock/tower_block.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/picture_sprite.h"

namespace tovak::game {

// ---- TowerBlock

engine::RectTransform* TowerBlock::Rect() const { return engine::AsRectTransform(transform()); }

TowerBlock* TowerBlock::Initialize(int32_t index, const std::string& sprite) {
  block_index_ = index;
  if (blockImage && !sprite.empty()) engine::ShowPicture(blockImage.get(), sprite);
  gameObject()->SetName("Block_" + std::to_string(index));
  return this;
}

void TowerBlock::ResetBlock() {
  // A killed sequence skips its callbacks, so a block disabled in mid-fall reports no landing and
  // adds no height.
  animation_.Kill();
  animation_ = {};
}

void TowerBlock::SetPosition(engine::Vector2 position) {
  // A tween still running would overwrite the new position on its next step.
  ResetBlock();
  Rect()->SetAnchoredPosition(position);
}

void TowerBlock::AnimateDrop(engine::Vector2 target, bool isSuccess, std::function<void()> onHitTarget, std::function<void()> onComplete) {
  ResetBlock();
  engine::RectTransform* rect = Rect();
  const engine::Vector2 size = rect->rect().size();
  engine::Ref<TowerBlock> self(this);
  animation_ = engine::tween::NewSequence();
  // Fall and rotation run together, so a block tilted by the crane is upright when it touches
  // down. The callback is appended after both and runs at dropDuration.
  animation_.Append(engine::tween::AnchoredPositionTo(rect, target, dropDuration).SetEase(engine::Ease::InSine))
      .Join(engine::tween::LocalRotateTo(rect, {0, 0, 0}, dropDuration).SetEase(engine::Ease::InSine))
      .AppendCallback([self, isSuccess, onHitTarget] {
        if (self && isSuccess && self->dustAnimator) self->dustAnimator->SetTrigger(kDustTrigger);
        if (onHitTarget) onHitTarget();
      });
  if (!isSuccess) {
    // A block that misses slides off the tower's edge on its side of the axis and tumbles down.
    const float side = target.x >= 0 ? 1.0f : -1.0f;
    // For a 220 x 110 block with target (40, 0), side is 1 and edge is (172, 44); the tumble then
    // ends at (272, -506). A negative target.x mirrors the path to the left.
    const engine::Vector2 edge{target.x + side * 0.6f * size.x, target.y + 0.4f * size.y};
    animation_.Append(engine::tween::AnchoredPositionTo(rect, edge, 0.15f * dropDuration).SetEase(engine::Ease::OutSine))
        .Append(engine::tween::AnchoredPositionTo(rect, {edge.x + side * 100, edge.y - 5 * size.y}, 0.7f * dropDuration)
                    .SetEase(engine::Ease::InQuad))
        .Join(engine::tween::LocalRotateTo(rect, {0, 0, -45 * side}, 0.3f * dropDuration).SetEase(engine::Ease::InQuad));
  }
  // With dropDuration 0.5 a landing completes after 0.5 s, a miss after 0.5 + 0.075 + 0.35 = 0.925
  // s, because the tilt runs alongside the last fall.
  animation_.SetTarget(this).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

// ---- BlockManager

void BlockManager::Awake() {
  TovakBehaviour::Awake();
  Initialize();
}

void BlockManager::Initialize() {
  // The flag is set only at the end, so a call that returned early for a missing reference can be
  // repeated once the reference is there.
  if (is_initialized_) return;
  if (!blockTemplate) {
    engine::Debug::LogError("BlockManager: Block template is not assigned!");
    return;
  }
  if (!towerContainer) {
    engine::Debug::LogError("BlockManager: Tower container not assigned, using self as container");
    towerContainer = engine::AsRectTransform(transform());
  }
  if (!foundationBlock) {
    engine::Debug::LogError("BlockManager: Floor reference is missing!");
    return;
  }
  tower_axis_x_ = foundationBlock->anchoredPosition().x;
  pool_.emplace(blockTemplate, towerContainer.get(), kPoolInitialSize, kPoolMaxSize, true);
  is_initialized_ = true;
}

engine::RectTransform* BlockManager::TopObject() const {
  // Searched from the newest block down, passing over references whose block no longer exists.
  for (auto it = tower_blocks_.rbegin(); it != tower_blocks_.rend(); ++it)
    if (*it) return (*it)->Rect();
  return foundationBlock.get();
}

engine::Vector2 BlockManager::GetNextDropPosition(float dropX) const {
  // With axis 0 and width 220 the limit is 73.3 on either side: a drop at 100 rests at 73.3, one
  // at 50 stays at 50.
  engine::Vector2 at{std::clamp(dropX, tower_axis_x_ - blockSize.x / 3, tower_axis_x_ + blockSize.x / 3), 0};
  const engine::RectTransform* top = TopObject();
  if (!top) return at;
  const auto* parent = top->parent() ? engine::AsRectTransform(top->parent()) : nullptr;
  const float parentHeight = parent ? parent->rect().height : 0;
  const float newHeight = current_block_ ? current_block_->Rect()->rect().height : blockSize.y;
  // The anchor term turns the top's position into one measured from its parent's centre; it is 0
  // for a centred anchor. A centred foundation at y -530, 70 high, under a 110 high block gives
  // -530 + 35 + 55 = -440.
  at.y = top->anchoredPosition().y + (top->anchorMin().y - 0.5f) * parentHeight + 0.5f * top->rect().height + 0.5f * newHeight;
  return at;
}

TowerBlock* BlockManager::GetNewCurrentBlock() {
  if (!pool_) return nullptr;
  TowerBlock* block = pool_->GetObject();
  if (!block) return nullptr;
  // NOTE: a reused object may still be one of the landed blocks; the tower keeps counting it.
  const std::string sprite = sprites.empty() ? std::string() : sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))];
  block->Initialize(block_counter_++, sprite);
  current_block_ = block;
  return block;
}

void BlockManager::DropBlock(bool isSuccess) {
  TowerBlock* block = current_block_.get();
  if (!block) {
    engine::Debug::LogError("No current block to drop! _currentBlock is NULL!");
    return;
  }
  // Reparenting keeps the world position, so the anchored x read next is already in the
  // container's space, the one the target is computed in.
  block->Rect()->SetParent(towerContainer.get(), true);
  const engine::Vector2 target = GetNextDropPosition(block->Rect()->anchoredPosition().x);
  engine::Ref<BlockManager> self(this);
  engine::Ref<TowerBlock> dropped(block);
  block->AnimateDrop(
      target, isSuccess,
      [self] {
        if (self) self->OnBlockHitTargetEvent.Invoke();
      },
      [self, isSuccess, dropped] {
        if (self) self->OnLanded(isSuccess, dropped.get());
      });
  // Cleared after the target is known, because GetNextDropPosition reads this block's height. From
  // here a second drop is refused until a new block is taken.
  current_block_ = nullptr;
}

void BlockManager::OnLanded(bool isSuccess, TowerBlock* block) {
  // Recorded before the event, so listeners that read TowerHeight or the next drop position
  // already see this block.
  if (isSuccess) tower_blocks_.emplace_back(block);
  OnBlockLandedEvent.Invoke(isSuccess);
}

void BlockManager::ResetManager() {
  // Deactivating a block runs its OnDisable, which kills a fall in progress; otherwise a late
  // landing would count towards the new round.
  if (pool_)
    for (TowerBlock* block : pool_->GetActiveObjects()) block->gameObject()->SetActive(false);
  tower_blocks_.clear();
  current_block_ = nullptr;
  block_counter_ = 0;
  OnTowerReset.Invoke();
}

}  // namespace tovak::game
