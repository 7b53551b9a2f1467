#include "engine/physics/contact_dispatch.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"

namespace tovak::engine::detail {

// The dispatcher's way to the handlers' calls (private to the handlers, so only the world makes them).
struct ContactCalls {
  static void CollisionEnter(ContactHandler2D& h, const Collision2D& c) { h.OnCollisionEnter2D(c); }
  static void CollisionExit(ContactHandler2D& h, const Collision2D& c) { h.OnCollisionExit2D(c); }
  static void TriggerEnter(ContactHandler2D& h, Collider2D& other) { h.OnTriggerEnter2D(other); }
  static void TriggerStay(ContactHandler2D& h, Collider2D& other) { h.OnTriggerStay2D(other); }
  static void TriggerExit(ContactHandler2D& h, Collider2D& other) { h.OnTriggerExit2D(other); }
  // Before a call; after it, whether the call reached a do-nothing version.
  static void Arm() { ContactHandler2D::default_ran_ = false; }
  static bool DefaultRan() { return ContactHandler2D::default_ran_; }
};

namespace {

// The contact calls a type may leave alone, one bit each.
enum Message : uint8_t {
  kCollisionEnter = 1,
  kCollisionExit = 2,
  kTriggerEnter = 4,
  kTriggerStay = 8,
  kTriggerExit = 16,
};

// A behaviour as a contact handler, or nullptr. A cross cast costs a type search through the hierarchy,
// so the answer is kept per most-derived type (its offset to the handler never varies, nor which calls
// it leaves alone), in a table looked up by the type's address. A program with more types than the table
// keeps casts the rest, and calls them all.
struct KnownHandlerType {
  const std::type_info* type = nullptr;
  bool handler = false;
  uint8_t leftAlone = 0;  // the Message bits whose call was seen to reach the do-nothing version
  std::ptrdiff_t offset = 0;
};
constexpr size_t kKnownTypeSlots = 256;
std::array<KnownHandlerType, kKnownTypeSlots> g_known_types{};
size_t g_known_type_count = 0;

size_t KnownTypeHome(const std::type_info* type) {
  const auto bits = reinterpret_cast<uintptr_t>(type);
  return ((bits >> 3) ^ (bits >> 11)) % kKnownTypeSlots;
}

// A type met for the first time (or one past the table's limit): cast, and keep the answer.
[[gnu::noinline]] ContactHandler2D* LearnHandlerType(Component* component, const std::type_info* type, size_t slot) {
  auto* handler = dynamic_cast<ContactHandler2D*>(component);
  if (g_known_type_count < kKnownTypeSlots * 3 / 4) {
    g_known_types[slot] = {type, handler != nullptr, 0,
                           handler ? reinterpret_cast<char*>(handler) - reinterpret_cast<char*>(component) : 0};
    ++g_known_type_count;
  }
  return handler;
}

// The component as the handler of `message`, or nullptr. Only behaviours handle contacts, and most of the
// components on a body (its transform, colliders and rigid body) are not behaviours: they are answered
// without a type lookup. A type known to leave the call alone is not asked.
inline ContactHandler2D* HandlerOf(Component* component, Message message) {
  if (!component->IsBehaviour()) return nullptr;
  const std::type_info* type = &typeid(*component);
  size_t slot = KnownTypeHome(type);
  for (; g_known_types[slot].type; slot = (slot + 1) % kKnownTypeSlots) {
    const KnownHandlerType& k = g_known_types[slot];
    if (k.type == type)
      return k.handler && !(k.leftAlone & message)
                 ? reinterpret_cast<ContactHandler2D*>(reinterpret_cast<char*>(component) + k.offset)
                 : nullptr;
  }
  return LearnHandlerType(component, type, slot);
}

// The component's type does nothing on `message`: it is not asked again.
[[gnu::noinline]] void NoteLeftAlone(Component* component, Message message) {
  const std::type_info* type = &typeid(*component);
  for (size_t slot = KnownTypeHome(type); g_known_types[slot].type; slot = (slot + 1) % kKnownTypeSlots)
    if (g_known_types[slot].type == type) {
      g_known_types[slot].leftAlone |= message;
      return;
    }
}

bool BeingDestroyed(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o->IsDestroyRequested()) return true;
  return false;
}

// Calls `call(handler, other)` for each ContactHandler2D on the receiver's object, while the object is
// active and neither it nor the receiver is being destroyed, and while `other()` still finds the other
// collider (a handler that tears a scene down takes it away at once); a handler's exception is logged and
// the others still run. False when the receiver could not be told at all.
template <Message kMessage, class Other, class Call>
bool Tell(Collider2D& receiver, Other&& other, Call&& call) {
  GameObject* object = receiver.gameObject();
  if (!object || !object->activeInHierarchy() || receiver.IsDestroyRequested() || BeingDestroyed(object))
    return false;
  // Index loop over the count at the start: handlers may add components (which wait for the next event).
  const size_t count = object->componentCount();
  // Most objects in a contact (a falling chip, a wall) have no handler for the call at all: nothing is
  // called, so nothing needs watching.
  size_t first = 0;
  ContactHandler2D* firstHandler = nullptr;
  for (; first < count; ++first) {
    Component* component = object->GetComponentAt(first);
    if (!component->IsDestroyRequested() && (firstHandler = HandlerOf(component, kMessage))) break;
  }
  if (first == count) return true;
  Ref<GameObject> alive(object);
  for (size_t i = first; i < count && alive && i < object->componentCount() && object->activeInHierarchy(); ++i) {
    Component* component = object->GetComponentAt(i);
    // The first handler was found just above, and nothing has run since.
    ContactHandler2D* handler = firstHandler;
    firstHandler = nullptr;
    if (!handler) {
      if (component->IsDestroyRequested()) continue;
      handler = HandlerOf(component, kMessage);
      if (!handler) continue;
    }
    Collider2D* o = other();
    if (!o) break;
    try {
      ContactCalls::Arm();
      call(*handler, *o);
      const bool leftAlone = ContactCalls::DefaultRan();
      // Cleared again: a delivery of another world nested in an outer handler's call leaves nothing
      // for the outer one to read.
      ContactCalls::Arm();
      if (leftAlone) NoteLeftAlone(component, kMessage);
    } catch (const std::exception& e) {
      ContactCalls::Arm();
      Debug::LogException(e);
    } catch (...) {
      ContactCalls::Arm();
      Debug::LogError("Unknown exception in a contact callback of '" + object->name() + "'");
    }
  }
  return true;
}

// The collision as `receiver` sees it: the normals turned to point at it.
Collision2D CollisionFor(Collider2D& receiver, Collider2D& other, const ContactDispatch::Manifold* manifold,
                         bool receiverIsA) {
  std::array<ContactPoint2D, 2> points{};
  int count = 0;
  if (manifold) {
    const Vector2 normal = receiverIsA ? -manifold->normal : manifold->normal;
    count = std::min(manifold->pointCount, 2);
    for (int i = 0; i < count; ++i)
      points[static_cast<size_t>(i)] = {manifold->points[static_cast<size_t>(i)], normal,
                                        manifold->separations[static_cast<size_t>(i)]};
  }
  return Collision2D(&other, &receiver, {points.data(), static_cast<size_t>(count)});
}

// The collision made when the first handler asks for it (nothing has run since the colliders were
// checked, so it names the same two): an object without handlers never takes its weak handles.
class LazyCollision {
 public:
  LazyCollision(Collider2D& receiver, Collider2D& other, const ContactDispatch::Manifold* manifold, bool receiverIsA)
      : receiver_(receiver), other_(other), manifold_(manifold), receiver_is_a_(receiverIsA) {}
  const Collision2D& get() {
    if (!made_) {
      value_ = CollisionFor(receiver_, other_, manifold_, receiver_is_a_);
      made_ = true;
    }
    return value_;
  }

