#include "game/shell/menus/damaged_store_notice.h"

#include <memory>

#include "game/foundation/runtime/main_thread_dispatcher.h"
#include "game/identity/shell_hooks.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {
namespace {

// The live notice, for the boxes' buttons: a box may outlive its notice (the root goes first at quit).
DamagedStoreNotice*& Current() {
  static DamagedStoreNotice* current = nullptr;
  return current;
}

}  // namespace

DamagedStoreNotice::DamagedStoreNotice() {
  Current() = this;
  engine::DamagedStoreReports::SetListener([this](const engine::DamagedStore& damaged) { OnReport(damaged); });
}

DamagedStoreNotice::~DamagedStoreNotice() {
  engine::DamagedStoreReports::SetListener(nullptr);
  if (Current() == this) Current() = nullptr;
}

std::string DamagedStoreNotice::DescriptionKey(const engine::DamagedStore& damaged) {
  return damaged.what == "the saved data" ? "DAMAGED_STORE.SAVED_DATA" : "DAMAGED_STORE.CACHE";
}

void DamagedStoreNotice::OnReport(const engine::DamagedStore& damaged) {
  if (!told_.insert(damaged.file).second) return;  // once per file
  waiting_.push_back(damaged);
  if (!showing_) ShowNext();
}

void DamagedStoreNotice::ShowNext() {
  showing_ = false;
  if (waiting_.empty() || !MenuManager::Service()) return;
  const engine::DamagedStore damaged = std::move(waiting_.front());
  waiting_.pop_front();
  showing_ = true;
  InfoBoxArgs box;
  box.TitleLocalizationKey = "DAMAGED_STORE.TITLE";
  box.DescriptionLocalizationKey = DescriptionKey(damaged);
  box.AcceptBtnLocalizationKey = "DAMAGED_STORE.ACCEPT";
  // After the box has begun to close (the button's action runs first): the next box is a navigation of
  // its own, queued behind that return.
  const auto next = [] {
    EngineMainThreadDispatcher::Enqueue([] {
      if (DamagedStoreNotice* notice = Current()) notice->ShowNext();
    });
  };
  box.OnAccepted = next;
  box.OnRejected = next;
  MenuManager::Navigate(MenuType::InfoBox, std::move(box));
}

}  // namespace tovak::game
