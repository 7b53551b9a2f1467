/*
 * Turns a request for a message into a pooled tooltip plus a claimed text slot, and frees that
 * slot when the tooltip's run ends. Requests from the lower layers are first converted into
 * Tooltip::Args and then take the same path. The end callback carries only the manager's address,
 * its id and the slot number, so g_issuing has to name the live manager from Awake until
 * OnDestroy.
 */
#include "game/shell/widgets/tooltip_manager.h"

#include <cmath>

#include "engine/core/debug.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/widgets/overlay_templates.h"

namespace tovak::game {
namespace {

// The manager whose pool hands tooltips out now; a tooltip's end reaches its manager only through it.
TooltipManager* g_issuing = nullptr;
uint32_t g_last_id = 0;

}  // namespace

void TooltipManager::Awake() {
  SingletonBehaviour<TooltipManager>::Awake();
  if (Instance() != this) return;  // a second manager, being removed
  id_ = ++g_last_id;
  g_issuing = this;
  ServiceManager::Register<ITooltipPresenter>(this);
  if (!tooltipTemplate) tooltipTemplate = DefaultTooltipTemplate();
  pool_ = ObjectPool<Tooltip>(tooltipTemplate, parentNode ? parentNode.get() : transform(), kInitialPoolSize,
                              kMaxPoolSize, true);
}

// Both withdrawals are conditional because a second manager, turned away in Awake, is destroyed
// too and must not take away the first one's pool access or registration.
void TooltipManager::OnDestroy() {
  if (g_issuing == this) g_issuing = nullptr;
  ITooltipPresenter* registered = nullptr;
  if (ServiceManager::TryGet(registered) && registered == this) ServiceManager::Unregister<ITooltipPresenter>();
}

void TooltipManager::ShowTooltip(const TooltipArgs& args) {
  Tooltip::Placement placement = Tooltip::Placement::Bottom;
  // The sign of the offset is dropped: {-10, 4} gives a gap of 10 for Left and 4 for Top.
  float gap = std::abs(args.offset.y);
  switch (args.placement) {
    case TooltipPlacement::Left: placement = Tooltip::Placement::Left; gap = std::abs(args.offset.x); break;
    case TooltipPlacement::Right: placement = Tooltip::Placement::Right; gap = std::abs(args.offset.x); break;
    case TooltipPlacement::Top: placement = Tooltip::Placement::Top; break;
    case TooltipPlacement::Bottom: placement = Tooltip::Placement::Bottom; break;
  }
  if (!args.target) return;
  // NOTE: the request is copied into a kept one, whose message keeps its buffer from one to the next.
  request_.Message.assign(args.message);
  request_.Target = args.target;
  request_.Placement = placement;
  request_.ShowTime = args.showTimeSeconds;
  request_.Offset = gap;
  ShowTooltip(request_);
}

void TooltipManager::ShowTooltip(const Tooltip::Args& args) {
  if (IsShowing(args.Message)) return;
  Tooltip* tooltip = pool_.GetObject();
  if (!tooltip) {
    engine::Debug::LogWarning("No tooltip to show \"" + args.Message + "\"");
    return;
  }
  const auto slot = static_cast<uint32_t>(Claim(args.Message));
  tooltip->gameObject()->SetActive(false);
  // NOTE: what the end captures stays within std::function's own buffer (a pointer and two numbers).
  tooltip->Setup(args, [manager = this, id = id_, slot] {
           Release(manager, id, slot);
         })
      .ForgetOwnedBy(tooltip->OwnedTasks());
}

size_t TooltipManager::FindShowing(std::string_view message) const {
  for (size_t i = 0; i < showing_.size(); ++i)
    if (showing_[i].showing && showing_[i].text == message) return i;
  return kNoSlot;
}

// Takes the first free slot and grows the list only when none is free. Slots are never erased, so
// the index held by a tooltip's callback stays valid while other messages come and go.
size_t TooltipManager::Claim(std::string_view message) {
  size_t slot = 0;
  while (slot < showing_.size() && showing_[slot].showing) ++slot;
  if (slot == showing_.size()) showing_.emplace_back();
  showing_[slot].text.assign(message);
  showing_[slot].showing = true;
  return slot;
}

// The address is compared before it is followed: when it differs from g_issuing, the || stops
// there and a destroyed manager is not read. The id then rejects a later manager that happens to
// stand at the same address.
void TooltipManager::Release(TooltipManager* claimedBy, uint32_t managerId, uint32_t slot) {
  if (g_issuing != claimedBy || claimedBy->id_ != managerId) return;
  if (slot < claimedBy->showing_.size()) claimedBy->showing_[slot].showing = false;
}

}  // namespace tovak::game
