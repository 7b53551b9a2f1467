#include "game/meta/luckychest/lucky_chest_menu.h"

#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/number_utils.h"
#include "game/identity/identity_events.h"
#include "game/services/ads/ad_types.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/startup/game_manager.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {
namespace {

using engine::Ease;
using engine::Vector3;
namespace tween = engine::tween;

engine::Tween Eased(engine::Tween tween, Ease ease) {
  tween.SetEase(ease);
  return tween;
}

}  // namespace

// ---- lifecycle

void LuckyChestMenu::Awake() {
  BaseMenu::Awake();
  if (chestContainer) original_chest_position_ = chestContainer->localPosition();
  // NOTE: the root's quit and focus hooks save before this menu's own would run, so the opened chest is
  // settled through the root's announcements, ahead of its save.
  settlement_.Add(GameManager::SettlingBeforeQuitSave().Subscribe([this] { PayOpenedChest(); }));
  settlement_.Add(GameManager::SettlingBeforeFocusLossSave().Subscribe([this] { PayOpenedChest(); }));
}

// Without an application root these pay what is still open; after the root's settling there is nothing.
void LuckyChestMenu::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) PayOpenedChest();
  BaseMenu::OnApplicationFocus(hasFocus);
}

void LuckyChestMenu::OnApplicationQuit() {
  PayOpenedChest();
  BaseMenu::OnApplicationQuit();
}

void LuckyChestMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  // NOTE: the chest opens only for a video its own button asked for: another request of the same place
  // (or a stray announcement of it) opens nothing.
  if (rewardedButton) video_ = rewardedButton->VideoCompleted.Subscribe([this](const RewardedVideoShowCompleteArgs&) { OpenChest(); });
  ResetChest();
  PlayDrop();
}

void LuckyChestMenu::OnBeforeHide() {
  // A navigation away that did not come through ReturnPreviousMenu still pays the opened chest.
  PayOpenedChest();
  video_.Reset();
  ResetChest();
  BaseMenu::OnBeforeHide();
}

// ---- opening

void LuckyChestMenu::OpenChest() {
  // One chest per show: a second video while it is open, or after it was paid, opens nothing.
  if (current_reward_ || is_claimed_) return;
  AccountViewModel* account = Account();
  GameConfigs* configs = Configs();
  const LuckyChestModel* model = configs ? configs->LuckyChest().get() : nullptr;
  std::optional<ProductItem> reward;
  if (account && model) reward = model->GetReward(account->SoftCurrencyBalance(), account->LastLuckyChestIndex());
  if (!reward) {
    engine::Debug::LogError("No lucky chest reward for the current balance");
    return;
  }
  current_reward_ = *reward;
  if (rewardText) rewardText->text = std::string(Gem) + NumberUtils::ToAbbreviatedValue(reward->Value());
  // NOTE: paid as it is drawn, in one save with the chest's index: the open shows the reward, and a kill
  // before the collect would otherwise lose it while the next video draws again.
  PayOpenedChest();
  if (account) account->SaveData(true);
  PlayOpen();
}

// ---- paying

void LuckyChestMenu::PayOpenedChest() {
  if (!current_reward_ || is_claimed_) return;
  const ProductItem reward = *current_reward_;
  is_claimed_ = true;
  Raise(GemPurchasedEvent({reward}, EconomyPlace::LuckyChest));
  // The next index is read after the payment, within the segment of the balance it left.
  AccountViewModel* account = Account();
  GameConfigs* configs = Configs();
  const LuckyChestModel* model = configs ? configs->LuckyChest().get() : nullptr;
  if (account && model) {
    if (const std::optional<int32_t> next = model->GetNextIndex(account->SoftCurrencyBalance(), account->LastLuckyChestIndex()))
      Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastLuckyChestIndex), *next));
  }
  Raise(LuckyChestEvent(reward));
}

void LuckyChestMenu::Collect() {
  PayOpenedChest();
  ReturnPreviousMenu();
}

void LuckyChestMenu::ReturnPreviousMenu() {
  if (!IsShowing() || !IsCurrentMenu()) return;
  PayOpenedChest();
  AnalyticFactory::Instance().Report(analytics::LuckyChestRewardClaimed{is_claimed_});
  BaseMenu::ReturnPreviousMenu();
}

bool LuckyChestMenu::IsCurrentMenu() const {
  IMenuService* service = nullptr;
  return ServiceManager::TryGet(service) && service->CurrentMenu() == GetMenuType();
}

// ---- the chest's animations

void LuckyChestMenu::ReplaceAnimation(engine::Sequence sequence) {
  chest_animation_.Kill(true);
  chest_animation_ = std::move(sequence);
  chest_animation_.SetLink(gameObject());
}

