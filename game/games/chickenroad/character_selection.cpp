/*
 * The popup and its rows work around one pending index: showing the menu builds a row per
 * character, a tapped row calls back into the menu, and the menu then reapplies the look to its
 * whole list. Confirming does not swap the character itself but raises a player-data update
 * request and leaves the popup. The game screen's button passes the manager's characters along as
 * the menu argument, and between OnEnable and OnDisable it follows character, menu and game-state
 * notifications. Handlers capture a Ref to their owner and test it before use.
 */
#include "game/games/chickenroad/character_selection.h"

#include <stdexcept>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/picture_sprite.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/localization_utils.h"
#include "game/identity/shell_hooks.h"
#include "game/mainmenu/menu_args.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/animations/hand_animation_utils.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

// ---- an item of the list

void ChickenRoadCharacterSelectionItem::Initialize(int32_t index, const CharacterData& data, std::function<void(int32_t)> onClicked) {
  index_ = index;
  on_clicked_ = std::move(onClicked);
  if (iconImage) engine::ShowPicture(iconImage.get(), data.ButtonIcon());
  click_.Reset();
  if (button) {
    engine::Ref<ChickenRoadCharacterSelectionItem> self(this);
    // The handler reads index_ and on_clicked_ at the moment of the click, so it acts on the
    // values of the latest Initialize.
    click_ = button->onClick.Subscribe([self] {
      if (self && self->on_clicked_) self->on_clicked_(self->index_);
    });
  }
}

void ChickenRoadCharacterSelectionItem::SetSelected(bool selected) {
  state.SetState(selected ? SelectionState::Selected : SelectionState::Unselected);
  // The previous sequence is ended first, so that two of them do not drive the same scale when
  // taps follow each other quickly.
  current_animation_.Kill(true);
  // The target is absolute, not a factor on the current scale, so selecting an already selected
  // item again still ends at 1.2.
  const float scale = selected ? 1.2f : 1.0f;
  current_animation_ = engine::tween::NewSequence().Append(engine::tween::ScaleTo(transform(), scale, 0.2f));
  // The shake moves the icon's transform while the scale acts on the item's own, so the two can
  // run side by side.
  if (selected && iconImage)
    current_animation_.Join(engine::tween::ShakePosition(iconImage->transform(), 0.3f, 5, 10, 90, false, false));
  current_animation_.SetLink(gameObject());
}

void ChickenRoadCharacterSelectionItem::OnDestroy() {
  click_.Reset();
  current_animation_.Kill();
}

// ---- the popup

void ChickenRoadCharacterSelectionMenu::OnAfterShow(const MenuParameter& param) {
  std::shared_ptr<const Args> args = ArgsOf<Args>(param);
  // The check comes before any member changes, so a wrong parameter leaves the previous arguments
  // and items as they were.
  if (!args) throw std::invalid_argument("param must be Args");
  args_ = std::move(args);
  BuildItems();
  // The items were only just created, and the hand's path below reads their positions in this same
  // call, so the layout has to be worked out now.
  engine::Canvas::ForceUpdateCanvases();
  RefreshSelection();
  // pending_index_ starts at -1, which keeps confirm disabled until something is selected; showing
  // the popup does not reset it.
  SetConfirmInteractable(pending_index_ >= 0);
  const AccountViewModel* account = Account();
  if (account && account->IsCharacterSelected()) {
    // A stored choice takes the same path as a tap: with 1 stored, pending_index_ becomes 1, the
    // second item is highlighted, the hand is hidden and confirm is enabled.
    OnItemSelected(account->SelectedCharacterIndex());
  } else if (handAnimation) {
    hand_animation_sequence_.Kill(true);
    hand_animation_sequence_ = engine::tween::NewSequence();
    for (const auto& item : items_)
      if (item) {
        // The position is read once, while the sequence is built, and serves as both start and
        // end, so the hand taps in place on one item after another.
        const engine::Vector3 at = item->transform()->position();
        hand_animation_sequence_.Append(HandAnimationUtils::Animate(HandAnimationUtils::AnimType::Click, handAnimation->gameObject(), at, at, 2, 2, false));
      }
    hand_animation_sequence_.SetLink(gameObject());
    handAnimation->gameObject()->SetActive(true);
  }
  BaseMenu::OnAfterShow(param);
}

void ChickenRoadCharacterSelectionMenu::BuildItems() {
  if (itemsParent)
    for (int i = itemsParent->childCount() - 1; i >= 0; --i) {
      // Every child of itemsParent is removed, whether or not this menu created it, so nothing
      // permanent may be placed under that object.
      engine::GameObject* child = itemsParent->GetChild(i)->gameObject();
      child->SetActive(false);  // gone from the list now, destroyed at the frame's end
      engine::Object::Destroy(child);
    }
  items_.clear();
  if (!args_) return;
  engine::Ref<ChickenRoadCharacterSelectionMenu> self(this);
  for (size_t i = 0; i < args_->CharacterDataList.size(); ++i) {
    ChickenRoadCharacterSelectionItem* item = engine::Instantiate(itemTemplate, itemsParent ? itemsParent->gameObject() : gameObject());
    if (!item) continue;
    const auto index = static_cast<int32_t>(i);
    item->gameObject()->SetName(kItemNamePrefix + std::to_string(index));  // a name an input script can tap
    // Items report their index in CharacterDataList, while RefreshSelection goes by position in
    // items_, so both lists must keep the same order.
    item->Initialize(index, args_->CharacterDataList[i], [self](int32_t clicked) {
      if (self) self->OnItemSelected(clicked);
    });
    item->SetSelected(index == pending_index_);
    items_.emplace_back(item);
  }
}