 private:
  Collider2D& receiver_;
  Collider2D& other_;
  const ContactDispatch::Manifold* manifold_;
  bool receiver_is_a_;
  bool made_ = false;
  Collision2D value_;
};

}  // namespace

// ---- handles ----

ColliderHandle ContactDispatch::Register(Collider2D* collider) {
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].collider = collider;
  return {slot, slots_[slot].generation};
}

void ContactDispatch::Unregister(ColliderHandle handle) {
  if (handle.slot >= slots_.size() || slots_[handle.slot].generation != handle.generation) return;
  Slot& slot = slots_[handle.slot];
  slot.collider = nullptr;
  ++slot.generation;
  free_slots_.push_back(handle.slot);
}

Collider2D* ContactDispatch::Resolve(ColliderHandle handle) const {
  if (handle.slot >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.slot];
  return slot.generation == handle.generation ? slot.collider : nullptr;
}

Collider2D* ContactDispatch::Current(ColliderHandle handle, uint64_t fixture) const {
  Collider2D* collider = Resolve(handle);
  return collider && collider->fixture_ && collider->fixture_id_ == fixture ? collider : nullptr;
}

// ---- recording ----

void ContactDispatch::RecordBegin(ColliderHandle a, uint64_t fixtureA, ColliderHandle b, uint64_t fixtureB,
                                  bool trigger, const Manifold& manifold) {
  queue_.push_back({Kind::Begin, trigger, a, b, fixtureA, fixtureB, manifold});
}

