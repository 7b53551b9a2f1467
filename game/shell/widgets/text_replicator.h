#pragma once
// TextReplicator: a text that copies another (the guide) whenever the guide's text changes, while
// enabled; a text warp on the follower's object bends the copy anew. Members are set by the layout
// before the component is created; main thread only.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

// A component that bends a text's freshly built character mesh; the replicator asks it to after a copy.
class TextWarp : public engine::Behaviour {
 public:
  virtual void WarpText() = 0;
};

class TextReplicator : public TovakBehaviour {
 public:
  engine::Ref<engine::Text> guide;
  engine::Ref<engine::Text> follower;  // its own text unless set

  // Copies the guide's text to the follower now.
  void Replicate();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { watching_ = false; }
  // NOTE: texts announce no changes here, so the guide is compared once a frame, after the frame's
  // scripts have set it.
  void LateUpdate() override;

 private:
  bool watching_ = false;
  std::string copied_;
};

}  // namespace tovak::game