void ChickenRoadCharacterSelectionMenu::StopHand() {
  hand_animation_sequence_.Kill(true);
  if (handAnimation) handAnimation->gameObject()->SetActive(false);
}

// Serves both taps and the stored choice. The index is not range-checked here; OnConfirmClicked
// does that before anything is stored.
void ChickenRoadCharacterSelectionMenu::OnItemSelected(int32_t index) {
  StopHand();
  pending_index_ = index;
  RefreshSelection();
  SetConfirmInteractable(true);
}

void ChickenRoadCharacterSelectionMenu::RefreshSelection() {
  for (size_t j = 0; j < items_.size(); ++j)
    if (ChickenRoadCharacterSelectionItem* item = items_[j].get())
      item->SetSelected(pending_index_ >= 0 && static_cast<int32_t>(j) == pending_index_);
}

void ChickenRoadCharacterSelectionMenu::OnConfirmClicked() {
  // The negative test must precede the cast, since -1 as size_t would be a huge number. With three
  // characters, 0 to 2 pass and 3 returns without storing.
  if (!args_ || pending_index_ < 0 || static_cast<size_t>(pending_index_) >= args_->CharacterDataList.size()) return;
  AnalyticFactory::Instance().Report(analytics::CharacterChanged{pending_index_});
  // The request goes out before the menu is left, because the button's OnMenuChanged asks the
  // account for a choice once the popup closes.
  Raise(PlayerDataUpdateRequestEvent(kCharacterIndexKey, pending_index_));
  ReturnPreviousMenu();
}

void ChickenRoadCharacterSelectionMenu::ReturnPreviousMenu() {
  BaseMenu::ReturnPreviousMenu();
  StopHand();
}

void ChickenRoadCharacterSelectionMenu::SetConfirmInteractable(bool interactable) {
  if (confirmButton) confirmButton->interactable = interactable;
}

void ChickenRoadCharacterSelectionMenu::OnDestroy() {
  hand_animation_sequence_.Kill();
  BaseMenu::OnDestroy();
}

// ---- the game screen's button

void CharacterSelectionButton::OnEnable() {
  // Clearing first keeps a repeated enable from subscribing the same handlers twice.
  subscriptions_.Clear();
  subscriptions_.Add(Subscribe(&CharacterSelectionButton::OnCharacterChanged));
  subscriptions_.Add(Subscribe(&CharacterSelectionButton::OnMenuChanged));
  if (machine) {
    engine::Ref<CharacterSelectionButton> self(this);
    subscriptions_.Add(machine->OnGameStateUpdate.Subscribe([self](ChickenRoadMachine::GameState state) {
      if (self) self->OnGameStateUpdate(state);
    }));
  }
  // Character changes raised while the button was disabled were not heard, so the icon is brought
  // up to date from the active character.
  if (characterManager)
    if (ChickenRoadCharacter* character = characterManager->ActiveCharacter(); character && characterImage)
      engine::ShowPicture(characterImage.get(), character->Data.ButtonIcon());
}

void CharacterSelectionButton::OnDisable() { subscriptions_.Clear(); }

void CharacterSelectionButton::OnChangeCharacterButtonClick() {
  if (!characterManager) return;
  MenuManager::Navigate(MenuType::CharacterSelection,
                        std::make_shared<const ChickenRoadCharacterSelectionMenu::Args>(
                            ChickenRoadCharacterSelectionMenu::Args{characterManager->Characters()}));
}

void CharacterSelectionButton::OnGameStateUpdate(ChickenRoadMachine::GameState state) {
  // ReadyToPlay is the one state that enables the button; any other state disables it.
  if (button) button->interactable = state == ChickenRoadMachine::GameState::ReadyToPlay;
}

void CharacterSelectionButton::OnMenuChanged(const MenuChangedEvent& e) {
  if (e.From != MenuType::CharacterSelection) return;
  const AccountViewModel* account = Account();
  // A missing account counts as no choice made, so the tooltip is shown in that case too.
  if (account && account->IsCharacterSelected()) return;
  if (tooltipParent)
    MenuHooks::ShowTooltip(TooltipArgs{LocalizationUtils::GetLocalizedString(kTooltipKey), tooltipParent, TooltipPlacement::Bottom,
                                       kTooltipSeconds, {}});
}

void CharacterSelectionButton::OnCharacterChanged(const ChickenCharacterChangeEvent& e) {
  // An event without a character leaves the current icon in place.
  if (ChickenRoadCharacter* character = e.Character.get(); character && characterImage)
    engine::ShowPicture(characterImage.get(), character->Data.ButtonIcon());
}

}  // namespace tovak::game
