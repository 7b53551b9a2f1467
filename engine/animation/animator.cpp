/*
 * Moves a controller's states along in time and switches between them when parameters or a
 * finished play allow it. Setters store values under the hash of a name and log a request; Advance
 * moves the clocks and, when no blend is running, lets TakeTransition read those values and choose
 * the next state. A state is kept as an index into the controller's list plus the seconds played,
 * so its name, length and clip are looked up again on each query.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/core/time.h"

namespace tovak::engine {

namespace {
constexpr std::string_view kLayerPrefix = "Base Layer.";

// FNV-1a in 32 bits. Passing an earlier result as `hash` carries on from it, so Fnv1a(name,
// Fnv1a(kLayerPrefix)) equals the hash of the joined text without building that string.
uint32_t Fnv1a(std::string_view text, uint32_t hash = 2166136261u) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}
}  // namespace

int Animator::StringToHash(std::string_view name) { return static_cast<int>(Fnv1a(name)); }

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

void Animator::SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
  controller_ = std::move(controller);
  // Both hold indexes into the old controller's states, which mean nothing in the new list.
  // Lengths from SetStateLength stay, as they are keyed by name hash.
  current_ = {};
  next_ = {};
  transition_elapsed_ = transition_duration_ = 0;
  Record(AnimatorRequest::Kind::SetController, controller_ ? controller_->name() : std::string(), 0, 0);
}

void Animator::Record(AnimatorRequest::Kind kind, std::string_view name, int hash, float value) {
  requests_.push_back({kind, std::string(name), hash, value});
}

// Searches state names first, then transition parameters. The result only labels the log: setters
// work by id, so a value is stored even when no name is found.
std::string Animator::NameOf(int hash) const {
  if (const auto* states = States())
    for (const AnimatorState& state : *states)
      if (StringToHash(state.name) == hash) return state.name;
  if (controller_)
    for (const AnimatorTransition& transition : controller_->transitions())
      if (!transition.parameter.empty() && StringToHash(transition.parameter) == hash) return transition.parameter;
  return {};
}

void Animator::SetTrigger(std::string_view name) { SetParameter(Parameter::Trigger, StringToHash(name), name, 1); }
void Animator::SetTrigger(int id) { SetParameter(Parameter::Trigger, id, NameOf(id), 1); }
void Animator::ResetTrigger(std::string_view name) { SetParameter(Parameter::ResetTrigger, StringToHash(name), name, 0); }
void Animator::ResetTrigger(int id) { SetParameter(Parameter::ResetTrigger, id, NameOf(id), 0); }
void Animator::SetBool(std::string_view name, bool value) {
  SetParameter(Parameter::Bool, StringToHash(name), name, value ? 1.0f : 0.0f);
}
void Animator::SetBool(int id, bool value) { SetParameter(Parameter::Bool, id, NameOf(id), value ? 1.0f : 0.0f); }
void Animator::SetFloat(std::string_view name, float value) { SetParameter(Parameter::Float, StringToHash(name), name, value); }
void Animator::SetFloat(int id, float value) { SetParameter(Parameter::Float, id, NameOf(id), value); }
void Animator::SetInteger(std::string_view name, int value) {
  SetParameter(Parameter::Integer, StringToHash(name), name, static_cast<float>(value));
}
void Animator::SetInteger(int id, int value) {
  SetParameter(Parameter::Integer, id, NameOf(id), static_cast<float>(value));
}

// Each kind of value has its own store, so one id can hold a bool and a float at once. A trigger
// is just the presence of its id, so setting it twice before it is used counts once.
void Animator::SetParameter(Parameter kind, int id, std::string_view name, float value) {
  switch (kind) {
    case Parameter::Trigger: triggers_.insert(id); break;
    case Parameter::ResetTrigger: triggers_.erase(id); break;
    case Parameter::Bool: bools_[id] = value != 0; break;
    case Parameter::Float: floats_[id] = value; break;
    case Parameter::Integer: integers_[id] = static_cast<int>(value); break;
  }
  Record(static_cast<AnimatorRequest::Kind>(kind), name, id, value);
}

bool Animator::GetBool(int id) const {
  // A lookup with find leaves the map unchanged, and an id that was never set reads as false.
  auto it = bools_.find(id);
  return it != bools_.end() && it->second;
}
float Animator::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it != floats_.end() ? it->second : 0.0f;
}
int Animator::GetInteger(int id) const {
  auto it = integers_.find(id);
  return it != integers_.end() ? it->second : 0;
}

const std::vector<AnimatorState>* Animator::States() const {
  return controller_ ? &controller_->states() : nullptr;
}

int Animator::FindState(int hash) const {
  const auto* states = States();
  if (!states) return -1;
  for (size_t i = 0; i < states->size(); ++i) {
    const std::string& name = (*states)[i].name;
    // Accepts the bare name or the full path, so both "explode" and "Base Layer.explode" find the
    // same state. The first match in list order wins.
    if (StringToHash(name) == hash || static_cast<int>(Fnv1a(name, Fnv1a(kLayerPrefix))) == hash)
      return static_cast<int>(i);
  }
  return -1;
}

// `state` must be a valid index. A length from SetStateLength wins, then that of the clip the
// controller resolves to, then the state's own.
float Animator::LengthOf(int state) const {
  const AnimatorState& s = (*States())[static_cast<size_t>(state)];
  auto set = lengths_.find(StringToHash(s.name));
  if (set != lengths_.end()) return set->second;
  if (s.motion) {
    AnimationClipPtr clip = controller_->Resolve(s.motion);
    if (clip) return clip->length;
  }
  return s.length;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  PlayState(StringToHash(stateName), stateName, normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) { PlayState(stateHash, NameOf(stateHash), normalizedTime); }

void Animator::PlayState(int hash, std::string_view name, float normalizedTime) {
  Record(AnimatorRequest::Kind::Play, name, hash, normalizedTime);
  const int state = FindState(hash);
  if (state < 0) return;
  // Turns the normalized time into seconds: 0.25 in a 2 second state starts at 0.5.
  current_ = {state, normalizedTime * LengthOf(state)};
  next_ = {};
  transition_duration_ = transition_elapsed_ = 0;
}

void Animator::SetStateLength(std::string_view stateName, float seconds) {
  lengths_[StringToHash(stateName)] = seconds;
}

AnimatorStateInfo Animator::InfoOf(const Playing& playing) const {
  AnimatorStateInfo info;
  if (playing.state < 0 || !States() || static_cast<size_t>(playing.state) >= States()->size()) return info;
  const AnimatorState& s = (*States())[static_cast<size_t>(playing.state)];
  info.shortNameHash = StringToHash(s.name);
  info.fullPathHash = static_cast<int>(Fnv1a(s.name, Fnv1a(kLayerPrefix)));
  info.length = LengthOf(playing.state);
  // A state without length counts as played once, which avoids dividing by zero and lets a
  // transition that waits for its end go ahead.
  info.normalizedTime = info.length > 0 ? playing.time / info.length : 1.0f;
  info.speed = s.speed;
  AnimationClipPtr clip = s.motion ? controller_->Resolve(s.motion) : nullptr;
  info.loop = clip ? clip->isLooping : s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  // Before the first Advance no state has been entered yet; entering here makes an early query
  // report the controller's first state.
  const_cast<Animator*>(this)->EnsureEntered();
  return InfoOf(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int /*layer*/) const { return InfoOf(next_); }

