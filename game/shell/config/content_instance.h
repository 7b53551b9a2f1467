#pragma once
// ContentInstance: the handle of one object a content catalogue makes from a stored asset. Made() ends
// with the object (null when none was made) or fails with the catalogue's error; the object belongs to
// the handle until it is released, which destroys it, also when it is made only afterwards.
// Main thread only.

#include <utility>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace tovak::game {

class ContentInstance {
 public:
  explicit ContentInstance(engine::Task<engine::Ref<engine::GameObject>> made) : made_(std::move(made)) {}

  const engine::Task<engine::Ref<engine::GameObject>>& Made() const { return made_; }
  // True until released.
  bool IsValid() const { return valid_; }
  // Destroys the object now, or once it is made; the second call does nothing.
  void Release();

 private:
  engine::Task<engine::Ref<engine::GameObject>> made_;
  bool valid_ = true;
};

}  // namespace tovak::game
