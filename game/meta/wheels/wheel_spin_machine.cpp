/*
 * Lays a wheel model's slices out as views and carries a spin from the draw to the complete state.
 * Enabling clears the old result and restarts a layout routine, which adds missing slices over
 * several frames. Spin checks the model, stores the drawn slice in response_ and gives the
 * controller a target angle; the controller's callback then marks the winner and starts the
 * delayed completion. The spin state is the guard against a second spin, so it changes before
 * anything else in a spin happens. The base layout leaves the button on Loading, and the wheel
 * kinds move it on.
 */
#include "game/meta/wheels/wheel_spin_machine.h"

#include <algorithm>
#include <any>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {
namespace {

// Why a draw from `model` would fail, in the model's own words; nullptr when it would not.
const char* DrawProblem(const WheelModel* model) {
  if (!model || model->Items.empty()) return "FortuneWheel has no items.";
  int64_t total = 0;
  for (const FortuneWheelItemModel& item : model->Items) {
    // Negative chances count as zero, so 0, 0, -3 totals 0 and cannot be drawn from. The sum is
    // 64-bit and checked after each item, so passing the 32-bit limit is noticed instead of
    // wrapping.
    total += std::max(0, item.Chance);
    if (total > std::numeric_limits<int32_t>::max()) return "Arithmetic operation resulted in an overflow.";
  }
  return total == 0 ? "Total chance must be greater than zero." : nullptr;
}

}  // namespace

// ---- enable, layout

void BaseWheel::OnEnable() {
  BaseTab::OnEnable();
  response_.reset();
  Initialize();
}

void BaseWheel::OnDisable() {
  // The engine stops the layout and complete routines with the disable.
  layout_routine_ = 0;
  complete_routine_ = 0;
  ITutorialService* service = nullptr;
  // The flag keeps a wheel that has offered nothing from withdrawing an assist set up elsewhere.
  if (offers_click_assist_ && ServiceManager::TryGet(service)) service->DisableClickAssist();
  offers_click_assist_ = false;
  BaseTab::OnDisable();
}

void BaseWheel::Initialize() {
  uiStates.SetState(SpinState::Start);
  UpdateSpinButton(SpinButtonState::Loading);
  // A layout still running would append slices alongside the new one, and a pending completion
  // would switch the fresh start state to complete.
  if (layout_routine_ != 0) StopRoutine(layout_routine_);
  if (complete_routine_ != 0) StopRoutine(complete_routine_);
  layout_routine_ = complete_routine_ = 0;
  // An inactive page still gets its state reset; its layout waits for OnEnable, which comes back
  // here.
  if (!isActiveAndEnabled()) return;
  layout_routine_ = StartRoutine([this](engine::CancellationToken token) { return GenerateSpinMachine(token); });
}

engine::Task<void> BaseWheel::GenerateSpinMachine(engine::CancellationToken token) {
  // Held for the whole routine: the configuration may hand out a new model meanwhile.
  const std::shared_ptr<const WheelModel> model = Model();
  // Lives in the coroutine frame because items may refer to it across the waits below.
  const std::vector<FortuneWheelItemModel> noItems;
  const std::vector<FortuneWheelItemModel>& items = model ? model->Items : noItems;
  const int32_t count = static_cast<int32_t>(items.size());
  const int32_t previousCount = static_cast<int32_t>(spin_items_.size());
  // With 8 views and 6 items nothing is missing, and views 6 and 7 are hidden by SetItem. With 8
  // views and 10 items, slices 8 and 9 are made.
  const int32_t missing = std::max(0, count - previousCount);
  for (int32_t i = 0; i < previousCount; ++i)
    if (FortuneWheelItem* view = spin_items_[static_cast<size_t>(i)].get()) SetItem(view, items, i);
  BaseWheelController* controller = wheelController.get();
  for (int32_t k = 0; k < missing && controller; ++k) {
    FortuneWheelItem* view = engine::Instantiate(sliceTemplate, controller->gameObject());
    if (!view) co_return;
    SetItem(view, items, previousCount + k);
    // Stored before the wait, so a layout stopped between frames leaves a list the next one can
    // continue from. The first slice is made before any wait.
    spin_items_.emplace_back(view);
    auto frame = engine::NextFrame(token);
    co_await frame;
  }
}