bool Animator::IsInTransition(int /*layer*/) const { return next_.state >= 0; }

void Animator::EnsureEntered() {
  if (current_.state < 0 && States() && !States()->empty()) current_ = {0, 0};
}

// Takes at most one transition per call, the first in the controller's order that passes, so that
// order sets the priority.
bool Animator::TakeTransition() {
  if (!controller_ || current_.state < 0) return false;
  const std::string& here = (*States())[static_cast<size_t>(current_.state)].name;
  for (const AnimatorTransition& transition : controller_->transitions()) {
    if (!transition.from.empty() && transition.from != here) continue;
    const int to = FindState(StringToHash(transition.to));
    if (to < 0) continue;
    if (transition.parameter.empty()) {
      // Without a parameter the transition waits for one full play of a named state. One that
      // names neither is passed over.
      if (transition.from.empty() || InfoOf(current_).normalizedTime < 1) continue;
    } else {
      const int id = StringToHash(transition.parameter);
      // The trigger is used up here, after the target was found, so a transition to an unknown
      // state does not spend it. A bool stays set and can fire again.
      if (triggers_.erase(id) == 0 && !GetBool(id)) continue;
    }
    if (transition.duration <= 0) {
      current_ = {to, 0};
    } else {
      next_ = {to, 0};
      transition_elapsed_ = 0;
      transition_duration_ = transition.duration;
    }
    return true;
  }
  return false;
}

// `speed` scales everything here, while a state's own speed scales only that state's clock and not
// the blend's.
void Animator::Advance(float seconds) {
  EnsureEntered();
  if (current_.state < 0) return;
  const float step = seconds * speed;
  const auto& states = *States();
  current_.time += step * states[static_cast<size_t>(current_.state)].speed;
  if (next_.state >= 0) {
    next_.time += step * states[static_cast<size_t>(next_.state)].speed;
    transition_elapsed_ += step;
    if (transition_elapsed_ >= transition_duration_) {
      // The new state keeps the time it gathered while blending: after a 0.5 second blend at speed
      // 1 it is already 0.5 seconds in.
      current_ = next_;
      next_ = {};
    }
    // No transition is looked for during a blend, nor in the step that ends it, so a trigger set
    // meanwhile waits for the next step.
    return;
  }
  // Runs after the clock has moved, so a play that ends in this step is noticed in this step.
  TakeTransition();
}

void Animator::LateUpdate() {
  Advance(updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::OnDisable() {
  if (keepAnimatorStateOnDisable) return;
  // With no current state, the next query or Advance enters the first state again. The request log
  // and the set lengths are kept.
  current_ = {};
  next_ = {};
  transition_elapsed_ = transition_duration_ = 0;
  triggers_.clear();
  bools_.clear();
  floats_.clear();
  integers_.clear();
}

}  // namespace tovak::engine
