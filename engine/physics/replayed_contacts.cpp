#include "engine/physics/replayed_contacts.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/box2d_units.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace tovak::engine::detail {

namespace {

// Box2D hands out user data through non-const accessors only; nothing here changes it.
BodyRecord& RecordOf(const b2Fixture& fixture) {
  return *reinterpret_cast<BodyRecord*>(const_cast<b2Fixture&>(fixture).GetBody()->GetUserData().pointer);
}
const Collider2D& ColliderOf(const b2Fixture& fixture) {
  return *reinterpret_cast<const Collider2D*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

// The manifold Box2D's contact of the two shapes would compute (A's type decides, as there); false for
// shapes the engine never makes.
bool Evaluate(const b2Fixture& a, const b2Fixture& b, b2Manifold& manifold) {
  const b2Transform& xfA = a.GetBody()->GetTransform();
  const b2Transform& xfB = b.GetBody()->GetTransform();
  const b2Shape* sa = a.GetShape();
  const b2Shape* sb = b.GetShape();
  manifold.pointCount = 0;
  if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_circle)
    b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(sa), xfA, static_cast<const b2CircleShape*>(sb), xfB);
  else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_circle)
    b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sa), xfA,
                              static_cast<const b2CircleShape*>(sb), xfB);
  else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_polygon)
    b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(sa), xfA, static_cast<const b2PolygonShape*>(sb),
                      xfB);
  else
    return false;
  return true;
}

}  // namespace

ContactDispatch::Manifold DispatchManifold(const b2Manifold& manifold, const b2WorldManifold& world) {
  ContactDispatch::Manifold out;
  out.pointCount = std::min(manifold.pointCount, 2);
  for (int i = 0; i < out.pointCount; ++i) {
    out.points[static_cast<size_t>(i)] = ToUnits(world.points[i]);
    out.separations[static_cast<size_t>(i)] = world.separations[i] * Physics2D::kUnitsPerMeter;
  }
  out.normal = {world.normal.x, world.normal.y};
  return out;
}

ReplayedContacts::ReplayedContacts(ContactDispatch& dispatch, const PhysicsWorld2D& world)
    : dispatch_(dispatch), world_(world) {}

ReplayedContacts::LayerSet ReplayedContacts::LayersOf(const std::vector<BodyRecord*>& records) {
  LayerSet set;
  for (const BodyRecord* record : records) {
    if (record->layer >= 0 && record->layer < Physics2D::kLayerCount)
      set.mask |= 1u << record->layer;
    else
      set.outside = true;  // touches every layer
  }
  return set;
}

bool ReplayedContacts::LayersMeet(const LayerSet& these, const LayerSet& those) const {
  if (these.outside && (those.outside || those.mask)) return true;
  if (those.outside && these.mask) return true;
  for (int i = 0; i < Physics2D::kLayerCount; ++i)
    if (((these.mask >> i) & 1u) && (those.mask & ~world_.IgnoredLayersOf(i))) return true;
  return false;
}

bool ReplayedContacts::LayerMeets(int layer, const LayerSet& those) const {
  if (layer < 0 || layer >= Physics2D::kLayerCount) return those.outside || those.mask;
  return those.outside || (those.mask & ~world_.IgnoredLayersOf(layer));
}

ReplayedContacts::Pair ReplayedContacts::MakePair(b2Fixture& replayed, b2Fixture& other, bool otherReplayed) {
  const uint64_t idReplayed = ColliderOf(replayed).fixture_id_;
  const uint64_t idOther = ColliderOf(other).fixture_id_;
  Pair pair;
  // Box2D's contact of a box and a circle has the box as A. Of two alike, A is the shape that was in the
  // tree first: the board's shapes were there before any chip.
  const b2Shape::Type typeReplayed = replayed.GetType();
  const b2Shape::Type typeOther = other.GetType();
  bool replayedFirst;
  if (typeReplayed != typeOther)
    replayedFirst = typeReplayed == b2Shape::e_polygon;
  else
    replayedFirst = otherReplayed && idReplayed < idOther;
  pair.a = replayedFirst ? &replayed : &other;
  pair.b = replayedFirst ? &other : &replayed;
  pair.low = std::min(idReplayed, idOther);
  pair.high = std::max(idReplayed, idOther);
  pair.trigger = replayed.IsSensor() || other.IsSensor();
  return pair;
}

