#pragma once
// A headless animator: parameters (triggers, bools, floats, integers) by name or hash, a controller's
// states with their lengths and transitions, and the current and next state as the engine reports them.
// It records every request it gets, so tests read what was asked. It advances in LateUpdate, after every
// Update of the frame, by scaled frame time (Time::deltaTime) or, with UpdateMode::UnscaledTime, by
// unscaled frame time, times `speed`. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/behaviour.h"

namespace tovak::engine {

struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;  // the hash of "Base Layer.<name>"
  float length = 0;      // seconds
  float normalizedTime = 0;  // the whole part counts the plays so far
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

// One request made of an animator, in the order made.
struct AnimatorRequest {
  enum class Kind { SetTrigger, ResetTrigger, SetBool, SetFloat, SetInteger, Play, SetController };
  Kind kind = Kind::SetTrigger;
  std::string name;  // the parameter, state or controller name ("" for an unknown hash)
  int hash = 0;
  float value = 0;   // the bool (0 or 1), float, integer or normalized time set
};

class Animator : public Behaviour {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  float speed = 1;
  UpdateMode updateMode = UpdateMode::Normal;
  // When false, disabling the animator sends it back to its entry state and clears its parameters.
  bool keepAnimatorStateOnDisable = false;

  // A stable id for a parameter or state name; the same for the same text in every run.
  static int StringToHash(std::string_view name);

  const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
  // Starts over in the new controller's entry state; parameters are kept.
  void SetRuntimeAnimatorController(AnimatorControllerPtr controller);

  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool IsTriggerSet(int id) const { return triggers_.count(id) > 0; }
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;

  // Enters the state at once (ending any transition); an unknown state is recorded and changes nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);
  void Play(int stateHash, float normalizedTime = 0);

  // Sets the length of a state that has no clip (or overrides its clip's length). Layout and tests.
  void SetStateLength(std::string_view stateName, float seconds);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The state being blended to; all zero when no transition runs.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;

  // Moves the animation on by `seconds` (before `speed`), as a frame does; for tests that step by hand.
  void Advance(float seconds);

  const std::vector<AnimatorRequest>& requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Playing {
    int state = -1;  // index in the controller's states
    float time = 0;  // seconds into it
  };

  // In the order of AnimatorRequest::Kind.
  enum class Parameter { Trigger, ResetTrigger, Bool, Float, Integer };
  void SetParameter(Parameter kind, int id, std::string_view name, float value);
  void PlayState(int hash, std::string_view name, float normalizedTime);
  const std::vector<AnimatorState>* States() const;
  int FindState(int hash) const;
  float LengthOf(int state) const;
  AnimatorStateInfo InfoOf(const Playing& playing) const;
  void EnsureEntered();
  bool TakeTransition();
  void Record(AnimatorRequest::Kind kind, std::string_view name, int hash, float value);
  std::string NameOf(int hash) const;

  AnimatorControllerPtr controller_;
  Playing current_;
  Playing next_;
  float transition_elapsed_ = 0;
  float transition_duration_ = 0;
  std::unordered_set<int> triggers_;
  std::unordered_map<int, bool> bools_;
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, int> integers_;
  std::unordered_map<int, float> lengths_;  // by state hash
  std::vector<AnimatorRequest> requests_;
};

}  // namespace tovak::engine