void LuckyChestMenu::ResetChest() {
  current_reward_.reset();
  is_claimed_ = false;
  ReplaceAnimation({});
  if (ray) ray->SetLocalScale(Vector3::zero());
  if (chestContainer) {
    chestContainer->SetLocalScale(original_chest_scale_);
    chestContainer->SetLocalPosition(original_chest_position_);
    chestContainer->SetLocalRotation(engine::Quaternion::identity());
  }
  if (rewardText) {
    rewardText->text.clear();
    rewardText->transform()->SetLocalScale(Vector3::zero());
  }
  chestStates.SetState(ChestState::Closed);
}

void LuckyChestMenu::PlayDrop() {
  if (!chestContainer) return;
  engine::Transform* chest = chestContainer.get();
  const Vector3 p = original_chest_position_;
  const Vector3 s = original_chest_scale_;
  chest->SetLocalPosition(p + Vector3(0, kDropHeight, 0));
  chest->SetLocalScale(s * 0.8f);

  engine::Sequence squash = tween::NewSequence();
  squash.Append(Eased(tween::ScaleYTo(chest, s.y * 1.2f, 0.6f), Ease::InSine))
      .Join(Eased(tween::ScaleXTo(chest, s.x * 0.9f, 0.6f), Ease::InSine))
      .Append(Eased(tween::ScaleYTo(chest, s.y * 0.8f, 0.2f), Ease::OutSine))
      .Join(Eased(tween::ScaleXTo(chest, s.x * 1.2f, 0.2f), Ease::OutSine))
      .Append(Eased(tween::ScaleTo(chest, s, 0.4f), Ease::OutElastic));
  engine::Tween tilt = Eased(tween::LocalRotateTo(chest, Vector3(0, 0, -15), 0.5f), Ease::InOutSine);
  tilt.SetLoops(2, engine::LoopType::Yoyo);

  engine::Sequence drop = tween::NewSequence();
  drop.Append(squash).Join(Eased(tween::LocalMoveTo(chest, p, 1.2f), Ease::OutBounce)).Join(tilt);
  if (ray) {
    ray->SetLocalScale(Vector3::zero());
    drop.Append(Eased(tween::ScaleTo(ray.get(), 1.0f, 0.35f), Ease::OutCirc));
  }
  ReplaceAnimation(drop);
}

void LuckyChestMenu::PlayOpen() {
  if (!chestContainer) {
    chestStates.SetState(ChestState::Open);
    if (rewardText) rewardText->transform()->SetLocalScale(Vector3::one());
    return;
  }
  // The drop may still run; the open starts from the chest at rest.
  ReplaceAnimation({});
  engine::Transform* chest = chestContainer.get();
  const Vector3 p = original_chest_position_;
  const Vector3 s = original_chest_scale_;
  chest->SetLocalPosition(p);
  chest->SetLocalScale(s);
  chest->SetLocalRotation(engine::Quaternion::identity());
  if (ray) ray->SetLocalScale(Vector3::one());

  engine::Sequence wobble = tween::NewSequence();
  for (float degrees : {10.0f, -10.0f, 5.0f, 0.0f})
    wobble.Append(Eased(tween::LocalRotateTo(chest, Vector3(0, 0, degrees), 0.1f), Ease::InOutSine));

  const engine::Ref<LuckyChestMenu> self(this);
  engine::Sequence reveal = tween::NewSequence();
  reveal.AppendInterval(0.2f).AppendCallback([self] {
    if (self) self->chestStates.SetState(ChestState::Open);
  });
  if (rewardText) reveal.Append(Eased(tween::ScaleTo(rewardText->transform(), 1.0f, 0.5f), Ease::OutBack));

  engine::Sequence pulse = tween::NewSequence();
  pulse.Append(Eased(tween::ScaleTo(chest, s * 1.05f, 0.15f), Ease::InOutSine))
      .Append(Eased(tween::ScaleTo(chest, s, 0.15f), Ease::InOutSine))
      .SetLoops(2);

  engine::Tween settle = tween::ScaleTo(chest, s, 0.5f);
  settle.SetEase(Ease::OutElastic, 1.2f, 0.5f);

  engine::Sequence open = tween::NewSequence();
  open.AppendInterval(0.5f)
      .Append(Eased(tween::ScaleYTo(chest, s.y * 0.85f, 0.2f), Ease::InSine))
      .Append(Eased(tween::LocalMoveYTo(chest, p.y + 30, 0.3f), Ease::OutSine))
      .Join(Eased(tween::ScaleTo(chest, s * 1.2f, 0.3f), Ease::OutBack))
      .Join(wobble)
      .Join(reveal)
      .Append(Eased(tween::LocalMoveYTo(chest, p.y, 0.25f), Ease::InSine))
      .Append(settle)
      .Append(pulse);
  ReplaceAnimation(open);
}

}  // namespace tovak::game
