#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/body_mass.h"
#include "engine/physics/box2d_units.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

// NOTE: Box2D times the phases of every step for its profile (b2World::GetProfile), with a clock read at
// each phase's start and end: about ten a step, a tenth of a step's time on this system's clock. Nothing
// here reads the profile, so these take the place of the library's timer (its calls to it go through the
// dynamic linker, as its allocator's do) and read no clock; the profile's times read 0.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }

namespace tovak::engine {

using detail::BodyRecord;
using detail::ToMeters;
using detail::ToUnits;

namespace {

PhysicsWorld2D* g_world = nullptr;
uint64_t g_world_run = 0;  // the engine run the world belongs to
bool g_keep_drawn_motion = false;  // the window draws moving bodies between the steps
bool g_replays_through_box2d = false;  // tests only: see SetReplaysThroughBox2DForTests
uint64_t g_next_world_id = 1;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// NOTE: Box2D checks its inputs with assertions that end the process (they are on in the system's
// library), and takes NaN quietly into every body it touches. So no shape reaches it smaller than this
// (in metres: a box's area must exceed FLT_EPSILON) or smaller than a hundredth of its distance from its
// body's origin (the body's rotational inertia about its centre is a difference that must stay above 0),
// and no position, angle or velocity that is not finite reaches it at all.
constexpr float kMinExtentMeters = 0.001f;
constexpr float kMaxExtentMeters = 1e6f;
constexpr float kMinExtentPerOffset = 0.01f;

// An extent that is not finite is no size at all: it gets the smallest.
float Extent(float meters, float minimum) {
  return std::isfinite(meters) ? std::clamp(meters, minimum, kMaxExtentMeters) : minimum;
}
float Coordinate(float meters) {
  return std::isnan(meters) ? 0.0f : std::clamp(meters, -kMaxExtentMeters, kMaxExtentMeters);
}
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

BodyRecord* RecordOf(b2Body* body) { return reinterpret_cast<BodyRecord*>(body->GetUserData().pointer); }

bool BeingDestroyed(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o->IsDestroyRequested()) return true;
  return false;
}

}  // namespace

// ---- Box2D's callbacks: they only record ----

namespace detail {

class WorldCallbacks final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit WorldCallbacks(PhysicsWorld2D& world) : world_(world) {}

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return !world_.IgnoresLayerCollision(RecordOf(a->GetBody())->layer, RecordOf(b->GetBody())->layer);
  }

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // A body that stopped being replayed touched this already: the pair goes on.
    if (world_.replayed_.ClaimHandedOver(*fa, *fb)) return;
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    ContactDispatch::Manifold manifold;
    if (!trigger) {
      b2WorldManifold world;
      contact->GetWorldManifold(&world);
      manifold = DispatchManifold(*contact->GetManifold(), world);
    }
    const Collider2D& a = *ColliderOf(fa);
    const Collider2D& b = *ColliderOf(fb);
    world_.dispatch_.RecordBegin(HandleOf(a), a.fixture_id_, HandleOf(b), b.fixture_id_, trigger, manifold);
  }

  void EndContact(b2Contact* contact) override {
    // A body that starts being replayed keeps its touching contacts as replayed pairs.
    if (world_.replayed_.Adopt(*contact)) return;
    const Collider2D& a = *ColliderOf(contact->GetFixtureA());
    const Collider2D& b = *ColliderOf(contact->GetFixtureB());
    world_.dispatch_.RecordEnd(HandleOf(a), a.fixture_id_, HandleOf(b), b.fixture_id_);
  }

  void PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) override {
    // A body that follows its transform reports contacts but takes and gives no impulse.
    if (RecordOf(contact->GetFixtureA()->GetBody())->standIn || RecordOf(contact->GetFixtureB()->GetBody())->standIn)
      contact->SetEnabled(false);
  }

 private:
  static const Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
  }
  static ColliderHandle HandleOf(const Collider2D& c) { return {c.slot_, c.slot_generation_}; }

  PhysicsWorld2D& world_;
};

}  // namespace detail

// ---- the world ----