void ContactDispatch::RecordEnd(ColliderHandle a, uint64_t fixtureA, ColliderHandle b, uint64_t fixtureB) {
  queue_.push_back({Kind::End, false, a, b, fixtureA, fixtureB, {}});
}

// ---- delivery ----

void ContactDispatch::Deliver(uint64_t step) {
  if (delivering_) return;
  step_ = step;
  delivering_ = true;
  ProcessQueue();
  DeliverStays(step);
  ProcessQueue();
  delivering_ = false;
  Compact();
}

void ContactDispatch::FlushIfIdle() {
  if (delivering_ || queue_.empty()) return;
  delivering_ = true;
  ProcessQueue();
  delivering_ = false;
  Compact();
}

void ContactDispatch::Clear() {
  queue_.clear();
  next_ = 0;
  pairs_.clear();
  trigger_pairs_.clear();
  dead_pairs_ = 0;
  live_trigger_pairs_ = 0;
}

void ContactDispatch::ProcessQueue() {
  // Handlers may record more (a collider they disable ends its contacts); those join this loop.
  while (next_ < queue_.size()) {
    const Event e = queue_[next_++];
    if (e.kind == Kind::Begin)
      ProcessBegin(e);
    else
      ProcessEnd(e);
  }
  queue_.clear();
  next_ = 0;
}

void ContactDispatch::ProcessBegin(const Event& e) {
  // A collider that left the world after the step has its end queued behind this: the contact is over
  // before anyone heard of it.
  Collider2D* a = Current(e.a, e.fixtureA);
  Collider2D* b = Current(e.b, e.fixtureB);
  if (!a || !b) return;
  pairs_.push_back({e.a, e.b, e.fixtureA, e.fixtureB, e.trigger, true, false, false, step_});
  const size_t index = pairs_.size() - 1;
  if (e.trigger) {
    ++live_trigger_pairs_;
    trigger_pairs_.push_back(static_cast<uint32_t>(index));
  }
  const Manifold* manifold = e.trigger ? nullptr : &e.manifold;
  auto otherOfA = [this, &e] { return Current(e.b, e.fixtureB); };
  auto otherOfB = [this, &e] { return Current(e.a, e.fixtureA); };
  auto enterTrigger = [](ContactHandler2D& h, Collider2D& other) { ContactCalls::TriggerEnter(h, other); };
  if (e.trigger) {
    pairs_[index].enteredA = Tell<kTriggerEnter>(*a, otherOfA, enterTrigger);
  } else {
    LazyCollision collision(*a, *b, manifold, true);
    pairs_[index].enteredA =
        Tell<kCollisionEnter>(*a, otherOfA, [&collision](ContactHandler2D& h, Collider2D&) {
          ContactCalls::CollisionEnter(h, collision.get());
        });
  }
  // A's handlers may have taken either collider out of the world meanwhile.
  a = Current(e.a, e.fixtureA);
  b = Current(e.b, e.fixtureB);
  if (!a || !b) return;
  if (e.trigger) {
    pairs_[index].enteredB = Tell<kTriggerEnter>(*b, otherOfB, enterTrigger);
  } else {
    LazyCollision collision(*b, *a, manifold, false);
    pairs_[index].enteredB =
        Tell<kCollisionEnter>(*b, otherOfB, [&collision](ContactHandler2D& h, Collider2D&) {
          ContactCalls::CollisionEnter(h, collision.get());
        });
  }
}