bool ReplayedContacts::Touching(const Pair& pair) {
  if (pair.trigger)
    return b2TestOverlap(pair.a->GetShape(), 0, pair.b->GetShape(), 0, pair.a->GetBody()->GetTransform(),
                         pair.b->GetBody()->GetTransform());
  b2Manifold manifold;
  return Evaluate(*pair.a, *pair.b, manifold) && manifold.pointCount > 0;
}

void ReplayedContacts::Count(const Pair& pair, int change) {
  RecordOf(*pair.a).replayedPairs += change;
  RecordOf(*pair.b).replayedPairs += change;
}

void ReplayedContacts::Begin(const Pair& pair) {
  const Collider2D& a = ColliderOf(*pair.a);
  const Collider2D& b = ColliderOf(*pair.b);
  ContactDispatch::Manifold manifold;
  if (!pair.trigger) {
    b2Manifold local;
    Evaluate(*pair.a, *pair.b, local);
    b2WorldManifold world;
    world.Initialize(&local, pair.a->GetBody()->GetTransform(), pair.a->GetShape()->m_radius,
                     pair.b->GetBody()->GetTransform(), pair.b->GetShape()->m_radius);
    manifold = DispatchManifold(local, world);
    // A solid touch that starts or stops wakes both bodies, as in Box2D.
    pair.a->GetBody()->SetAwake(true);
    pair.b->GetBody()->SetAwake(true);
  }
  dispatch_.RecordBegin({a.slot_, a.slot_generation_}, a.fixture_id_, {b.slot_, b.slot_generation_}, b.fixture_id_,
                        pair.trigger, manifold);
}

void ReplayedContacts::End(const Pair& pair, bool wake) {
  const Collider2D& a = ColliderOf(*pair.a);
  const Collider2D& b = ColliderOf(*pair.b);
  if (wake && !pair.trigger) {
    pair.a->GetBody()->SetAwake(true);
    pair.b->GetBody()->SetAwake(true);
  }
  dispatch_.RecordEnd({a.slot_, a.slot_generation_}, a.fixture_id_, {b.slot_, b.slot_generation_}, b.fixture_id_);
}

// How far beyond a replayed shape's bounds the static shapes near it are looked for: it keeps them while
// it moves within that (a chip moves a few hundredths of a metre a step).
constexpr float kNearbyMargin = 8 * b2_aabbExtension;
constexpr size_t kNearbyRoom = 64;

const std::vector<ReplayedContacts::Candidate>& ReplayedContacts::StaticsNear(b2World& world, b2Fixture& fixture,
                                                                             const b2AABB& box, int layer,
                                                                             uint64_t staticVersion) {
  const Collider2D& collider = ColliderOf(fixture);
  if (collider.slot_ >= nearby_.size()) nearby_.resize(collider.slot_ + 1);
  NearbyStatics& near = nearby_[collider.slot_];
  if (near.fixtureId == collider.fixture_id_ && near.version == staticVersion && near.layer == layer &&
      box.lowerBound.x >= near.lowerX && box.lowerBound.y >= near.lowerY && box.upperBound.x <= near.upperX &&
      box.upperBound.y <= near.upperY)
    return near.statics;
  near.fixtureId = collider.fixture_id_;
  near.version = staticVersion;
  near.layer = layer;
  b2AABB fat;
  fat.lowerBound = box.lowerBound - b2Vec2(kNearbyMargin, kNearbyMargin);
  fat.upperBound = box.upperBound + b2Vec2(kNearbyMargin, kNearbyMargin);
  near.lowerX = fat.lowerBound.x;
  near.lowerY = fat.lowerBound.y;
  near.upperX = fat.upperBound.x;
  near.upperY = fat.upperBound.y;
  near.statics.clear();
  // Room for a crowded board's statics at once: a chip that moves on into denser rows never grows it.
  if (near.statics.capacity() == 0) near.statics.reserve(kNearbyRoom);
  if (statics_version_ != staticVersion) ListStatics(world, staticVersion);
  statics_.ForEachOverlapping(fat, [&](const Candidate& other) {
    if (!world_.IgnoresLayerCollision(layer, other.layer)) near.statics.push_back(other);
  });
  return near.statics;
}

