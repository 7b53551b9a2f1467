#include "game/shell/widgets/tooltip.h"

#include <cmath>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/async/scheduler.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/widgets/wait_time.h"

namespace tovak::game {

using engine::Vector2;
using Placement = Tooltip::Placement;

namespace {

struct ArrowPose {
  Vector2 position;
  float angle;
};

// The arrow sits k inside the edge or corner of the box that faces the target.
ArrowPose ArrowFor(Placement placement, float w, float h, float k) {
  switch (placement) {
    case Placement::Top: return {{0, k - h / 2}, 180};
    case Placement::TopLeft: return {{w / 2 - k, k - h / 2}, -135};
    case Placement::TopRight: return {{k - w / 2, k - h / 2}, 135};
    case Placement::Bottom: return {{0, h / 2 - k}, 0};
    case Placement::BottomLeft: return {{w / 2 - k, h / 2 - k}, -40};
    case Placement::BottomRight: return {{k - w / 2, h / 2 - k}, 40};
    case Placement::Left: return {{w / 2 - k, 0}, -90};
    case Placement::Right: return {{k - w / 2, 0}, 90};
  }
  return {{}, 0};
}

}  // namespace

void Tooltip::Awake() {
  UserInterface::Awake();
  // Made with the pool, so that a tooltip's first show does not make it.
  run_ = engine::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()});
  run_linked_ = true;
}

engine::Task<void> Tooltip::Setup(const Args& args, std::function<void()> onComplete) {
  // NOTE: copied before the older run is ended, as what ends it may run code that changes `args`' owner.
  // Field by field, so that the kept message's buffer is used again.
  args_.Message.assign(args.Message);
  args_.Target = args.Target;
  args_.Placement = args.Placement;
  args_.ShowTime = args.ShowTime;
  args_.Offset = args.Offset;
  has_args_ = true;

  // A tooltip handed out again while it still shows an older message ends that one first.
  // NOTE: a source whose run ended is not cancelled by anyone and is used again as it is: nothing waits
  // on its token once a run ends.
  const bool cutting = running_ || run_.IsCancellationRequested();
  if (cutting) run_.Cancel();
  if (engine::Engine* engine = engine::Engine::Current()) engine->GetScheduler().ResumeCanceled();
  if (cutting || !run_linked_) {
    run_ = engine::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()});
    run_linked_ = true;
  }
  const engine::CancellationToken token = run_.Token();

  // NOTE: a tooltip taken again while it shows is still under its older target; its home stays the
  // parent it had before that, or it would go back under (and die with) the older target.
  if (!on_target_) old_parent_ = transform()->parent();
  if (messageText) messageText->text = args_.Message;

  if (engine::RectTransform* target = args_.Target.get()) {
    const engine::Quaternion rotation = transform()->localRotation();
    const engine::Vector3 scale = transform()->localScale();
    transform()->SetParent(target, false);
    on_target_ = true;
    transform()->SetLocalPosition(engine::Vector3::zero());
    transform()->SetLocalRotation(rotation);
    transform()->SetLocalScale(scale);
    // NOTE: the canvas is found from the target, so a pool kept outside any canvas still measures the
    // one the tooltip is shown on.
    canvas_rect_ = dynamic_cast<engine::RectTransform*>(RectTransformUtils::GetRootTransform(transform()));
    SetBox();
  }
  return Run(std::move(onComplete), token);
}

engine::Task<void> Tooltip::Run(std::function<void()> onComplete, engine::CancellationToken token) {
  running_ = true;
  bool cut = false;
  try {
    auto show = Show({}, token);
    co_await show;
    auto wait = engine::Delay(WaitMilliseconds(args_.ShowTime), engine::DelayType::DeltaTime, token);
    co_await wait;
    auto hide = Hide(false, token);
    co_await hide;
    cut = token.IsCancellationRequested();
  } catch (const engine::OperationCanceled&) {
    cut = true;
  }
  // NOTE: when cut short the tooltip is left where it is: a newer run owns it now, or it is being destroyed.
  if (!cut) {
    transform()->SetParent(old_parent_.get(), true);
    on_target_ = false;
    running_ = false;
  }
  if (onComplete) onComplete();
}

void Tooltip::SetBox() {
  if (!boxRect || !args_.Target) return;
  const Placement placement = FindValidPlacement(args_.Placement, args_.Target.get(), args_.Offset);
  const Vector2 offset = GetOffsetForPlacement(placement, args_.Target.get(), args_.Offset);
  boxRect->SetLocalPosition({offset.x, offset.y, 0});
  PlaceArrow(placement);
}

Placement Tooltip::FindValidPlacement(Placement placement, const engine::RectTransform* target, float offset) const {
  const auto first = static_cast<int32_t>(placement);
  for (int32_t i = 0; i < kPlacementCount; ++i) {
    const auto candidate = static_cast<Placement>((first + i) % kPlacementCount);
    if (IsPlacementValid(candidate, target, offset)) return candidate;
  }
  return placement;
}

Vector2 Tooltip::GetOffsetForPlacement(Placement placement, const engine::RectTransform* target, float offset) const {
  if (!target || !boxRect) return {};
  const engine::Rect box = boxRect->rect();
  const engine::Rect around = target->rect();
  const float v = around.height / 2 + box.height / 2 + offset;
  const float h = around.width / 2 + box.width / 2 + offset;
  switch (placement) {
    case Placement::Top: return {0, v};
    case Placement::TopLeft: return {-h, v};
    case Placement::TopRight: return {h, v};
    case Placement::Bottom: return {0, -v};
    case Placement::BottomLeft: return {-h, -v};
    case Placement::BottomRight: return {h, -v};
    case Placement::Left: return {-h, 0};
    case Placement::Right: return {h, 0};
  }
  return {};
}

void Tooltip::PlaceArrow(Placement placement) {
  if (!arrow || !boxRect) return;
  const auto index = static_cast<int32_t>(placement);
  if (index < 0 || index >= kPlacementCount) return;
  arrow->SetParent(boxRect.get(), false);
  const engine::Rect box = boxRect->rect();
  const ArrowPose pose = ArrowFor(placement, box.width, box.height, arrow->rect().height * 0.1f);
  arrow->SetAnchoredPosition(pose.position);
  arrow->SetRotation(engine::Quaternion::Euler(0, 0, pose.angle));
}

bool Tooltip::IsPlacementValid(Placement placement, const engine::RectTransform* target, float offset) const {
  if (!target || !boxRect || !canvas_rect_) return false;
  const Vector2 c = WorldToCanvasLocal(target->position());
  const Vector2 o = GetOffsetForPlacement(placement, target, offset);
  const engine::Rect box = boxRect->rect();
  const engine::Rect canvas = canvas_rect_->rect();
  const float left = c.x + o.x - box.width / 2;
  const float bottom = c.y + o.y - box.height / 2;
  return left >= -canvas.width / 2 && bottom >= -canvas.height / 2 && left + box.width < canvas.width / 2 &&
         bottom + box.height < canvas.height / 2;
}

Vector2 Tooltip::WorldToCanvasLocal(engine::Vector3 worldPos) const {
  Vector2 local;
  if (canvas_rect_)
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *canvas_rect_, engine::RectTransformUtility::WorldToScreenPoint(worldPos), local);
  return local;
}

}  // namespace tovak::game
