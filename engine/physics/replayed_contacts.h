#pragma once
// The contacts of bodies that follow recorded points (rigidbody2d.h), found without Box2D's broad phase.
//
// Such a body keeps its Box2D body and fixtures (so its colliders' fixture ids and handles are as for any
// other body), but the world keeps that body switched off in Box2D: it is in neither the tree nor the
// solver, so it is never paired with the other replayed chips, swept or integrated there. Each step the
// world asks this class for its contacts instead: each of its shapes is tested against the shapes whose
// bounds in Box2D's tree overlap its own, with Box2D's own overlap test (triggers) or manifold functions
// (solid pairs), the ones a Box2D contact of the two shapes would use, in the same A/B order.
//
// The static shapes are listed in order of height once per change of the statics (the world counts those
// changes: a static body placed, resized, switched on or off, its shapes, type or layer changed, or the
// layer rules changed), with the bounds Box2D keeps for them. The ones near a shape are found in that list
// with bounds a margin wider than its own and kept, with their bounds and only those whose layer touches
// the shape's, until it leaves that margin, changes layer, or the statics change; each step then compares
// bounds from that short list and runs the narrow phase on the overlapping ones only. The bodies that move
// in Box2D (dynamic and kinematic) are listed once per step with their bounds, in order of height, and
// looked at by the replayed shapes whose layer touches one of theirs. The touching pairs are kept from step
// to step; a pair that starts or stops touching is recorded in the ContactDispatch, before Box2D's own
// step records the other contacts' begins and ends.
//
// A body that turns into such a body while Box2D holds its touching contacts (a dynamic body made
// Kinematic with full contacts) hands them over here without an end; one that turns back hands its pairs
// to Box2D without a begin, and a pair Box2D does not find touching at the next step ends then. Main
// thread only.

#include <cstdint>
#include <vector>

#include "engine/physics/contact_dispatch.h"
#include "engine/physics/shapes_by_height.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;
struct b2AABB;
struct b2Manifold;
struct b2WorldManifold;

namespace tovak::engine {
class PhysicsWorld2D;
}

namespace tovak::engine::detail {

struct BodyRecord;

// A Box2D manifold as the dispatch records it, in world units.
ContactDispatch::Manifold DispatchManifold(const b2Manifold& manifold, const b2WorldManifold& world);

class ReplayedContacts {
 public:
  // The world's layer rules apply (PhysicsWorld2D::IgnoresLayerCollision).
  ReplayedContacts(ContactDispatch& dispatch, const PhysicsWorld2D& world);

  // The contacts of `bodies` (replayed, switched on, placed for this step) against the bodies in `world`
  // and each other: records the begins and ends since the last call. `movers` are the other bodies in
  // Box2D that are not static; `staticVersion` moves whenever a static body in Box2D changes (placed,
  // resized, switched on or off, its shapes, type or layer changed, or the layer rules changed).
  void Collide(b2World& world, const std::vector<BodyRecord*>& bodies, const std::vector<BodyRecord*>& movers,
               uint64_t staticVersion);

  // The body's or the fixture's pairs end now (switched off, destroyed, its type changed).
  void EndContactsOf(BodyRecord& record);
  void EndContactsOf(BodyRecord& record, const b2Fixture& fixture);

  // The replayed body goes back into Box2D as a dynamic body: its pairs with Box2D's bodies wait for
  // Box2D's next step, which takes over those it finds touching without a begin.
  void HandOver(BodyRecord& record);
  // From Box2D's begin: true when the contact was handed over (and so has begun already).
  bool ClaimHandedOver(const b2Fixture& a, const b2Fixture& b);
  // After Box2D's step: the handed over pairs it did not find end.
  void EndUnclaimed();

  // While `body` is switched off in Box2D to become a replayed body, its touching contacts' ends come
  // here (Adopt) and go on as pairs of its own.
  void BeginAdopting(const b2Body& body) { adopting_ = &body; }
  void EndAdopting() { adopting_ = nullptr; }
  bool Adopt(b2Contact& contact);