void ReplayedContacts::ListStatics(b2World& world, uint64_t staticVersion) {
  // The bodies in Box2D's tree: those switched on (replayed bodies never are). Each shape's own bounds
  // (inside the wider ones the tree keeps) are the ones a contact would be found by.
  statics_.Clear();
  for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_staticBody || !body->IsEnabled()) continue;
    const int layer = reinterpret_cast<const BodyRecord*>(body->GetUserData().pointer)->layer;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const b2AABB& box = f->GetAABB(0);
      statics_.Add({box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y, f, layer});
    }
  }
  statics_.Finish();
  statics_version_ = staticVersion;
}

void ReplayedContacts::Test(b2Fixture& shape, const Candidate& other) {
  // Box2D pairs two bodies when one is dynamic: a replayed body counts as one.
  const Pair pair = MakePair(shape, *other.fixture, false);
  if (Touching(pair)) found_.push_back(pair);
}

void ReplayedContacts::ListMovers(const std::vector<BodyRecord*>& movers) {
  for (BodyRecord* mover : movers)
    for (b2Fixture* f = mover->body->GetFixtureList(); f; f = f->GetNext()) {
      const b2AABB& box = f->GetAABB(0);
      movers_.Add({box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y, f, mover->layer});
    }
  movers_.Finish();
}

void ReplayedContacts::TestAgainstMovers(b2Fixture& shape, const b2AABB& box, int layer) {
  movers_.ForEachOverlapping(box, [&](const Candidate& other) {
    if (!world_.IgnoresLayerCollision(layer, other.layer)) Test(shape, other);
  });
}

void ReplayedContacts::Collide(b2World& world, const std::vector<BodyRecord*>& bodies,
                               const std::vector<BodyRecord*>& movers, uint64_t staticVersion) {
  found_.clear();
  shapes_.clear();
  // The movers are listed only when a replayed body's layer touches one of theirs (a pool of chips whose
  // layer ignores itself never needs them), and looked at only by those bodies.
  const LayerSet layers = LayersOf(bodies);
  const LayerSet moverLayers = LayersOf(movers);
  movers_.Clear();
  if (LayersMeet(layers, moverLayers)) ListMovers(movers);
  for (BodyRecord* record : bodies) {
    const bool nearMovers = !movers_.empty() && LayerMeets(record->layer, moverLayers);
    const b2Transform& xf = record->body->GetTransform();
    for (b2Fixture* f = record->body->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, xf, 0);
      shapes_.push_back({f, record, box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y});
      for (const Candidate& other : StaticsNear(world, *f, box, record->layer, staticVersion))
        if (Overlap(box, other)) Test(*f, other);
      if (nearMovers) TestAgainstMovers(*f, box, record->layer);
    }
  }
  // Replayed bodies among themselves: only when two of their layers touch (a pool of chips whose layer
  // ignores itself never needs this).
  // A sweep along x: shapes in order of their left edge, each against those that start before it ends.
  if (shapes_.size() > 1 && LayersMeet(layers, layers)) {
    std::sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.lowerX < b.lowerX; });
    for (size_t i = 0; i < shapes_.size(); ++i) {
      const Shape& s = shapes_[i];
      for (size_t j = i + 1; j < shapes_.size() && shapes_[j].lowerX <= s.upperX; ++j) {
        const Shape& t = shapes_[j];
        if (s.record == t.record || world_.IgnoresLayerCollision(s.record->layer, t.record->layer)) continue;
        if (t.lowerY > s.upperY || s.lowerY > t.upperY) continue;
        const Pair pair = MakePair(*s.fixture, *t.fixture, true);
        if (Touching(pair)) found_.push_back(pair);
      }
    }
  }
  std::sort(found_.begin(), found_.end());
  if (!pairs_sorted_) {
    std::sort(pairs_.begin(), pairs_.end());
    pairs_sorted_ = true;
  }
  // Merged with the pairs touching before: a pair in both goes on (with its A/B order), one only before
  // ends, one only now begins. The merged list is built in found_'s room and swapped in.
  size_t kept = 0, i = 0, j = 0;
  const size_t before = pairs_.size(), now = found_.size();
  // Pairs that go on or begin are written over found_'s own entries, which the merge has read by then.
  while (i < before || j < now) {
    if (j == now || (i < before && pairs_[i] < found_[j])) {
      End(pairs_[i], true);
      Count(pairs_[i], -1);
      ++i;
    } else if (i == before || found_[j] < pairs_[i]) {
      Begin(found_[j]);
      Count(found_[j], +1);
      found_[kept++] = found_[j];
      ++j;
    } else {
      found_[kept++] = pairs_[i];
      ++i;
      ++j;
    }
  }
  found_.resize(kept);
  pairs_.swap(found_);
}

