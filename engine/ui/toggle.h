#pragma once
// Toggle: an on/off control; a click flips it when it takes input, and its check-mark graphic shows
// while it is on. ToggleGroup: at most one of its toggles on (exactly one unless allowSwitchOff).
// Members are set by the layout; handlers subscribe to onValueChanged.

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace tovak::engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Ref<Graphic> graphic;  // the check mark
  Event<bool> onValueChanged;

  bool isOn() const { return is_on_; }
  // Invokes onValueChanged when the value changes (a group may keep the last toggle on).
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void PlayEffect();
  void JoinGroup(ToggleGroup* group);

  bool is_on_ = true;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  // Turns every other toggle of the group off (notifying them when sendCallback).
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Turns the first toggle on when none is on and switching off is not allowed.
  void EnsureValidState();

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);

 protected:
  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace tovak::engine
