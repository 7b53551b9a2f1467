#pragma once
// TouchExpectedItem: a touch guard. While it has expected objects, every press (the primary button or a
// touch) whose UI hits include none of them raises unexpectedTouchEvent; a hit on a child of an expected
// object does not count as a hit on it. Members are set by the layout or by code; main thread only.

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"

namespace tovak::game {

class TouchExpectedItem : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> touchExpectedObjects;
  engine::Event<> unexpectedTouchEvent;

  // The objects of the targets that are still there; an empty list turns the guard off.
  void SetExpected(const std::vector<engine::Component*>& targets);
  void SetExpected(const std::vector<engine::GameObject*>& targets);
  // Replaces every listener of unexpectedTouchEvent by `callback` (none when empty).
  void SetUnexpectedCallback(std::function<void()> callback);
  // Drops the expected objects that carry no UI graphic, as no ray cast can hit those.
  void ExtractNonGraphicObjects();

 protected:
  void Update() override;

 private:
  engine::Subscription callback_;
};

}  // namespace tovak::game
