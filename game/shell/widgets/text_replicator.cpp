/*
 * Keeps one text equal to another by polling: enabling copies at once, then each LateUpdate
 * compares the guide with copied_, the last text taken.
 */
#include "game/shell/widgets/text_replicator.h"

#include "engine/core/debug.h"

namespace tovak::game {

void TextReplicator::Awake() {
  TovakBehaviour::Awake();
  if (!follower) follower = gameObject()->GetComponent<engine::Text>();
}

void TextReplicator::OnEnable() {
  if (!guide || !follower) {
    engine::Debug::LogWarning("Guide or follower is not assigned!");
    return;
  }
  Replicate();
  watching_ = true;
}

void TextReplicator::LateUpdate() {
  if (watching_ && guide && follower && guide->text != copied_) Replicate();
}

void TextReplicator::Replicate() {
  if (!guide || !follower) return;
  copied_ = guide->text;
  follower->text = copied_;
  // The mesh must hold the new text before the warp bends it.
  follower->ForceMeshUpdate();
  if (auto* warp = follower->gameObject()->GetComponent<TextWarp>()) warp->WarpText();
}

}  // namespace tovak::game
