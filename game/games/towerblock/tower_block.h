#pragma once
// TowerBlock: one block of the tower: an image on a rect with a dust puff and its drop animation (a fall
// onto its rest position, or onto the tower's edge and off it). BlockManager: the tower, its foundation,
// the pooled blocks, the block that hangs on the crane, the landed blocks and the drop of a block onto
// the tower. Whether a drop lands is decided elsewhere and passed in; these only animate the answer and
// report it. Anchored positions in the UI canvas, centred pivots, blocks anchored at the container's
// centre. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class TowerBlock : public TovakBehaviour {
 public:
  static constexpr const char* kDustTrigger = "hit";

  // ---- layout data
  engine::Ref<engine::Image> blockImage;
  float dropDuration = 0.5f;
  engine::Ref<engine::Animator> dustAnimator;  // may be absent

  int32_t BlockIndex() const { return block_index_; }
  engine::RectTransform* Rect() const;
  TowerBlock* Initialize(int32_t index, const std::string& sprite);
  // One sequence replacing a running one: the fall to `target`; `onHitTarget` when it reaches it (landed
  // or not); a block that does not land then slides off the edge and tumbles down; `onComplete` at the end.
  void AnimateDrop(engine::Vector2 target, bool isSuccess, std::function<void()> onHitTarget, std::function<void()> onComplete);
  void SetPosition(engine::Vector2 position);
  // Stops the running animation without completing it.
  void ResetBlock();

 protected:
  void OnDisable() override { ResetBlock(); }
  void OnDestroy() override { ResetBlock(); }

 private:
  int32_t block_index_ = 0;
  engine::Sequence animation_;
};

class BlockManager : public TovakBehaviour {
 public:
  static constexpr int32_t kPoolInitialSize = 5;
  static constexpr int32_t kPoolMaxSize = 20;

  // ---- layout data
  engine::Prefab<TowerBlock> blockTemplate;
  engine::Vector2 blockSize{200, 100};  // the template's rect
  engine::Ref<engine::RectTransform> towerContainer;
  std::vector<std::string> sprites;  // picture names; each new block takes one at random
  engine::Ref<engine::RectTransform> foundationBlock;

  engine::Event<> OnTowerReset;
  engine::Event<bool> OnBlockLandedEvent;
  engine::Event<> OnBlockHitTargetEvent;

  // ---- reads
  int32_t TowerHeight() const { return static_cast<int32_t>(tower_blocks_.size()); }
  TowerBlock* CurrentBlock() const { return current_block_.get(); }
  engine::RectTransform* FoundationBlock() const { return foundationBlock.get(); }
  // The last landed block's rect, or the foundation when none has landed.
  engine::RectTransform* TopObject() const;
  // Where a block dropped at dropX comes to rest: on the top's upper edge, x within a third of a block
  // width of the tower's axis.
  engine::Vector2 GetNextDropPosition(float dropX) const;
  engine::Vector2 GetNextDropPosition() const { return GetNextDropPosition(tower_axis_x_); }
  float TowerAxisX() const { return tower_axis_x_; }
  bool IsInitialized() const { return is_initialized_; }

  // ---- operations
  // Once; later calls do nothing.
  void Initialize();
  TowerBlock* GetNewCurrentBlock();
  void DropBlock(bool isSuccess);
  // Every block back to the pool, height 0, numbering from 0; then OnTowerReset.
  void ResetManager();

 protected:
  void Awake() override;

 private:
  void OnLanded(bool isSuccess, TowerBlock* block);

  std::optional<ObjectPool<TowerBlock>> pool_;
  std::vector<engine::Ref<TowerBlock>> tower_blocks_;
  engine::Ref<TowerBlock> current_block_;
  int32_t block_counter_ = 0;
  bool is_initialized_ = false;
  float tower_axis_x_ = 0;
};

}  // namespace tovak::game
