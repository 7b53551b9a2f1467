/*
 * Fills the paging view with one card per configured app, spread over several frames. OnBeforeShow
 * opens a cancellation source and listens for page changes, OnAfterShow starts SetupAsync, and
 * OnBeforeHide ends both. BuildCards collects its cards in a local list and hands them to items_
 * and the pager only when all are made, so a build cut short leaves no half-filled menu.
 */
#include "game/meta/moreapps/more_apps_menu.h"

#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

int MoreAppsMenu::Reset() {
  // The hash is computed on the first call and kept for later ones.
  static const int id = engine::Animator::StringToHash("Reset");
  return id;
}

void MoreAppsMenu::OnBeforeShow(const MenuParameter& param) {
  BaseMenu::OnBeforeShow(param);
  // A cancelled source stays cancelled, so each showing needs a new one; with the old one the next
  // build would end at its first wait.
  shown_ = std::make_unique<engine::CancellationTokenSource>();
  // Subscribed before the cards are built, so the page change announced by the pager's Setup
  // reaches the animator too.
  if (scrollPaging) page_changed_ = scrollPaging->OnPageChanged.Subscribe({this, &MoreAppsMenu::OnPageChanged});
}

void MoreAppsMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  SetupAsync().ForgetOwnedBy(OwnedTasks());
}

void MoreAppsMenu::OnBeforeHide() {
  BaseMenu::OnBeforeHide();
  page_changed_.Reset();
  if (shown_) shown_->Cancel();
}

void MoreAppsMenu::OnPageChanged(int32_t /*currentPage*/, int32_t /*totalPage*/) {
  if (animator) animator->SetTrigger(Reset());
}

engine::Task<void> MoreAppsMenu::SetupAsync() {
  if (!scrollPaging || scrollPaging->PageCount() > 0 || building_) return engine::Task<void>::CompletedTask();
  return BuildCards(shown_ ? shown_->Token() : engine::CancellationToken());
}

engine::Task<void> MoreAppsMenu::BuildCards(engine::CancellationToken token) {
  const engine::Ref<MoreAppsMenu> self(this);
  const GameConfigs* configs = Configs();
  // Held for the build: a reload of the configuration meanwhile does not take the entries away.
  const std::shared_ptr<const MoreAppsModel> model = configs ? configs->MoreAppsModel() : nullptr;
  building_ = true;
  std::vector<engine::Ref<MoreAppsItem>> built;
  bool canceled = false;
  try {
    if (model) {
      for (const AppPreviewModel& entry : model->AppPreviews) {
        // Looked up again for each card, since the pager or its content may have gone during the
        // wait of the round before.
        engine::RectTransform* content = scrollPaging ? scrollPaging->content.get() : nullptr;
        MoreAppsItem* item = content ? engine::Instantiate(moreAppsItemTemplate, content->gameObject()) : nullptr;
        if (!item) throw std::logic_error("MoreAppsMenu has no paging content or card template");
        built.emplace_back(item);
        item->Init(&entry);
        // Spreads the work to one card a frame, and is also the point where a hide takes effect,
        // through the token.
        auto frame = engine::NextFrame(token);
        co_await frame;
        if (!self) co_return;
      }
    }
  } catch (const engine::OperationCanceled&) {
    canceled = true;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    canceled = true;
  }
  // Also needed after the catch blocks: the wait can end by cancellation because the menu itself
  // was destroyed, and the fields below would then be gone.
  if (!self) co_return;
  building_ = false;
  if (canceled) {
    // Removes the cards made so far, since the next showing starts again from the first entry;
    // cards that no longer exist are skipped.
    for (const engine::Ref<MoreAppsItem>& item : built)
      if (item) engine::Object::Destroy(item->gameObject());
    co_return;
  }
  items_ = std::move(built);
  std::vector<engine::GameObject*> pages;
  for (const engine::Ref<MoreAppsItem>& item : items_) pages.push_back(item->gameObject());
  if (scrollPaging) scrollPaging->Setup(pages);
}

}  // namespace tovak::game
