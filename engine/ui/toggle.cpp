/*
 * Keeps a toggle's value, its check mark and its group in step. Value changes go through Set,
 * which applies the group's rule before playing the effect and calling handlers. The group's list
 * holds toggles that joined while enabled, and its order decides which counts as first.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace tovak::engine {

// A disabled toggle only remembers the group; OnEnable registers it later.
void Toggle::SetGroup(ToggleGroup* group) {
  if (isActiveAndEnabled()) JoinGroup(group);
  else group_ = group;
}

void Toggle::JoinGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  if (!group || !isActiveAndEnabled()) return;
  // Register before notifying: the others' Set asks AnyTogglesOn, and would switch back on if this
  // toggle were not yet listed.
  group->RegisterToggle(this);
  if (is_on_) group->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool notify) {
  if (is_on_ == value) return;
  is_on_ = value;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // Turning off the last toggle on flips it back to true, and the handlers then receive true.
    // When turning on, the other toggles' handlers run before this one's.
    if (is_on_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      is_on_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  PlayEffect();
  if (notify) onValueChanged.Invoke(is_on_);
}

void Toggle::PlayEffect() {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(is_on_ ? 1.0f : 0.0f, toggleTransition == ToggleTransition::None ? 0 : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!is_on_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  JoinGroup(group_.get());
  // Set returns early on an unchanged value, so the check mark is matched to the initial state
  // here.
  PlayEffect();
}

void Toggle::OnDisable() {
  // group_ is kept, so enabling again rejoins; a toggle that is still on then turns the others
  // off.
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // A copy: turning a toggle off may change the group's list.
  const std::vector<Toggle*> toggles = toggles_;
  for (Toggle* t : toggles) {
    if (t == toggle) continue;
    if (sendCallback) t->SetIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles_)
    if (t->isOn()) on.push_back(t);
  return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool old = allowSwitchOff;
  // Without this, Set would switch the last toggle back on.
  allowSwitchOff = true;
  const std::vector<Toggle*> toggles = toggles_;
  for (Toggle* t : toggles) {
    if (sendCallback) t->SetIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
    toggles_.front()->SetIsOn(true);
    NotifyToggleOn(toggles_.front());
  }
  // More than one on (set up that way): keep the first.
  const std::vector<Toggle*> on = ActiveToggles();
  // The earliest registered wins here, whereas in JoinGroup the newcomer does.
  if (on.size() > 1) NotifyToggleOn(on.front());
}

}  // namespace tovak::engine
