#pragma once
// Sending an event to the handler components of an object: ExecuteEvents::Execute<IPointerDownHandler>(
// object, [&](IPointerDownHandler& h) { h.OnPointerDown(data); }). A handler counts while its component is
// active and enabled (a component that is not a behaviour: while its object is active). A handler that
// throws is logged and the others still run. Main thread only.

#include <exception>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/live_components.h"

namespace tovak::engine {

class ExecuteEvents {
 public:
  // True when the object has a live handler of H.
  template <class H>
  static bool CanHandle(const GameObject& object) {
    return HasLive<H>(object);
  }

  // Calls `call` on every live handler of H on `target`, in component order; true when one was called.
  template <class H, class F>
  static bool Execute(GameObject* target, F&& call) {
    if (!target) return false;
    Ref<GameObject> alive(target);
    bool handled = false;
    for (size_t i = 0; alive && i < target->componentCount(); ++i) {
      Component* c = target->GetComponentAt(i);
      H* handler = dynamic_cast<H*>(c);
      if (!handler || !IsLive(*c)) continue;
      handled = true;
      try {
        call(*handler);
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
    }
    return handled;
  }

  // The first object from `root` up that has a live handler of H, or null.
  template <class H>
  static GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* o = root; o; o = o->parent())
      if (CanHandle<H>(*o)) return o;
    return nullptr;
  }

  // Executes on the first object from `root` up that handles H; returns that object, or null.
  template <class H, class F>
  static GameObject* ExecuteHierarchy(GameObject* root, F&& call) {
    GameObject* target = GetEventHandler<H>(root);
    if (target) Execute<H>(target, call);
    return target;
  }
};

}  // namespace tovak::engine
