#include "game/shell/config/content_instance.h"

namespace tovak::game {
namespace {

// A failed making leaves nothing to destroy, so its error is not reported again here.
engine::Task<void> DestroyWhenMade(engine::Task<engine::Ref<engine::GameObject>> made) {
  engine::Ref<engine::GameObject> object;
  try {
    auto wait = made;
    object = co_await wait;
  } catch (...) {
    co_return;
  }
  if (engine::GameObject* alive = object.get()) engine::Object::Destroy(alive);
}

}  // namespace

void ContentInstance::Release() {
  if (!valid_) return;
  valid_ = false;
  if (made_.Valid()) DestroyWhenMade(made_).ForgetOwnedBy(engine::ProcessTasks());
}

}  // namespace tovak::game