void BaseWheel::SetItem(FortuneWheelItem* view, const std::vector<FortuneWheelItemModel>& items, int32_t index) {
  const int32_t count = static_cast<int32_t>(items.size());
  view->gameObject()->SetActive(index < count);
  if (index >= count) return;
  // Eight slices give 45 degrees each and a fill of 45 / 360 = 0.125.
  const float angle = 360.0f / static_cast<float>(count);
  view->SetArgs(items[static_cast<size_t>(index)], GetColor(index), angle, index, splitterSprite, true,
                rewardIconParent.get(), blackFilterParent.get(), splitterParent.get(), angle / 360.0f);
}

engine::Color BaseWheel::GetColor(int32_t index) const {
  if (sliceColors.empty()) return engine::Color::white();
  const int32_t size = static_cast<int32_t>(sliceColors.size());
  // The second modulo brings negative indices into range: with 4 colours, -1 gives -1, then 3.
  return sliceColors[static_cast<size_t>(((index % size) + size) % size)];
}

std::vector<FortuneWheelItemModel> BaseWheel::ItemModels() const {
  const std::shared_ptr<const WheelModel> model = Model();
  return model ? model->Items : std::vector<FortuneWheelItemModel>{};
}

float BaseWheel::AngleInterval() const {
  const std::shared_ptr<const WheelModel> model = Model();
  return model && !model->Items.empty() ? 360.0f / static_cast<float>(model->Items.size()) : 0.0f;
}

bool BaseWheel::CanDraw() const { return DrawProblem(Model().get()) == nullptr; }

// ---- the spin button

void BaseWheel::UpdateSpinButton(SpinButtonState state) {
  if (state == SpinButtonState::Spin) {
    // The check comes before the state is applied, so the look, the inputs and the click assist
    // all follow the replaced state.
    if (const char* problem = DrawProblem(Model().get())) {
      engine::Debug::LogError(problem);
      state = SpinButtonState::WaitResponse;
    }
  }
  spinButtonStates.SetState(state);
  switch (state) {
    case SpinButtonState::Spin: SetUIState(true, true); break;
    case SpinButtonState::WaitTime:
    case SpinButtonState::WaitResponse: SetUIState(false, true); break;
    case SpinButtonState::Loading: SetUIState(false, false); break;
    case SpinButtonState::Buy:
    // During a spin these inputs stay as Loading left them, both off, because Spin() passes
    // through Loading first.
    case SpinButtonState::SpinInProgress: break;
  }
  ITutorialService* service = nullptr;
  if (!ServiceManager::TryGet(service)) return;
  WheelSpinAssistProvider* provider = spinAssistProvider.get();
  if (state == SpinButtonState::Spin && provider) {
    service->EnableClickAssist(provider);
    offers_click_assist_ = true;
  } else {
    service->DisableClickAssist();
    offers_click_assist_ = false;
  }
}

void BaseWheel::SetUIState(bool spinButtonActive, bool canvasGroupActive) {
  if (engine::Button* button = spinButton.get()) button->interactable = spinButtonActive;
  if (engine::CanvasGroup* group = canvasGroup.get()) group->interactable = canvasGroupActive;
}

