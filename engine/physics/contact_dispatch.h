#pragma once
// The physics world's contact bookkeeping: Box2D's listener records begins and ends here (it never calls
// game code), and Deliver/FlushIfIdle turn them into the ContactHandler2D calls, with the rules of
// physics2d.h. Colliders are named by handles (slot and generation), so an event about a collider that was
// destroyed meanwhile reads as null instead of pointing at freed memory. Main thread only.
//
// Sections: handles | recording | delivery

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/contacts.h"

namespace tovak::engine {

class Collider2D;
class GameObject;

namespace detail {

struct ColliderHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
};

class ContactDispatch {
 public:
  // ---- handles ----
  ColliderHandle Register(Collider2D* collider);
  void Unregister(ColliderHandle handle);
  Collider2D* Resolve(ColliderHandle handle) const;

  // ---- recording (from Box2D's callbacks; the fixture ids name the contact's two shapes) ----
  struct Manifold {
    int pointCount = 0;
    std::array<Vector2, 2> points{};
    std::array<float, 2> separations{};
    Vector2 normal;  // from A towards B
  };
  void RecordBegin(ColliderHandle a, uint64_t fixtureA, ColliderHandle b, uint64_t fixtureB, bool trigger,
                   const Manifold& manifold);
  void RecordEnd(ColliderHandle a, uint64_t fixtureA, ColliderHandle b, uint64_t fixtureB);

  // ---- delivery ----
  // After a step: the recorded events in order, then the trigger stays, then what those caused.
  void Deliver(uint64_t step);
  // After a call that may have ended contacts: delivers their exits now, unless a delivery is running
  // (it picks them up before it returns).
  void FlushIfIdle();
  bool delivering() const { return delivering_; }
  // Forgets every event and pair (the world is going away).
  void Clear();

 private:
  enum class Kind : uint8_t { Begin, End };
  struct Event {
    Kind kind = Kind::Begin;
    bool trigger = false;
    ColliderHandle a, b;
    uint64_t fixtureA = 0, fixtureB = 0;
    Manifold manifold;
  };
  // Two shapes touching, from their begin to their end.
  struct Pair {
    ColliderHandle a, b;
    uint64_t fixtureA = 0, fixtureB = 0;
    bool trigger = false;
    bool alive = true;
    bool enteredA = false, enteredB = false;  // that side was told of the enter
    uint64_t step = 0;                        // the step it began in
  };
  struct Slot {
    Collider2D* collider = nullptr;
    uint32_t generation = 1;
  };

  // The collider when it still has the fixture the event was about, else nullptr.
  Collider2D* Current(ColliderHandle handle, uint64_t fixture) const;
  void ProcessQueue();
  void ProcessBegin(const Event& e);
  void ProcessEnd(const Event& e);
  void TellExit(ColliderHandle receiver, ColliderHandle other, bool entered, bool trigger, bool receiverIsA);
  void DeliverStays(uint64_t step);
  void Compact();

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::vector<Event> queue_;
  size_t next_ = 0;
  std::vector<Pair> pairs_;
  size_t dead_pairs_ = 0;
  size_t live_trigger_pairs_ = 0;  // pairs that are alive and triggers: what DeliverStays walks for
  std::vector<uint32_t> trigger_pairs_;  // the places of the trigger pairs in pairs_, in its order
  uint64_t step_ = 0;
  bool delivering_ = false;
};

}  // namespace detail
}  // namespace tovak::engine