template <class Match>
void ReplayedContacts::EndWhere(std::vector<Pair>& pairs, Match&& match) {
  size_t kept = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pair pair = pairs[i];
    if (match(pair)) {
      End(pair, false);
      Count(pair, -1);
    } else {
      pairs[kept++] = pair;
    }
  }
  pairs.resize(kept);
}

void ReplayedContacts::EndContactsOf(BodyRecord& record) {
  if (record.replayedPairs == 0) return;
  const b2Body* body = record.body;
  auto match = [body](const Pair& p) { return p.a->GetBody() == body || p.b->GetBody() == body; };
  EndWhere(pairs_, match);
  EndWhere(handed_over_, match);
}

void ReplayedContacts::EndContactsOf(BodyRecord& record, const b2Fixture& fixture) {
  if (record.replayedPairs == 0) return;
  auto match = [&fixture](const Pair& p) { return p.a == &fixture || p.b == &fixture; };
  EndWhere(pairs_, match);
  EndWhere(handed_over_, match);
}

void ReplayedContacts::HandOver(BodyRecord& record) {
  if (record.replayedPairs == 0) return;
  const b2Body* body = record.body;
  size_t kept = 0;
  for (const Pair& pair : pairs_) {
    const b2Fixture* other = pair.a->GetBody() == body ? pair.b : pair.b->GetBody() == body ? pair.a : nullptr;
    // A pair with another replayed body stays here: that body's query finds this one in the tree.
    if (other && !RecordOf(*other).replayed)
      handed_over_.push_back(pair);
    else
      pairs_[kept++] = pair;
  }
  pairs_.resize(kept);
}

bool ReplayedContacts::ClaimHandedOver(const b2Fixture& a, const b2Fixture& b) {
  if (handed_over_.empty()) return false;
  for (size_t i = 0; i < handed_over_.size(); ++i) {
    const Pair& pair = handed_over_[i];
    if ((pair.a == &a && pair.b == &b) || (pair.a == &b && pair.b == &a)) {
      Count(pair, -1);
      handed_over_.erase(handed_over_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void ReplayedContacts::EndUnclaimed() {
  if (handed_over_.empty()) return;
  for (const Pair& pair : handed_over_) {
    End(pair, true);
    Count(pair, -1);
  }
  handed_over_.clear();
}

bool ReplayedContacts::Adopt(b2Contact& contact) {
  if (!adopting_) return false;
  b2Fixture* a = contact.GetFixtureA();
  b2Fixture* b = contact.GetFixtureB();
  if (a->GetBody() != adopting_ && b->GetBody() != adopting_) return false;
  Pair pair;
  pair.a = a;
  pair.b = b;
  const uint64_t idA = ColliderOf(*a).fixture_id_;
  const uint64_t idB = ColliderOf(*b).fixture_id_;
  pair.low = std::min(idA, idB);
  pair.high = std::max(idA, idB);
  pair.trigger = a->IsSensor() || b->IsSensor();
  pairs_.push_back(pair);
  pairs_sorted_ = false;
  Count(pair, +1);
  return true;
}

void ReplayedContacts::Clear() {
  pairs_.clear();
  handed_over_.clear();
  found_.clear();
  shapes_.clear();
  nearby_.clear();
  movers_.Clear();
  statics_.Clear();
  statics_version_ = 0;
  pairs_sorted_ = true;
  adopting_ = nullptr;
}

}  // namespace tovak::engine::detail