  // Forgets every pair without telling anyone (the world is going away).
  void Clear();

 private:
  struct Pair {
    b2Fixture* a = nullptr;  // in the order Box2D's contact of the two would have them
    b2Fixture* b = nullptr;
    uint64_t low = 0, high = 0;  // the two fixture ids, the lower first: the pairs' order
    bool trigger = false;
    bool operator<(const Pair& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool SameAs(const Pair& o) const { return low == o.low && high == o.high; }
  };
  struct Shape {
    b2Fixture* fixture = nullptr;
    BodyRecord* record = nullptr;
    float lowerX = 0, lowerY = 0, upperX = 0, upperY = 0;
  };
  // A shape a replayed shape may touch, with the bounds Box2D keeps for it when it was listed.
  using Candidate = ShapeBounds;
  // The static shapes whose bounds in the tree overlap `fat` and whose layer touches `layer`, as found
  // when the version was `version`, for the replayed collider (by its handle's slot) while it has the
  // fixture `fixtureId`.
  struct NearbyStatics {
    uint64_t fixtureId = 0;
    uint64_t version = 0;
    int layer = 0;
    float lowerX = 0, lowerY = 0, upperX = 0, upperY = 0;
    std::vector<Candidate> statics;
  };
  // The static shapes near `fixture` (on a body of layer `layer`) at its bounds `box`, looked for again
  // when needed.
  const std::vector<Candidate>& StaticsNear(b2World& world, b2Fixture& fixture, const b2AABB& box, int layer,
                                            uint64_t staticVersion);
  // The shapes of the bodies switched on in Box2D that are static, as they are at `staticVersion`.
  void ListStatics(b2World& world, uint64_t staticVersion);
  // Tests `other` against the replayed shape `shape`, whose bounds overlap it.
  void Test(b2Fixture& shape, const Candidate& other);
  // The movers' shapes with their bounds and layers, for this step, in order of their lower edges.
  void ListMovers(const std::vector<BodyRecord*>& movers);
  // Tests the movers' shapes whose bounds overlap `box` against the replayed shape `shape` (of `layer`).
  void TestAgainstMovers(b2Fixture& shape, const b2AABB& box, int layer);

  // The layers of some bodies: one bit each, and whether any lies outside [0, 31] (and so touches all).
  struct LayerSet {
    uint32_t mask = 0;
    bool outside = false;
  };
  static LayerSet LayersOf(const std::vector<BodyRecord*>& records);
  // Whether a layer of `these` touches a layer of `those`.
  bool LayersMeet(const LayerSet& these, const LayerSet& those) const;
  bool LayerMeets(int layer, const LayerSet& those) const;
  // The pair of a replayed shape and another, ordered as Box2D would order them.
  static Pair MakePair(b2Fixture& replayed, b2Fixture& other, bool otherReplayed);
  static bool Touching(const Pair& pair);
  void Begin(const Pair& pair);
  void End(const Pair& pair, bool wake);
  void Count(const Pair& pair, int change);
  template <class Match>
  void EndWhere(std::vector<Pair>& pairs, Match&& match);

  ContactDispatch& dispatch_;
  const PhysicsWorld2D& world_;
  std::vector<Pair> pairs_;  // touching now, in order
  bool pairs_sorted_ = true;
  std::vector<Pair> found_;  // the step's touching pairs, before they replace pairs_
  std::vector<Shape> shapes_;
  std::vector<NearbyStatics> nearby_;  // by collider handle slot
  ShapesByHeight movers_;              // the step's shapes of the movers
  ShapesByHeight statics_;             // listed at statics_version_ (0: not yet)
  uint64_t statics_version_ = 0;
  std::vector<Pair> handed_over_;
  const b2Body* adopting_ = nullptr;
};

}  // namespace tovak::engine::detail
