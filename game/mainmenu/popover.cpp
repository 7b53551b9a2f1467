#include "game/mainmenu/popover.h"

#include "game/shell/startup/game_manager.h"

namespace tovak::game {
namespace {

// The object's canvas, passing over one whose destroy is pending: a canvas added for the last showing
// and taken away by its hide in this same frame is still attached until the frame ends.
engine::Canvas* LiveCanvas(const engine::GameObject& target) {
  for (engine::Canvas* canvas : target.GetComponents<engine::Canvas>())
    if (!canvas->IsDestroyRequested()) return canvas;
  return nullptr;
}

}  // namespace

bool BaseOfPopover::IsOnScreen() const { return gameObject()->activeSelf(); }

void BaseOfPopover::SetIsOnScreen(bool onScreen) {
  if (onScreen) {
    Show();
  } else {
    Hide();
  }
}

void BaseOfPopover::Show(const PopoverShowArgs* args) {
  if (gameObject()->activeSelf()) return;
  if (args) LiftSortingTargets(*args);
  gameObject()->SetActive(true);
  if (background) background->SetActive(true);
  if (!is_showed_) {
    is_showed_ = true;
    OnPopoverShowEvent.Invoke(this);
  }
}

void BaseOfPopover::Hide() {
  if (!gameObject()->activeSelf()) return;
  gameObject()->SetActive(false);  // the disable puts the targets back at once
  if (background) background->SetActive(false);
  // NOTE: a popover under an inactive parent gets no disable hook from its own deactivation; without
  // this its targets would stay lifted and the next showing would record the lifted state as the one
  // to restore.
  if (!GameManager::IsApplicationQuit()) EndShowing();
  OnPopoverHideEvent.Invoke(this);
}

void BaseOfPopover::Toggle() {
  if (IsOnScreen()) {
    Hide();
  } else {
    Show();
  }
}

void BaseOfPopover::OnDisable() {
  if (GameManager::IsApplicationQuit()) return;
  EndShowing();
}

void BaseOfPopover::EndShowing() {
  is_showed_ = false;
  RestoreSortingTargets();
}

void BaseOfPopover::LiftSortingTargets(const PopoverShowArgs& args) {
  for (const engine::Ref<engine::GameObject>& target : args.sortingTargets) {
    if (!target) continue;
    CanvasRestoreData data;
    engine::Canvas* canvas = LiveCanvas(*target);
    if (!canvas) {
      canvas = target->AddComponent<engine::Canvas>();
      data.graphicRaycaster = target->AddComponent<engine::GraphicRaycaster>();
      data.created = true;
    }
    data.canvas = canvas;
    data.enabled = canvas->enabled();
    data.overrideSorting = canvas->overrideSorting();
    data.sortingLayer = canvas->sortingLayerID();
    data.sortingOrder = canvas->sortingOrder();
    canvas_restore_data_.push_back(data);

    canvas->SetEnabled(true);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerName(args.sortingLayerName);
    canvas->SetSortingOrder(args.sortingOrder);
  }
}

void BaseOfPopover::RestoreSortingTargets() {
  // Swapped out first: a hook run by a restore may show the popover again.
  std::vector<CanvasRestoreData> records;
  records.swap(canvas_restore_data_);
  for (const CanvasRestoreData& data : records) {
    if (data.created) {
      if (data.graphicRaycaster) engine::Object::Destroy(data.graphicRaycaster.get());
      if (data.canvas) engine::Object::Destroy(data.canvas.get());
      continue;
    }
    if (!data.canvas) continue;  // its object went meanwhile
    data.canvas->SetOverrideSorting(data.overrideSorting);
    data.canvas->SetSortingLayerID(data.sortingLayer);
    data.canvas->SetSortingOrder(data.sortingOrder);
    data.canvas->SetEnabled(data.enabled);
  }
}

}  // namespace tovak::game