PhysicsWorld2D::PhysicsWorld2D()
    : callbacks_(std::make_unique<detail::WorldCallbacks>(*this)),
      gravity_{0, -9.81f * Physics2D::kUnitsPerMeter},
      id_(g_next_world_id++) {
  world_ = std::make_unique<b2World>(ToMeters(gravity_));
  world_->SetContactListener(callbacks_.get());
  world_->SetContactFilter(callbacks_.get());
  Engine* engine = Engine::Current();
  g_world = this;
  g_world_run = engine ? engine->RunId() : 0;
  if (engine) fixed_step_ended_ = engine->FixedStepEnded().Subscribe([this] { KeepDrawnMotion(); });
}

PhysicsWorld2D::~PhysicsWorld2D() { Shutdown(); }

void PhysicsWorld2D::OnDestroy() { Shutdown(); }

void PhysicsWorld2D::Shutdown() {
  if (g_world == this) g_world = nullptr;
  if (!world_) return;
  // The components outlive the world here (a scene torn down in a different order): they forget it.
  for (auto& record : records_) {
    if (!record) continue;
    if (record->rigidbody) record->rigidbody->record_ = nullptr;
    for (Collider2D* c = record->colliders; c;) {
      Collider2D* next = c->next_in_body_;
      c->record_ = nullptr;
      c->fixture_ = nullptr;
      c->fixture_id_ = 0;
      c->next_in_body_ = nullptr;
      c = next;
    }
  }
  replayed_.Clear();
  replayed_on_.clear();
  movers_.clear();
  moving_.clear();
  records_.clear();
  record_holes_ = 0;
  records_by_object_.Clear();
  free_records_.clear();
  dispatch_.Clear();
  world_->SetContactListener(nullptr);
  world_.reset();  // frees every body and fixture without calling back
}

PhysicsWorld2D* PhysicsWorld2D::Existing() {
  Engine* engine = Engine::Current();
  if (!engine || !g_world || g_world_run != engine->RunId()) return nullptr;
  return g_world;
}

PhysicsWorld2D* PhysicsWorld2D::Instance() {
  if (PhysicsWorld2D* world = Existing()) return world;
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  GameObject* object = GameObject::Create("Physics2DWorld");
  engine->DontDestroyOnLoad(object);
  return object->AddComponent<PhysicsWorld2D>();
}

void PhysicsWorld2D::SetGravity(Vector2 unitsPerSecondSquared) {
  if (!Finite(unitsPerSecondSquared)) {
    Debug::LogError("Physics2D: gravity must be finite; it stays as it was");
    return;
  }
  gravity_ = unitsPerSecondSquared;
  if (world_) world_->SetGravity(ToMeters(gravity_));
}