void BaseWheel::OnInfoButtonClicked() {
  const std::shared_ptr<const WheelModel> model = Model();
  ChanceInfoPanel* panel = chanceInfoPanel.get();
  if (!model || !panel) return;
  panel->gameObject()->SetActive(true);
  try {
    panel->OnAfterShow(std::any(BuildChanceInfoArgs(*model)));
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

// ---- the spin

bool BaseWheel::Spin() {
  // Still true in the pause after the wheel stops, so a press there is refused too.
  if (IsSpinning()) return false;
  if (!CanDraw()) {
    // The model changed since the spin was offered: withdraw the offer (which logs why).
    FallBackToStart();
    return false;
  }
  // Set before OnSpinStarted runs, so a Spin() called from a listener returns false.
  uiStates.SetState(SpinState::Running);
  UpdateSpinButton(SpinButtonState::Loading);
  turn_started_ = false;
  try {
    OnSpinStarted();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    // A turn under way ends in the complete state as usual; before it, nothing was spent or shown.
    if (turn_started_) return true;
    FallBackToStart();
    return false;
  }
  return true;
}

void BaseWheel::OnSpinStarted() {
  const std::shared_ptr<const WheelModel> model = Model();
  if (!model) throw std::logic_error("FortuneWheel has no items.");
  // Must be a reference into model->Items: the index below comes from its distance to the first
  // element. The local model pointer keeps the list alive meanwhile.
  const FortuneWheelItemModel& drawn = model->Run();
  response_ = drawn;
  // The slice's place in the list, whatever its stored index says.
  response_->Index = static_cast<int32_t>(&drawn - model->Items.data());
  StartResponse(*response_);
  // Raised last, so listeners find the response set and the turn started.
  OnSpinStart.Invoke();
}

void BaseWheel::StartResponse(const FortuneWheelItemModel& winner) {
  UpdateSpinButton(SpinButtonState::SpinInProgress);
  if (WheelSpinSfx* sfx = wheelSpinSfx.get()) sfx->PlayAsync(kTickSeconds).ForgetOwnedBy(sfx->OwnedTasks());
  const float angle = AngleInterval();
  // The middle of the winning slice: with 8 slices and winner 3, 22.5 + 135 = 157.5 degrees.
  const float target = angle * 0.5f + angle * static_cast<float>(winner.Index);
  const int32_t winnerIndex = winner.Index;
  // From here an exception no longer takes the spin back, so Spin() reports true.
  turn_started_ = true;
  BaseWheelController* controller = wheelController.get();
  if (!controller) {
    // Without a controller the wheel counts as stopped at once, and the result still follows after
    // the pause.
    OnWheelStopped(winnerIndex);
    return;
  }
  // The callback runs later, when the wheel may be gone; it also carries the index by value, since
  // response_ can be cleared meanwhile.
  engine::Ref<BaseWheel> self(this);
  controller->Run(target, [self, winnerIndex] {
    if (BaseWheel* wheel = self.get()) wheel->OnWheelStopped(winnerIndex);
  });
}

void BaseWheel::OnWheelStopped(int32_t winnerIndex) {
  for (size_t i = 0; i < spin_items_.size(); ++i)
    if (FortuneWheelItem* view = spin_items_[i].get()) view->SetIsSelected(static_cast<int32_t>(i) == winnerIndex);
  // A disabled page starts no completion; its next enable begins again from the start state.
  if (!isActiveAndEnabled()) return;
  complete_routine_ = StartRoutine([this](engine::CancellationToken token) { return CompleteRoutine(token); });
}

engine::Task<void> BaseWheel::CompleteRoutine(engine::CancellationToken token) {
  auto wait = engine::Delay(kCompleteDelayMs, engine::DelayType::DeltaTime, token);
  co_await wait;
  // Cleared before the event, so a listener that calls Initialize() does not stop the routine it
  // is being called from.
  complete_routine_ = 0;
  uiStates.SetState(SpinState::Complete);
  SpinComplete.Invoke(TWheel());
}

void BaseWheel::ShowDrawn(const FortuneWheelItemModel& won) {
  response_ = won;
  const int32_t count = static_cast<int32_t>(ItemModels().size());
  // The index may come from a wheel with more slices: 7 on a 6-slice wheel skips the turning and
  // dimming, but the result is still shown.
  if (won.Index >= 0 && won.Index < count) {
    const float angle = AngleInterval();
    if (BaseWheelController* controller = wheelController.get())
      controller->transform()->SetLocalEulerAngles({0, 0, angle * 0.5f + angle * static_cast<float>(won.Index)});
    for (size_t i = 0; i < spin_items_.size(); ++i)
      if (FortuneWheelItem* view = spin_items_[i].get()) view->SetIsSelected(static_cast<int32_t>(i) == won.Index);
  }
  uiStates.SetState(SpinState::Complete);
  UpdateSpinButton(SpinButtonState::SpinInProgress);
  SpinComplete.Invoke(TWheel());
}

void BaseWheel::FallBackToStart() {
  response_.reset();
  uiStates.SetState(SpinState::Start);
  // Asks for Spin even if the model has gone bad; UpdateSpinButton then logs the problem and shows
  // WaitResponse.
  UpdateSpinButton(SpinButtonState::Spin);
}

}  // namespace tovak::game
