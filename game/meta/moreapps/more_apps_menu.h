#pragma once
// MoreAppsMenu: other apps of the family as paged cards, one card a page, in the order of the remote
// list ("more_apps_model"). The cards are built on the first showing that finds the paging view without
// pages and kept for the life of the menu; each page change resets the menu's animator. Reached through
// BaseMenu::RedirectToMoreApps. Members are set by the layout; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "game/meta/moreapps/more_apps_item.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/scrollviews/scroll_paging.h"

namespace tovak::game {

class MoreAppsMenu : public BaseMenu {
 public:
  // ---- layout data
  engine::Ref<ScrollPaging> scrollPaging;
  engine::Prefab<MoreAppsItem> moreAppsItemTemplate;
  engine::Ref<engine::Animator> animator;  // optional; has a trigger named "Reset"

  // The animator's id of the trigger "Reset".
  static int Reset();

  MenuType GetMenuType() const override { return MenuType::MoreApps; }
  // The cards in page order (empty until built).
  const std::vector<engine::Ref<MoreAppsItem>>& Items() const { return items_; }

  // Builds the cards, one a frame, and hands them to the paging view, unless it has pages already. A
  // hide before the end cancels the build and removes its cards, so the next showing builds afresh.
  engine::Task<void> SetupAsync();

 protected:
  void OnBeforeShow(const MenuParameter& param) override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  engine::Task<void> BuildCards(engine::CancellationToken token);
  void OnPageChanged(int32_t currentPage, int32_t totalPage);

  std::vector<engine::Ref<MoreAppsItem>> items_;
  engine::Subscription page_changed_;
  std::unique_ptr<engine::CancellationTokenSource> shown_;  // from show to hide
  bool building_ = false;
};

}  // namespace tovak::game
