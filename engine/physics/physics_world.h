#pragma once
// The physics world behind the components: one Box2D world per engine, on a "Physics2DWorld" object kept
// across scene loads, stepped from its FixedUpdate (physics2d.h gives the rules). Components call it;
// game code uses the components and Physics2D instead. Main thread only.
//
// Sections: the world | components joining and leaving | the step | where moving bodies are drawn

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/subscription.h"
#include "engine/physics/contact_dispatch.h"
#include "engine/physics/object_record_index.h"
#include "engine/physics/pose_cache.h"
#include "engine/physics/replayed_contacts.h"

class b2Body;
class b2CircleShape;
class b2PolygonShape;
class b2World;

namespace tovak::engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

namespace detail {

class WorldCallbacks;

// The Box2D body of one object: its Rigidbody2D's, or a static one that carries its colliders.
// NOTE: what the step's pass over every body reads comes first, within one cache line (the record is
// aligned to one): most bodies are pegs that never change, and their pass should cost a line each.
struct alignas(64) BodyRecord {
  b2Body* body = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  // The object's transform and layer as last looked at; looked at again when
  // GameObject::LayerOrTransformSerial() moves, or, with objectStale, at the body's next pass.
  const Transform* transform = nullptr;
  PoseKey poseKey;
  int layer = 0;
  // Made since the last step: the body stays out of Box2D's broad phase until the next step puts it in
  // (if joinEnabled), once its type and place are settled, so that its shapes are paired only once.
  bool joining = false;
  bool joinEnabled = true;
  // Such a body kept switched off in Box2D, moved by the world and its contacts found by it
  // (replayed_contacts.h); replayedOn is whether it is in the world meanwhile.
  bool replayed = false;
  bool replayedOn = false;
  bool objectStale = false;         // passed over while the serial above moved
  bool standIn = false;             // follows recorded points: takes and gives no impulse (rigidbody2d.h)
  bool warnedUnsound = false;       // its transform's place was not finite, and that was said
  GameObject* object = nullptr;
  Collider2D* colliders = nullptr;  // linked through Collider2D::next_in_body_
  size_t index = 0;                 // place in the world's list
  int replayedPairs = 0;            // the pairs of the replayed contacts this body is in
  // The transform's pose as last read or written, and the body's as last placed or seen (metres,
  // radians): a change on either side since is a move to carry over.
  Pose2D transformPose;
  float bodyX = 0, bodyY = 0, bodyAngle = 0;
  // The user's velocity, put back after a MovePosition / MoveRotation step.
  bool restoreLinear = false, restoreAngular = false;
  float savedVx = 0, savedVy = 0, savedW = 0;
  // The object's world place after each of its last two fixed steps (drawnSteps of them kept, up to 2).
  Vector2 drawnFrom, drawnTo;
  int drawnSteps = 0;
};

}  // namespace detail

// Where a moving body's object is drawn between two fixed steps, as an offset from where it is.
struct DrawOffset {
  const GameObject* object = nullptr;
  Vector2 offset;
};

class PhysicsWorld2D final : public Behaviour {
 public:
  // ---- the world ----
  // Made by Instance() only.
  PhysicsWorld2D();
  ~PhysicsWorld2D() override;

  // The running engine's world, made on first use; nullptr with no engine running.
  static PhysicsWorld2D* Instance();
  // The running engine's world if it was made (and not destroyed), else nullptr.
  static PhysicsWorld2D* Existing();

  Vector2 gravity() const { return gravity_; }
  void SetGravity(Vector2 unitsPerSecondSquared);
  void SetIgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool IgnoresLayerCollision(int layer1, int layer2) const;
  // The layers (one bit each) that `layer` (in [0, 31]) does not touch.
  uint32_t IgnoredLayersOf(int layer) const { return ignored_layers_[static_cast<size_t>(layer)]; }
  uint64_t stepCount() const { return step_count_; }
  size_t bodyCount() const { return records_.size() - record_holes_; }

  // ---- the step ----
  // Not from a contact callback (refused with an error line).
  void Step(float seconds);

  // ---- components joining and leaving (called by the components) ----
  void AttachCollider(Collider2D& collider);
  void DetachCollider(Collider2D& collider);
  // The collider's trigger flag changed: its contacts end and begin again as the other kind.
  void RebuildCollider(Collider2D& collider);
  // Its size, offset or material changed: the shape is changed in place, its contacts go on.
  void RefreshCollider(Collider2D& collider);
  // The collider is going away: it is forgotten without telling anyone.
  void ForgetCollider(Collider2D& collider);
  void AttachRigidbody(Rigidbody2D& rigidbody);
  void DetachRigidbody(Rigidbody2D& rigidbody);
  // A setting of the rigidbody changed (type, simulated, gravity, damping, mass, rotation, detection).
  void RefreshRigidbody(Rigidbody2D& rigidbody);