void ContactDispatch::ProcessEnd(const Event& e) {
  // Either order: a pair that began with one side first may end with the other (a contact handed between
  // the world's own search and Box2D's), and two fixtures have one contact at most.
  auto it = std::find_if(pairs_.begin(), pairs_.end(), [&e](const Pair& p) {
    return p.alive && ((p.fixtureA == e.fixtureA && p.fixtureB == e.fixtureB) ||
                       (p.fixtureA == e.fixtureB && p.fixtureB == e.fixtureA));
  });
  if (it == pairs_.end()) return;
  const Pair pair = *it;
  it->alive = false;
  ++dead_pairs_;
  if (pair.trigger) --live_trigger_pairs_;
  // Exits name the other collider, so both must still exist; they do unless the scene was torn down.
  TellExit(pair.a, pair.b, pair.enteredA, pair.trigger, true);
  TellExit(pair.b, pair.a, pair.enteredB, pair.trigger, false);
}

void ContactDispatch::TellExit(ColliderHandle receiver, ColliderHandle other, bool entered, bool trigger,
                               bool receiverIsA) {
  Collider2D* r = Resolve(receiver);
  Collider2D* o = Resolve(other);
  if (!entered || !r || !o) return;
  auto otherNow = [this, other] { return Resolve(other); };
  if (trigger) {
    Tell<kTriggerExit>(*r, otherNow, [](ContactHandler2D& h, Collider2D& c) { ContactCalls::TriggerExit(h, c); });
  } else {
    LazyCollision collision(*r, *o, nullptr, receiverIsA);
    Tell<kCollisionExit>(*r, otherNow, [&collision](ContactHandler2D& h, Collider2D&) {
      ContactCalls::CollisionExit(h, collision.get());
    });
  }
}

void ContactDispatch::DeliverStays(uint64_t step) {
  // Stays begin no new pairs, so the list only shrinks if the world goes away; a pair may end meanwhile
  // (its end is queued and its fixture gone, which Current sees).
  if (live_trigger_pairs_ == 0) return;  // only triggers stay
  auto stay = [](ContactHandler2D& h, Collider2D& other) { ContactCalls::TriggerStay(h, other); };
  for (size_t i = 0; i < trigger_pairs_.size(); ++i) {
    const Pair pair = pairs_[trigger_pairs_[i]];
    if (!pair.alive || pair.step >= step) continue;
    auto otherOfA = [this, &pair] { return Current(pair.b, pair.fixtureB); };
    auto otherOfB = [this, &pair] { return Current(pair.a, pair.fixtureA); };
    if (Collider2D* a = Current(pair.a, pair.fixtureA); a && pair.enteredA) Tell<kTriggerStay>(*a, otherOfA, stay);
    if (Collider2D* b = Current(pair.b, pair.fixtureB); b && pair.enteredB) Tell<kTriggerStay>(*b, otherOfB, stay);
  }
}

void ContactDispatch::Compact() {
  if (dead_pairs_ == 0) return;
  trigger_pairs_.clear();
  size_t kept = 0;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (!pairs_[i].alive) continue;
    if (pairs_[i].trigger) trigger_pairs_.push_back(static_cast<uint32_t>(kept));
    if (i != kept) pairs_[kept] = pairs_[i];
    ++kept;
  }
  pairs_.resize(kept);
  dead_pairs_ = 0;
}

}  // namespace tovak::engine::detail