void PhysicsWorld2D::SetIgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 >= Physics2D::kLayerCount || layer2 < 0 || layer2 >= Physics2D::kLayerCount) {
    Debug::LogError("Physics2D: layers must lie in [0, 31], got " + std::to_string(layer1) + " and " +
                    std::to_string(layer2));
    return;
  }
  const auto a = static_cast<size_t>(layer1);
  const auto b = static_cast<size_t>(layer2);
  if (ignore) {
    ignored_layers_[a] |= 1u << b;
    ignored_layers_[b] |= 1u << a;
  } else {
    ignored_layers_[a] &= ~(1u << b);
    ignored_layers_[b] &= ~(1u << a);
  }
  if (!world_) return;
  ++static_version_;  // the replayed bodies keep the statics whose layers touch theirs
  for (auto& record : records_)
    if (record)
      for (b2Fixture* f = record->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

bool PhysicsWorld2D::IgnoresLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 >= Physics2D::kLayerCount || layer2 < 0 || layer2 >= Physics2D::kLayerCount) return false;
  return (ignored_layers_[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

b2Body* PhysicsWorld2D::BodyOf(const Rigidbody2D& rigidbody) const {
  return rigidbody.record_ ? rigidbody.record_->body : nullptr;
}

bool PhysicsWorld2D::IsBodyEnabled(const BodyRecord& record) const { return record.body && InWorld(record); }

bool PhysicsWorld2D::InWorld(const BodyRecord& record) { return record.joining ? record.joinEnabled : BodyOn(record); }

bool PhysicsWorld2D::BodyOn(const BodyRecord& record) {
  return record.replayed ? record.replayedOn : record.body->IsEnabled();
}

void PhysicsWorld2D::SetReplaysThroughBox2DForTests(bool throughBox2D) { g_replays_through_box2d = throughBox2D; }

void PhysicsWorld2D::SetBodyEnabled(BodyRecord& record, bool enabled) {
  if (record.joining) {
    record.joinEnabled = enabled;
  } else if (record.replayed) {
    if (record.replayedOn && !enabled) replayed_.EndContactsOf(record);
    record.replayedOn = enabled;
  } else if (record.body->IsEnabled() != enabled) {
    if (!enabled) replayed_.EndContactsOf(record);  // Box2D ends its own contacts in SetEnabled
    StaticMayChange(record);
    record.body->SetEnabled(enabled);
    StaticMayChange(record);
  }
}

void PhysicsWorld2D::StaticMayChange(const BodyRecord& record) {
  if (!record.replayed && record.body->GetType() == b2_staticBody && record.body->IsEnabled()) ++static_version_;
}

void PhysicsWorld2D::StartReplaying(BodyRecord& record, bool typeChanges) {
  StaticMayChange(record);  // a static body in Box2D leaves it
  record.replayed = true;
  record.replayedOn = false;
  if (record.joining || !record.body->IsEnabled()) return;
  record.replayedOn = true;
  if (typeChanges) {
    record.body->SetEnabled(false);  // its contacts end, Box2D's here and the replayed ones with the type
    return;
  }
  // A dynamic body stays one: its touching contacts go on as replayed pairs.
  replayed_.BeginAdopting(*record.body);
  record.body->SetEnabled(false);
  replayed_.EndAdopting();
}

void PhysicsWorld2D::StopReplaying(BodyRecord& record, bool typeChanges, bool staysDynamicAndOn) {
  // The body is switched off in Box2D; ApplyBodySettings switches it on as it should be, and ends its
  // contacts if its type changes.
  if (!record.joining && record.replayedOn && !typeChanges && staysDynamicAndOn)
    replayed_.HandOver(record);
  else
    replayed_.EndContactsOf(record);
  record.replayed = false;
  record.replayedOn = false;
}

// ---- records and fixtures ----

static_assert(offsetof(BodyRecord, warnedUnsound) < 64, "the step's pass reads one line of each record");

BodyRecord& PhysicsWorld2D::RecordFor(GameObject& object) {
  if (BodyRecord* known = records_by_object_.Find(&object)) return *known;
  std::unique_ptr<BodyRecord> owned;
  if (!free_records_.empty()) {
    owned = std::move(free_records_.back());
    free_records_.pop_back();
    *owned = BodyRecord{};
  } else {
    owned = std::make_unique<BodyRecord>();
  }
  BodyRecord& record = *owned;
  record.object = &object;
  record.transform = object.transform();
  record.layer = object.layer();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
  // NOTE: Box2D queues a shape for pairing when it is made and again when its body's type changes, and
  // pairs it once per entry: a chip made static and turned dynamic by its Rigidbody2D was paired twice
  // with every chip it overlaps. The body joins at the next step instead, as what it has become by then.
  // Until then it waits at the origin at scale 1 (its record says so): the step's pass over the bodies
  // reads its transform with the others' (a pool's chips share their parent's reading) and places and
  // sizes it before it joins. An unsound transform leaves it at the origin until it is sound.
  def.enabled = false;
  record.joining = true;
  record.body = world_->CreateBody(&def);
  record.bodyX = record.body->GetPosition().x;
  record.bodyY = record.body->GetPosition().y;
  record.bodyAngle = record.body->GetAngle();
  // Holes are closed before they would make the list grow: a frame that takes bodies out and puts as
  // many in allocates nothing.
  if (records_.size() == records_.capacity()) CloseRecordHoles();
  record.index = records_.size();
  records_.push_back(std::move(owned));
  records_by_object_.Insert(&object, &record);
  return record;
}

void PhysicsWorld2D::ReleaseRecord(BodyRecord& record) {
  // Its fixtures went first (or it never had any), and with them its replayed pairs.
  world_->DestroyBody(record.body);
  records_by_object_.Erase(record.object);
  // The hole keeps the others' places (and so their order) until the next step closes it.
  std::unique_ptr<BodyRecord> owned = std::move(records_[record.index]);
  ++record_holes_;
  owned->body = nullptr;
  owned->object = nullptr;
  free_records_.push_back(std::move(owned));
}

void PhysicsWorld2D::CloseRecordHoles() {
  if (record_holes_ == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < records_.size(); ++i) {
    if (!records_[i]) continue;
    records_[i]->index = kept;
    if (i != kept) records_[kept] = std::move(records_[i]);
    ++kept;
  }
  records_.resize(kept);
  record_holes_ = 0;
}

void PhysicsWorld2D::ApplyBodySettings(BodyRecord& record) {
  b2Body* body = record.body;
  Rigidbody2D* rb = record.rigidbody;
  b2BodyType type = b2_staticBody;
  record.standIn = false;
  if (rb) {
    switch (rb->body_type_) {
      case RigidbodyType2D::Dynamic:
        type = b2_dynamicBody;
        break;
      case RigidbodyType2D::Kinematic:
        record.standIn = rb->full_kinematic_contacts_;
        type = record.standIn ? b2_dynamicBody : b2_kinematicBody;
        break;
      case RigidbodyType2D::Static:
        break;
    }
  }
  const bool typeChanges = body->GetType() != type;
  if (const bool replayed = record.standIn && !g_replays_through_box2d; replayed != record.replayed) {
    if (replayed)
      StartReplaying(record, typeChanges);
    else
      StopReplaying(record, typeChanges, type == b2_dynamicBody && rb && rb->simulated_);
  }
  // Box2D makes the mass data from the shapes again in SetType and SetFixedRotation; the mass set below
  // then need not make it a second time.
  bool shapesCurrent = false;
  if (typeChanges) {
    replayed_.EndContactsOf(record);  // a type change ends every contact; Box2D's own in SetType
    if (type == b2_staticBody) {
      body->SetType(type);
      StaticMayChange(record);
    } else {
      StaticMayChange(record);
      body->SetType(type);
    }
    shapesCurrent = body->GetType() == type;
  }
  if (rb) {
    body->SetGravityScale(record.standIn ? 0 : rb->gravity_scale_);
    body->SetLinearDamping(record.standIn ? 0 : rb->drag_);
    body->SetAngularDamping(record.standIn ? 0 : rb->angular_drag_);
    if (body->IsFixedRotation() != rb->freeze_rotation_) {
      body->SetFixedRotation(rb->freeze_rotation_);
      shapesCurrent = shapesCurrent || body->IsFixedRotation() == rb->freeze_rotation_;
    }
    body->SetBullet(!record.standIn && rb->detection_ == CollisionDetectionMode2D::Continuous);
    body->SetSleepingAllowed(!record.standIn);
  }
  ApplyMass(record, shapesCurrent);
  SetBodyEnabled(record, rb ? rb->simulated_ : true);
}

void PhysicsWorld2D::ApplyMass(BodyRecord& record, bool shapesCurrent) {
  b2Body* body = record.body;
  if (body->GetType() != b2_dynamicBody || !record.rigidbody) return;
  detail::ApplyScaledMass(*body, record.rigidbody->mass_, shapesCurrent);
}

void PhysicsWorld2D::ShapeFor(const Collider2D& c, Vector2 scale, b2CircleShape& circle, b2PolygonShape& box) {
  const float s = Physics2D::kUnitsPerMeter;
  const b2Vec2 center(Coordinate(c.offset_.x * scale.x / s), Coordinate(c.offset_.y * scale.y / s));
  const float minimum = std::max(kMinExtentMeters, kMinExtentPerOffset * center.Length());
  if (c.shape_ == Collider2D::Shape::Circle) {
    circle.m_radius = Extent(c.radius_ * std::fmax(std::fabs(scale.x), std::fabs(scale.y)) / s, minimum);
    circle.m_p = center;
  } else {
    box.SetAsBox(Extent(c.size_.x * std::fabs(scale.x) * 0.5f / s, minimum),
                 Extent(c.size_.y * std::fabs(scale.y) * 0.5f / s, minimum), center, 0);
  }
}

void PhysicsWorld2D::EnsureHandle(Collider2D& c) {
  if (c.slot_world_ == id_) return;
  const detail::ColliderHandle handle = dispatch_.Register(&c);
  c.slot_ = handle.slot;
  c.slot_generation_ = handle.generation;
  c.slot_world_ = id_;
}

void PhysicsWorld2D::CreateFixture(Collider2D& c, BodyRecord& record) {
  b2CircleShape circle;
  b2PolygonShape box;
  ShapeFor(c, record.transformPose.scale, circle, box);
  b2FixtureDef def;
  def.shape = c.shape_ == Collider2D::Shape::Circle ? static_cast<const b2Shape*>(&circle) : &box;
  def.density = 1;
  def.friction = c.material_.friction;
  def.restitution = c.material_.bounciness;
  def.isSensor = c.is_trigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.fixture_id_ = next_fixture_id_++;
  c.record_ = &record;
  c.next_in_body_ = record.colliders;
  record.colliders = &c;
  c.fixture_ = record.body->CreateFixture(&def);
  StaticMayChange(record);
}

void PhysicsWorld2D::DestroyFixture(Collider2D& c) {
  BodyRecord& record = *c.record_;
  replayed_.EndContactsOf(record, *c.fixture_);
  StaticMayChange(record);
  record.body->DestroyFixture(c.fixture_);  // its touching contacts end here, with the fixture's id
  c.fixture_ = nullptr;
  c.fixture_id_ = 0;
  for (Collider2D** link = &record.colliders; *link; link = &(*link)->next_in_body_) {
    if (*link == &c) {
      *link = c.next_in_body_;
      break;
    }
  }
  c.next_in_body_ = nullptr;
  c.record_ = nullptr;
}

void PhysicsWorld2D::UpdateShape(Collider2D& c, Vector2 scale) {
  b2CircleShape circle;
  b2PolygonShape box;
  ShapeFor(c, scale, circle, box);
  b2Shape* shape = c.fixture_->GetShape();
  if (c.shape_ == Collider2D::Shape::Circle) {
    auto* target = static_cast<b2CircleShape*>(shape);
    target->m_radius = circle.m_radius;
    target->m_p = circle.m_p;
  } else {
    *static_cast<b2PolygonShape*>(shape) = box;
  }
  c.fixture_->SetFriction(c.material_.friction);
  c.fixture_->SetRestitution(c.material_.bounciness);
}

void PhysicsWorld2D::RefreshShapes(BodyRecord& record) {
  for (Collider2D* c = record.colliders; c; c = c->next_in_body_) UpdateShape(*c, record.transformPose.scale);
  ApplyMass(record);
  // Placing the body where it is moves its shapes' bounds in the broad phase.
  record.body->SetTransform(record.body->GetPosition(), record.body->GetAngle());
  StaticMayChange(record);
  WakeAround(record);
}

// ---- components joining and leaving ----

void PhysicsWorld2D::AttachCollider(Collider2D& c) {
  if (c.fixture_ || !world_ || !c.gameObject()) return;
  EnsureHandle(c);
  BodyRecord& record = RecordFor(*c.gameObject());
  CreateFixture(c, record);
  ApplyBodySettings(record);  // the mass changed; a body left switched off by a leaving rigidbody is back
  WakeAround(record);
  dispatch_.FlushIfIdle();
}

void PhysicsWorld2D::DetachCollider(Collider2D& c) {
  if (!c.record_ || !world_) return;
  RemoveFixture(c);
  dispatch_.FlushIfIdle();
}

void PhysicsWorld2D::RemoveFixture(Collider2D& c) {
  BodyRecord& record = *c.record_;
  DestroyFixture(c);
  if (!record.colliders && !record.rigidbody)
    ReleaseRecord(record);
  else
    ApplyMass(record);
}

void PhysicsWorld2D::RebuildCollider(Collider2D& c) {
  if (!c.record_ || !world_) return;
  BodyRecord& record = *c.record_;
  DestroyFixture(c);
  CreateFixture(c, record);
  ApplyMass(record);
  dispatch_.FlushIfIdle();
}

void PhysicsWorld2D::RefreshCollider(Collider2D& c) {
  if (!c.record_ || !world_) return;
  BodyRecord& record = *c.record_;
  UpdateShape(c, record.transformPose.scale);
  for (b2ContactEdge* edge = record.body->GetContactList(); edge; edge = edge->next) {
    edge->contact->ResetFriction();
    edge->contact->ResetRestitution();
  }
  ApplyMass(record);
  record.body->SetTransform(record.body->GetPosition(), record.body->GetAngle());
  StaticMayChange(record);
  WakeAround(record);
}

void PhysicsWorld2D::ForgetCollider(Collider2D& c) {
  if (c.slot_world_ != id_) return;
  // Unregistered first: what its leaving records about it reads as gone, and nobody is told.
  dispatch_.Unregister({c.slot_, c.slot_generation_});
  c.slot_world_ = 0;
  if (c.record_ && world_) RemoveFixture(c);
}

void PhysicsWorld2D::AttachRigidbody(Rigidbody2D& rb) {
  if (rb.record_ || !world_ || !rb.gameObject()) return;
  BodyRecord& record = RecordFor(*rb.gameObject());
  if (record.rigidbody) {
    Debug::LogError("Physics2D: '" + rb.gameObject()->name() +
                    "' has more than one Rigidbody2D; only the first one is simulated");
    return;
  }
  record.rigidbody = &rb;
  rb.record_ = &record;
  ApplyBodySettings(record);
  record.body->SetLinearVelocity(ToMeters(rb.velocity_));
  record.body->SetAngularVelocity(rb.angular_velocity_ * Mathf::Deg2Rad);
  dispatch_.FlushIfIdle();
}

void PhysicsWorld2D::DetachRigidbody(Rigidbody2D& rb) {
  if (!rb.record_ || !world_) return;
  BodyRecord& record = *rb.record_;
  // A body that leaves the world comes back at rest.
  rb.velocity_ = {};
  rb.angular_velocity_ = 0;
  record.rigidbody = nullptr;
  record.standIn = false;
  record.restoreLinear = record.restoreAngular = false;
  rb.record_ = nullptr;
  if (!record.colliders)
    ReleaseRecord(record);
  else if (!record.object->activeInHierarchy() || BeingDestroyed(record.object))
    SetBodyEnabled(record, false);  // its colliders leave next; no need to make it static first
  else
    ApplyBodySettings(record);  // the colliders stay, as a static body
  dispatch_.FlushIfIdle();
}

void PhysicsWorld2D::RefreshRigidbody(Rigidbody2D& rb) {
  if (!rb.record_ || !world_) return;
  ApplyBodySettings(*rb.record_);
  dispatch_.FlushIfIdle();
}

// ---- the step ----

void PhysicsWorld2D::FixedUpdate() { Step(Time::fixedDeltaTime()); }

void PhysicsWorld2D::Step(float seconds) {
  if (stepping_ || dispatch_.delivering()) {
    Debug::LogError("Physics2D: a step cannot run inside a step or from a contact callback");
    return;
  }
  if (!world_ || !(seconds > 0) || !std::isfinite(seconds)) return;
  ++step_count_;
  CloseRecordHoles();
  SyncBodiesFromTransforms(seconds);
  // The replayed bodies' contacts at the poses Box2D's contacts are updated at (the start of its step).
  replayed_.Collide(*world_, replayed_on_, movers_, static_version_);
  stepping_ = true;
  world_->Step(seconds, kVelocityIterations, kPositionIterations);
  stepping_ = false;
  replayed_.EndUnclaimed();
  MoveReplayedBodies(seconds);
  replayed_on_.clear();
  movers_.clear();
  SyncTransformsFromBodies();
  dispatch_.Deliver(step_count_);
}

void PhysicsWorld2D::Place(BodyRecord& record, const Pose2D& pose) {
  b2Body* body = record.body;
  if (!Finite(pose.position) || !std::isfinite(pose.angle)) {
    if (!record.warnedUnsound)
      Debug::LogWarning("Physics2D: '" + record.object->name() + "' is not at a finite place; its body stays where it was");
    record.warnedUnsound = true;
    return;
  }
  record.warnedUnsound = false;
  const b2Vec2 position = ToMeters(pose.position);
  body->SetTransform({Coordinate(position.x), Coordinate(position.y)}, pose.angle);
  StaticMayChange(record);
  record.transformPose = pose;
  record.bodyX = body->GetPosition().x;
  record.bodyY = body->GetPosition().y;
  record.bodyAngle = body->GetAngle();
  if (body->GetType() != b2_staticBody)
    body->SetAwake(true);
  else
    WakeAround(record);
}

void PhysicsWorld2D::WakeAround(BodyRecord& record) {
  // Box2D does not update a contact between a static body and a sleeping one, so a static collider that
  // moves or grows onto a resting body would go unnoticed: the bodies its shapes now reach are woken.
  b2Body* body = record.body;
  if (body->GetType() != b2_staticBody || !body->IsEnabled()) return;
  struct Waker final : b2QueryCallback {
    b2Body* self = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
      b2Body* other = fixture->GetBody();
      if (other != self && other->GetType() != b2_staticBody) other->SetAwake(true);
      return true;
    }
  } waker;
  waker.self = body;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world_->QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld2D::SyncBodiesFromTransforms(float seconds) {
  bool continuous = false;
  // The objects' layers and transforms are looked at only when one of them may have changed.
  const uint64_t objectsNow = GameObject::LayerOrTransformSerial();
  const bool objectsMoved = objectsNow != objects_seen_;
  objects_seen_ = objectsNow;
  for (auto& owned : records_) {
    BodyRecord& record = *owned;  // no holes: closed before
    b2Body* body = record.body;
    if (!record.joining && !BodyOn(record)) {
      record.objectStale |= objectsMoved;
      continue;
    }
    if (objectsMoved || record.objectStale) {
      record.objectStale = false;
      record.transform = record.object->transform();
      if (const int layer = record.object->layer(); layer != record.layer) {
        record.layer = layer;
        StaticMayChange(record);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
      }
    }
    // A transform whose world pose did not move since the last read or write keeps its body as it is.
    if (Pose2D pose; poses_.ReadIfChanged(*record.transform, record.poseKey, pose)) {
      if (!(pose.scale == record.transformPose.scale)) {
        record.transformPose.scale = pose.scale;
        RefreshShapes(record);
      }
      if (!(pose.position == record.transformPose.position) || pose.angle != record.transformPose.angle)
        Place(record, pose);
    }
    if (record.joining) {
      record.joining = false;
      if (!record.joinEnabled) continue;
      if (record.replayed) {
        record.replayedOn = true;
      } else {
        body->SetEnabled(true);
        StaticMayChange(record);
      }
      WakeAround(record);
    }
    if (record.replayed)
      replayed_on_.push_back(&record);
    else if (body->GetType() != b2_staticBody)
      movers_.push_back(&record);
    if (record.replayed || body->GetType() != b2_staticBody) moving_.push_back(&record);
    continuous |= body->IsBullet();
    Rigidbody2D* rb = record.rigidbody;
    if (!rb || body->GetType() == b2_staticBody) continue;
    if (rb->has_move_position_) {
      rb->has_move_position_ = false;
      if (!record.restoreLinear) {
        record.savedVx = body->GetLinearVelocity().x;
        record.savedVy = body->GetLinearVelocity().y;
        record.restoreLinear = true;
      }
      body->SetLinearVelocity((1 / seconds) * (ToMeters(rb->move_position_) - body->GetPosition()));
      body->SetAwake(true);
    }
    if (rb->has_move_rotation_) {
      rb->has_move_rotation_ = false;
      if (!record.restoreAngular) {
        record.savedW = body->GetAngularVelocity();
        record.restoreAngular = true;
      }
      body->SetAngularVelocity((rb->move_rotation_ * Mathf::Deg2Rad - body->GetAngle()) / seconds);
      body->SetAwake(true);
    }
  }
  // NOTE: Box2D sweeps every dynamic body against the static ones when continuous physics is on, at a cost
  // per nearby pair whether the body moves fast or not; it is on only while a Continuous body is there.
  world_->SetContinuousPhysics(continuous);
}

void PhysicsWorld2D::MoveReplayedBodies(float h) {
  // As Box2D's solver moves a dynamic body without forces, gravity or damping: the step's travel is
  // capped as there, the centre of mass moves by v*h and the angle by w*h.
  for (BodyRecord* record : replayed_on_) {
    b2Body* body = record->body;
    b2Vec2 v = body->GetLinearVelocity();
    float w = body->GetAngularVelocity();
    if (v.x == 0 && v.y == 0 && w == 0) continue;
    const b2Vec2 translation = h * v;
    if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
      v *= b2_maxTranslation / translation.Length();
      body->SetLinearVelocity(v);
    }
    const float rotation = h * w;
    if (rotation * rotation > b2_maxRotationSquared) {
      w *= b2_maxRotation / b2Abs(rotation);
      body->SetAngularVelocity(w);
    }
    b2Vec2 center = body->GetWorldCenter();
    center += h * v;
    const float angle = body->GetAngle() + h * w;
    body->SetTransform(center - b2Mul(b2Rot(angle), body->GetLocalCenter()), angle);
  }
}

void PhysicsWorld2D::SetKeepsDrawnMotion(bool keep) { g_keep_drawn_motion = keep; }
bool PhysicsWorld2D::KeepsDrawnMotion() { return g_keep_drawn_motion; }

void PhysicsWorld2D::KeepDrawnMotion() {
  if (!g_keep_drawn_motion) return;
  for (auto& owned : records_) {
    if (!owned) continue;
    BodyRecord& record = *owned;
    if (!InWorld(record) || record.body->GetType() == b2_staticBody) {
      record.drawnSteps = 0;
      continue;
    }
    const Vector3 p = record.object->transform()->position();
    record.drawnFrom = record.drawnSteps == 0 ? Vector2{p.x, p.y} : record.drawnTo;
    record.drawnTo = {p.x, p.y};
    record.drawnSteps = std::min(record.drawnSteps + 1, 2);
  }
}

void PhysicsWorld2D::CollectDrawOffsets(float fraction, std::vector<DrawOffset>& out) const {
  out.clear();
  if (!g_keep_drawn_motion || !(fraction >= 0)) return;
  const float behind = 1 - std::min(fraction, 1.0f);
  for (const auto& owned : records_) {
    if (!owned) continue;
    const BodyRecord& record = *owned;
    if (record.drawnSteps < 2 || (record.drawnFrom.x == record.drawnTo.x && record.drawnFrom.y == record.drawnTo.y) ||
        !InWorld(record))
      continue;
    // Moved since its step (by a tween, a layout): drawn where it is.
    const Vector3 p = record.object->transform()->position();
    if (p.x != record.drawnTo.x || p.y != record.drawnTo.y) continue;
    out.push_back({record.object, (record.drawnFrom - record.drawnTo) * behind});
  }
}

void PhysicsWorld2D::SyncTransformsFromBodies() {
  // The bodies that were on and not static when the step began: no game code ran since, so no other
  // body can have moved.
  for (size_t i = 0; i < moving_.size(); ++i) {  // by index: a hook that takes the world away empties it
    BodyRecord& record = *moving_[i];
    b2Body* body = record.body;
    // A transform's write-back may have taken one out (its body is gone) or made one since (it waits to
    // join, off).
    if (!body || record.joining || !BodyOn(record) || body->GetType() == b2_staticBody) continue;
    const b2Vec2 p = body->GetPosition();
    const float angle = body->GetAngle();
    const bool turned = angle != record.bodyAngle;
    if (p.x != record.bodyX || p.y != record.bodyY || turned) {
      record.bodyX = p.x;
      record.bodyY = p.y;
      record.bodyAngle = angle;
      record.transformPose = poses_.Write(*record.object->transform(), record.poseKey, ToUnits(p),
                                          turned ? std::optional<float>(angle) : std::nullopt);
    }
    if (record.restoreLinear) {
      body->SetLinearVelocity({record.savedVx, record.savedVy});
      record.restoreLinear = false;
    }
    if (record.restoreAngular) {
      body->SetAngularVelocity(record.savedW);
      record.restoreAngular = false;
    }
  }
  moving_.clear();
}

}  // namespace tovak::engine
