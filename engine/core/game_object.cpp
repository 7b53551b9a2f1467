/*
 * Builds and rearranges the tree of scene objects, in which an object is owned by its parent's
 * child list or, at the root, by its scene's list. A move detaches the owning pointer, attaches it
 * elsewhere, and then recomputes the active state below the moved object. Activation flags are
 * settled for a whole subtree before the engine is asked to run hooks, because a hook may destroy,
 * move or switch objects in the same tree. The static serials tell readers with kept results when
 * to look again.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace tovak::engine {
namespace {

Engine& RunningEngine() {
  Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("No engine is running");
  return *engine;
}

}  // namespace

uint64_t GameObject::deactivation_serial_ = 0;
uint64_t GameObject::layer_or_transform_serial_ = 0;
// Starts at 1, so a reader whose kept serial begins at 0 sees a mismatch on its first check.
uint64_t GameObject::components_serial_ = 1;
int GameObject::destroys_running_ = 0;

GameObject::GameObject(std::string name) { name_ = std::move(name); }

GameObject::~GameObject() {
  // Children go first, then the components (members are destroyed in reverse order of declaration).
  children_.clear();
  ++components_serial_;
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  // Called only for its throw: with no engine running, creation fails before anything is
  // allocated, even under a parent, where AttachTo would not ask for the engine.
  RunningEngine();
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject* raw = object.get();
  auto transform = std::make_unique<Transform>();
  transform->game_object_ = raw;
  raw->transform_ = transform.get();
  raw->components_.push_back(std::move(transform));
  ++components_serial_;
  raw->AttachTo(parent, std::move(object));
  // Set directly, without hooks: the object holds nothing but its Transform yet. Under an inactive
  // parent it starts with active_self_ true and this flag false.
  raw->active_in_hierarchy_ = raw->active_self_ && (parent ? parent->active_in_hierarchy_ : true);
  return raw;
}

void GameObject::AttachTo(GameObject* parent, std::unique_ptr<GameObject> self) {
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
    if (scene_ != parent->scene_) CarryIntoScene(parent->scene_);
  } else {
    // An object that already has a scene goes to the root of that scene; only a new one, with
    // scene_ still null, lands in the active scene.
    Scene* scene = scene_ ? scene_ : &RunningEngine().ActiveScene();
    scene->roots_.push_back(std::move(self));
    if (scene_ != scene) CarryIntoScene(scene);
  }
}

void GameObject::CarryIntoScene(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->CarryIntoScene(scene);
}

// Hands ownership to the caller, so dropping the result destroys the object. scene_ is left set
// because AttachTo reads it to choose the root list.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto& owner = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(owner.begin(), owner.end(), [this](const auto& p) { return p.get() == this; });
  if (it == owner.end()) return nullptr;
  std::unique_ptr<GameObject> self = std::move(*it);
  owner.erase(it);
  parent_ = nullptr;
  return self;
}

bool GameObject::AnyDyingAbove() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o->dying_) return true;
  return false;
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

int GameObject::GetSiblingIndex() const {
  const auto& owner = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < owner.size(); ++i)
    if (owner[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto& owner = parent_ ? parent_->children_ : scene_->roots_;
  const int current = GetSiblingIndex();
  const int last = static_cast<int>(owner.size()) - 1;
  // The target is the place after removal. With A, B, C, D, moving A to 2 first leaves B, C, D and
  // then gives B, C, A, D; an index of 9 is clamped to 3, which is the end of the shortened list.
  const int target = std::clamp(index, 0, last);
  if (target == current) return;
  std::unique_ptr<GameObject> self = std::move(owner[static_cast<size_t>(current)]);
  owner.erase(owner.begin() + current);
  owner.insert(owner.begin() + target, std::move(self));
  // No world pose depends on the order of siblings: the kept poses stay.
  transform_->OnParentChanged();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Walks up from the new parent. Attaching an object below itself would make the subtree own
  // itself, cut off from its scene.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Debug::LogError("Cannot make '" + name() + "' a child of itself or of one of its children");
      return;
    }
  }
  // The world pose and the dying state both depend on the current chain of parents, so they are
  // read before the detach.
  const Vector3 worldPosition = transform_->position();
  const Quaternion worldRotation = transform_->rotation();
  const Vector3 worldScale = transform_->lossyScale();
  const bool leftDyingTree = InDyingTree();

  std::unique_ptr<GameObject> self = DetachFromOwner();
  AttachTo(parent, std::move(self));
  transform_->MarkWorldChanged();

  if (worldPositionStays) {
    Transform* newParent = parent ? parent->transform_ : nullptr;
    if (newParent) {
      transform_->SetLocalPosition(newParent->InverseTransformPoint(worldPosition));
      transform_->SetLocalRotation(newParent->rotation().Inverse() * worldRotation);
      const Vector3 ps = newParent->lossyScale();
      // Lossy scale is undone per axis: a world scale of 6 under a parent scale of 2 gives a local
      // 3. An axis the parent flattens to 0 gets 0 instead of a division by zero.
      transform_->SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                 ps.z != 0 ? worldScale.z / ps.z : 0});
    } else {
      transform_->SetLocalPosition(worldPosition);
      transform_->SetLocalRotation(worldRotation);
      transform_->SetLocalScale(worldScale);
    }
  }
  transform_->OnParentChanged();
  // The hooks run by the next call may destroy this object, so the handle is tested before any
  // member is read again.
  Ref<GameObject> alive(this);
  UpdateActiveInHierarchy(parent ? parent->active_in_hierarchy_ : true);
  // What was made under a dying object waited there without hooks; out of it, it comes alive.
  if (leftDyingTree && alive && !InDyingTree()) RunningEngine().ActivateTree(this);
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // Counted before the hooks run, so a list of active objects checked from inside a hook is
  // already known to be stale.
  if (!active) ++deactivation_serial_;
  UpdateActiveInHierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Only updates flags and fills the lists, parents before children; no hook runs during the walk,
// so the child lists cannot change under it.
void GameObject::CollectTransitions(bool parentActive, std::vector<GameObject*>& becameActive,
                                    std::vector<GameObject*>& becameInactive) {
  const bool now = parentActive && active_self_;
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    (now ? becameActive : becameInactive).push_back(this);
  } else if (!now) {
    return;  // an inactive subtree stays inactive
  }
  for (auto& child : children_) child->CollectTransitions(now, becameActive, becameInactive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  Engine& engine = RunningEngine();
  // An object without children (a pooled chip, a popup) changes alone: it needs no lists, and nothing runs
  // between its change and its own hooks that could take it away or change it back.
  if (children_.empty()) {
    const bool now = parentActive && active_self_;
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    if (now) {
      engine.ActivateBehaviours(this);
    } else {
      engine.DeactivateBehaviours(this);
    }
    return;
  }
  // Scratch lists reused per nesting depth (hooks may change activation again), so a steady
  // SetActive (a pool handing out an object) allocates nothing.
  Engine::ActivationScratch& scratch = engine.AcquireActivationScratch();
  // Gives the scratch back on leaving, also when a hook throws, so the nesting depth stays
  // matched.
  struct Release {
    Engine& engine;
    ~Release() { engine.ReleaseActivationScratch(); }
  } release{engine};
  scratch.becameActive.clear();
  scratch.becameInactive.clear();
  CollectTransitions(parentActive, scratch.becameActive, scratch.becameInactive);
  scratch.refs.clear();
  // Handles replace the raw pointers before the first hook runs: an object destroyed by an earlier
  // hook then reads as null and is skipped.
  for (GameObject* o : scratch.becameInactive) scratch.refs.emplace_back(o);
  for (auto& ref : scratch.refs)
    if (GameObject* o = ref.get()) engine.DeactivateBehaviours(o);
  scratch.refs.clear();
  for (GameObject* o : scratch.becameActive) scratch.refs.emplace_back(o);
  for (auto& ref : scratch.refs) {
    GameObject* o = ref.get();
    // An earlier object's hook may have switched this one off again since the flags were
    // collected.
    if (!o || !o->active_in_hierarchy_) continue;
    engine.ActivateBehaviours(o);
  }
  scratch.refs.clear();
}

// The owner is set and the component listed before any hook can run, so a hook already finds both.
// On an inactive object a behaviour is registered but not activated.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->game_object_ = this;
  components_.push_back(std::move(component));
  ++components_serial_;
  if (auto* behaviour = AsBehaviour(raw)) {
    Engine& engine = RunningEngine();
    engine.Register(behaviour);
    if (active_in_hierarchy_) engine.ActivateBehaviour(behaviour);
  }
  return raw;
}

// Copies the local pose first, since the old transform is freed when its slot is overwritten.
// Reusing that slot keeps the order of the components.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  Transform* old = transform_;
  transform->local_position_ = old->local_position_;
  transform->local_rotation_ = old->local_rotation_;
  transform->local_scale_ = old->local_scale_;
  transform->game_object_ = this;
  transform_ = transform.get();
  ++layer_or_transform_serial_;
  ++components_serial_;
  for (auto& c : components_) {
    if (c.get() == old) {
      c = std::move(transform);
      break;
    }
  }
  // The children's poses (a rect child's place too) now come from this one.
  transform_->MarkSubtreeChanged();
  transform_->OnParentChanged();
}

ConstructionScope::ConstructionScope() { ++RunningEngine().construction_depth_; }

// Scopes nest by count: closing an inner one takes the depth from 2 to 1 and runs nothing, and the
// outer one reaches 0 and runs what waited. If the engine has gone meanwhile, there is no count to
// lower.
ConstructionScope::~ConstructionScope() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (--engine->construction_depth_ == 0) engine->RunPendingActivations();
}

}  // namespace tovak::engine
