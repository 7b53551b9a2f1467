#pragma once
// Which components take part in UI work: a behaviour while it is active and enabled, any other component
// while its object is active in the hierarchy. Main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace tovak::engine {

inline bool IsLive(const Component& component) {
  if (const auto* b = dynamic_cast<const Behaviour*>(&component)) return b->isActiveAndEnabled();
  return component.gameObject() && component.gameObject()->activeInHierarchy();
}

// True when the object has a live component that is (or implements) T.
template <class T>
bool HasLive(const GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (dynamic_cast<T*>(c) && IsLive(*c)) return true;
  }
  return false;
}

}  // namespace tovak::engine
