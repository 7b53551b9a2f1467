/*
 * Gives components two static calls into the shell's menus, with the services looked up anew on
 * each call. Navigate needs its service, while ShowTooltip can fall back to building a text object
 * under the target. The fallback tooltips are tracked in one static list of references that test
 * empty once a tooltip is destroyed, which is how a repeat of a message still showing is
 * recognised.
 */
#include "game/identity/shell_hooks.h"

#include <algorithm>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {
namespace {

// A tooltip shown as a plain text; it removes itself when its time is up.
class PlainTooltip final : public engine::Behaviour {
 public:
  std::string message;
  float remainingSeconds = 0;

 protected:
  void Update() override {
    // Unscaled time, so a paused or slowed game still removes the tooltip.
    remainingSeconds -= engine::Time::unscaledDeltaTime();
    if (remainingSeconds <= 0) engine::Object::Destroy(gameObject());
  }
};

// Where on the target the tooltip hangs (its anchor) and which of its points hangs there (its pivot).
std::pair<engine::Vector2, engine::Vector2> Attachment(TooltipPlacement placement) {
  switch (placement) {
    // Left puts the middle of the tooltip's right edge (pivot 1, 0.5) on the middle of the
    // target's left edge (anchor 0, 0.5), so the tooltip lies outside the target.
    case TooltipPlacement::Left: return {{0, 0.5f}, {1, 0.5f}};
    case TooltipPlacement::Right: return {{1, 0.5f}, {0, 0.5f}};
    case TooltipPlacement::Top: return {{0.5f, 1}, {0.5f, 0}};
    case TooltipPlacement::Bottom: break;
  }
  return {{0.5f, 0}, {0.5f, 1}};
}

std::vector<engine::Ref<PlainTooltip>>& Showing() {
  static std::vector<engine::Ref<PlainTooltip>> showing;
  return showing;
}

}  // namespace

void MenuHooks::Navigate(MenuType type, MenuParameter parameter, bool closeCurrentMenu) {
  ServiceManager::Get<IMenuService>()->NavigateMenu(type, std::move(parameter), closeCurrentMenu);
}

void MenuHooks::ShowTooltip(const TooltipArgs& args) {
  ITooltipPresenter* presenter = nullptr;
  if (ServiceManager::TryGet(presenter)) {
    presenter->ShowTooltip(args);
    return;
  }
  engine::RectTransform* target = args.target.get();
  if (!target) return;
  auto& showing = Showing();
  // Tooltips that have ended leave empty references; they go first because the loop below
  // dereferences the entries.
  showing.erase(std::remove_if(showing.begin(), showing.end(), [](const auto& t) { return !t; }), showing.end());
  for (const auto& tooltip : showing)
    if (tooltip->message == args.message) return;

  engine::GameObject* object = engine::GameObject::Create("Tooltip", target->gameObject());
  auto* rect = object->AddComponent<engine::RectTransform>();
  const auto [anchor, pivot] = Attachment(args.placement);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(args.offset);
  object->AddComponent<engine::Text>()->text = args.message;
  auto* tooltip = object->AddComponent<PlainTooltip>();
  tooltip->message = args.message;
  tooltip->remainingSeconds = args.showTimeSeconds;
  showing.push_back(tooltip);
}

}  // namespace tovak::game
