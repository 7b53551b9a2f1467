#pragma once
// EndlessChainMenu: the endless chain's screen. It lays the next steps of the current segment out on a
// snaking path with arrows between them; only the first step can be claimed. A claim stores the chain's
// progress under "ecu", slides the chain one place forward and brings the next step in at the start of
// the path. A claim pays the step's rewards in the save that marks it used; its popup only shows them.
// The first claim of a cycle starts the countdown of the model's duration, during which each
// newly arrived first step is unlocked; once it ends the first step stays locked, and after the model's
// interval the stored progress is reset when the menu is next shown.
//
// Routines share one cancellation source per showing: created on show, cancelled on hide. A purchase
// started on the first step is stored for that step ("ecpp") before the store is asked; the account claims
// it with the purchase's grant, in this run or the next, and the menu then shows the claim whatever the
// screen shows by then. Main thread only.
//
// Sections: the flow (endless_chain_menu.cpp), the path's animations (endless_chain_menu_animations.cpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/account_events.h"
#include "game/account/endless_chain_model.h"
#include "game/account/player_records.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/timer.h"
#include "game/mainmenu/ui_states.h"
#include "game/meta/endlesschain/endless_chain_item_view.h"
#include "game/meta/endlesschain/endless_chain_path.h"
#include "game/services/iap/iap_manager.h"
#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class EndlessChainMenu : public BaseMenu {
 public:
  // Items and arrows each: the pools' size, and so the most steps the path shows.
  static constexpr int32_t kPoolSize = 12;

  // ---- layout data
  engine::Prefab<EndlessChainItemView> itemTemplate;
  engine::Vector2 itemSize{200, 200};  // the item template's width and height
  engine::Prefab<engine::RectTransform> arrowTemplate;
  StateBy<UIStates, engine::GameObject> states;
  engine::Ref<engine::RectTransform> container;  // holds the items and arrows
  engine::Vector2 spacing;
  engine::RectOffset padding;
  PathFormation pathFormation = PathFormation::SFormation;
  engine::Ref<engine::GameObject> countdownContainer;  // shown while the chain is activated
  engine::Ref<engine::Text> countdownText;

  MenuType GetMenuType() const override { return MenuType::EndlessChain; }

  // The configuration's chain model; nullptr when none is loaded.
  const EndlessChainModel* Model() const;
  // The stored progress, read anew on each call.
  EndlessChainUsage Usage() const;

  // The steps on the path: element 0 is the claimable one.
  const std::vector<engine::Ref<EndlessChainItemView>>& ActiveItems() const { return active_items_; }
  // Element j connects item j + 1 to item j.
  const std::vector<engine::Ref<engine::RectTransform>>& ActiveArrows() const { return active_arrows_; }
  const std::vector<engine::Vector2>& ItemPositions() const { return item_positions_; }
  const std::vector<engine::Vector3>& ArrowPositions() const { return arrow_positions_; }
  const EndlessChainSegmentModel* CurrentSegment() const { return current_segment_; }
  bool IsCountdownRunning() const { return countdown_timer_ && countdown_timer_->IsRunning(); }

  // The slots and arrows for the current segment; each logs and keeps what it had when it cannot.
  void CalculateItemPositions();
  void CalculateArrowPositions();
  void RecalculatePositions();
  // The slots from startIndex to targetIndex, both clamped to the slots.
  std::vector<engine::Vector2> CreatePathToPosition(int32_t startIndex, int32_t targetIndex) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  struct PendingPurchase {
    std::string productId;
    EndlessChainStepModel step;
    int32_t index = 0;
    int32_t totalCount = 0;
  };

  // ---- flow
  engine::Task<void> SetupAsync(engine::CancellationToken token);
  void CheckReset();
  void TryUpdateSegment();
  void TryStartTimer();
  engine::Task<void> CreateInitialItems(engine::CancellationToken token);
  void TryUnlockFirstItem(const engine::CancellationToken& token);
  void UpdateUsage();
  // Pays a claimed step's rewards and saves them with the progress marking it used.
  void PayClaimedStep(const EndlessChainStepModel& step);
  engine::Task<void> Slide(engine::Ref<EndlessChainItemView> claimedItem);
  // `lastIndex`: the segment index of the step the new one follows when no item is left on the path.
  engine::Task<void> AddNewItemAndArrow(engine::CancellationToken token, int32_t lastIndex);
  void OnItemClaimed(const EndlessChainItemClaimEvent& e);
  void OnTimeElapsed(Timer& timer);
  void OnTimeOver(Timer& timer);
  engine::CancellationToken RenewTokenIfNeeded();
  EndlessChainItemView* TakeItem();
  engine::RectTransform* TakeArrowAt(engine::Vector3 position);

  // ---- purchases
  void KeepPendingPurchase(EndlessChainItemView& item);
  void SubscribeToStore();
  void OnPurchaseComplete(IAPManager* sender, const PurchaseCompleteArgs& args);
  // The claim of a purchased step the account has settled: its animation and popup, nothing paid.
  void ShowPurchasedClaim(const PendingPurchase& purchase);

  // ---- animations
  engine::Task<void> CreateInitialArrows(engine::CancellationToken token);
  engine::Task<void> AnimateArrowEntry(engine::Ref<engine::RectTransform> arrow, engine::Vector3 target,
                                       engine::CancellationToken token);
  engine::Task<void> AnimateClaimedArrow(engine::Ref<engine::RectTransform> arrow,
                                         std::vector<engine::Ref<EndlessChainItemView>> slidingItems,
                                         engine::CancellationToken token);
  void AddPunchEffects(engine::Sequence& sequence, float insertTime,
                       const std::vector<engine::Ref<EndlessChainItemView>>& items);
  engine::Task<void> RemoveClaimedArrow(engine::Ref<engine::RectTransform> arrow, engine::CancellationToken token);
  engine::Task<void> MoveRemainingElements(std::vector<engine::Ref<EndlessChainItemView>> slidingItems,
                                           engine::CancellationToken token);
  engine::Task<void> MoveItems(std::vector<engine::Ref<EndlessChainItemView>> slidingItems,
                               engine::CancellationToken token);
  engine::Task<void> MoveArrows(engine::CancellationToken token);

  // The configuration's model as this menu last took it, with the segment it keeps.
  std::shared_ptr<const EndlessChainModel> model_source_;
  std::unique_ptr<EndlessChainModel> model_;
  const EndlessChainSegmentModel* current_segment_ = nullptr;  // into model_

  std::vector<engine::Ref<EndlessChainItemView>> active_items_;
  std::vector<engine::Ref<engine::RectTransform>> active_arrows_;
  std::vector<engine::Vector2> item_positions_;
  std::vector<engine::Vector3> arrow_positions_;
  ObjectPool<EndlessChainItemView> item_pool_;
  ObjectPool<engine::RectTransform> arrow_pool_;
  std::optional<engine::CancellationTokenSource> cts_;
  std::unique_ptr<Timer> countdown_timer_;
  engine::Subscription claim_subscription_;

  std::optional<PendingPurchase> pending_purchase_;
  bool showing_purchased_claim_ = false;  // during ShowPurchasedClaim's claim message
  // The stored claim count the path was built for or last moved on by; another one means a step was
  // claimed elsewhere (the account, with a stored purchase's grant).
  int32_t path_claims_ = -1;
  engine::Subscription purchase_subscription_;
  // Carries a purchased step that is no longer on the path in its claim message.
  engine::Ref<EndlessChainItem> claim_carrier_;
};

}  // namespace tovak::game