  b2Body* BodyOf(const Rigidbody2D& rigidbody) const;

  // ---- where moving bodies are drawn ----
  // Whether worlds keep each moving body's place after every fixed step: off by default, on while a
  // display draws frames between the steps (the window). Never changes what is simulated.
  static void SetKeepsDrawnMotion(bool keep);
  static bool KeepsDrawnMotion();
  // Replaces `out` with, for each moving body whose object is still where its last fixed step left it,
  // the offset that draws it `fraction` (0 to 1) of the way from its place one step before to that
  // place: the drawing runs a step behind the simulation and glides between its steps. Kept motion only.
  void CollectDrawOffsets(float fraction, std::vector<DrawOffset>& out) const;
  bool IsBodyEnabled(const detail::BodyRecord& record) const;

  // Tests only: bodies that follow recorded points are simulated the earlier way, as Box2D bodies whose
  // contacts are disabled before solving, instead of being kept out of Box2D (replayed_contacts.h). The
  // reference the direct contact search is checked against. Set before the bodies are made.
  static void SetReplaysThroughBox2DForTests(bool throughBox2D);

 protected:
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  friend class detail::WorldCallbacks;

  // The collider's shape in its body's frame, in metres, for the object's world scale.
  static void ShapeFor(const Collider2D& collider, Vector2 scale, b2CircleShape& circle, b2PolygonShape& box);
  void EnsureHandle(Collider2D& collider);
  detail::BodyRecord& RecordFor(GameObject& object);
  void ReleaseRecord(detail::BodyRecord& record);
  void CloseRecordHoles();
  void ApplyBodySettings(detail::BodyRecord& record);
  // Switches the body on or off; for a joining body, what it will be when it joins.
  void SetBodyEnabled(detail::BodyRecord& record, bool enabled);
  static bool InWorld(const detail::BodyRecord& record);
  // Whether the body is in the world now (a joining body is not yet).
  static bool BodyOn(const detail::BodyRecord& record);
  // The body starts or stops following recorded points (ApplyBodySettings).
  void StartReplaying(detail::BodyRecord& record, bool typeChanges);
  void StopReplaying(detail::BodyRecord& record, bool typeChanges, bool staysDynamicAndOn);
  // Call around a change of the body in Box2D: a static one moves static_version_.
  void StaticMayChange(const detail::BodyRecord& record);
  // The replayed bodies' part of the step that Box2D's solver does for the others: v*dt, as it would.
  void MoveReplayedBodies(float seconds);
  // `shapesCurrent`: Box2D has just made the body's mass data from its shapes (see detail::ApplyScaledMass).
  void ApplyMass(detail::BodyRecord& record, bool shapesCurrent = false);
  void CreateFixture(Collider2D& collider, detail::BodyRecord& record);
  void DestroyFixture(Collider2D& collider);
  // Destroys the fixture and lets the body go when nothing else holds it.
  void RemoveFixture(Collider2D& collider);
  void UpdateShape(Collider2D& collider, Vector2 scale);
  void RefreshShapes(detail::BodyRecord& record);
  void Place(detail::BodyRecord& record, const Pose2D& pose);
  void WakeAround(detail::BodyRecord& record);
  void SyncBodiesFromTransforms(float seconds);
  void SyncTransformsFromBodies();
  void KeepDrawnMotion();
  void Shutdown();

  std::unique_ptr<detail::WorldCallbacks> callbacks_;
  std::unique_ptr<b2World> world_;
  detail::ContactDispatch dispatch_;
  detail::ReplayedContacts replayed_{dispatch_, *this};
  std::vector<detail::BodyRecord*> replayed_on_;  // the step's replayed bodies that are in the world
  std::vector<detail::BodyRecord*> movers_;       // the step's other bodies in Box2D that are not static
  std::vector<detail::BodyRecord*> moving_;       // both, in the records' order, for the write-back
  uint64_t static_version_ = 1;                   // moves when a static body in Box2D changes
  uint64_t objects_seen_ = 0;                     // GameObject::LayerOrTransformSerial() at the last pass
  PoseCache poses_;
  // In the order they were made; a released record leaves a hole (null) until the next step closes them.
  std::vector<std::unique_ptr<detail::BodyRecord>> records_;
  size_t record_holes_ = 0;
  detail::ObjectRecordIndex records_by_object_;
  std::vector<std::unique_ptr<detail::BodyRecord>> free_records_;
  Vector2 gravity_;
  std::array<uint32_t, 32> ignored_layers_{};  // bit j of entry i: layers i and j do not touch
  uint64_t id_ = 0;
  uint64_t step_count_ = 0;
  uint64_t next_fixture_id_ = 1;
  bool stepping_ = false;
  Subscription fixed_step_ended_;
};

}  // namespace tovak::engine
