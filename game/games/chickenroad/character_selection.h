#pragma once
// Choosing the animal that crosses the road. ChickenRoadCharacterSelectionMenu (menu type
// CharacterSelection) lists the characters as ChickenRoadCharacterSelectionItem rows, lets the player tap
// one and confirm it, and stores the choice in the player data under "cr_character_index"; the game
// screen sees the key and rebuilds its road with the new character. A player who never chose is shown a
// hand tapping each item in turn. CharacterSelectionButton on the game screen opens the popup, shows the
// current character's icon, is usable only while no round runs, and points at itself with a tooltip
// when the popup was closed without a choice. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/chickenroad/chicken_road_character.h"
#include "game/games/chickenroad/chicken_road_machine.h"
#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class ChickenRoadCharacterSelectionItem : public TovakBehaviour {
 public:
  enum class SelectionState : int32_t { Selected = 0, Unselected = 1 };

  // ---- layout data
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> iconImage;
  StateBy<SelectionState, engine::GameObject> state;

  // Binds the item to character `index`; a click calls `onClicked` with it (bound once, however often
  // this is called).
  void Initialize(int32_t index, const CharacterData& data, std::function<void(int32_t)> onClicked);
  // The look and a short scale (and, when selected, a shake of the icon).
  void SetSelected(bool selected);
  bool IsSelected() const { return state.State() == SelectionState::Selected; }
  int32_t Index() const { return index_; }

 protected:
  void OnDestroy() override;

 private:
  int32_t index_ = -1;
  std::function<void(int32_t)> on_clicked_;
  engine::Subscription click_;
  engine::Sequence current_animation_;
};

class ChickenRoadCharacterSelectionMenu : public BaseMenu {
 public:
  struct Args {
    static constexpr std::string_view kTypeName = "ChickenRoadCharacterSelectionMenu.Args";
    std::vector<CharacterData> CharacterDataList;
  };
  static constexpr const char* kCharacterIndexKey = "cr_character_index";
  static constexpr const char* kItemNamePrefix = "Character ";

  // ---- layout data
  engine::Prefab<ChickenRoadCharacterSelectionItem> itemTemplate;
  engine::Ref<engine::RectTransform> itemsParent;
  engine::Ref<engine::Button> confirmButton;
  engine::Ref<engine::Transform> handAnimation;

  MenuType GetMenuType() const override { return MenuType::CharacterSelection; }
  void ReturnPreviousMenu() override;

  void OnItemSelected(int32_t index);
  // Stores the pending choice and returns to the previous menu; nothing without one.
  void OnConfirmClicked();
  void SetConfirmInteractable(bool interactable);

  int32_t PendingIndex() const { return pending_index_; }
  const std::vector<engine::Ref<ChickenRoadCharacterSelectionItem>>& Items() const { return items_; }
  bool IsHandShowing() const { return handAnimation && handAnimation->gameObject()->activeSelf(); }

 protected:
  // std::invalid_argument "param must be Args" unless the parameter is an Args.
  void OnAfterShow(const MenuParameter& param) override;
  void OnDestroy() override;

 private:
  void BuildItems();
  void RefreshSelection();
  void StopHand();

  std::vector<engine::Ref<ChickenRoadCharacterSelectionItem>> items_;
  std::shared_ptr<const Args> args_;
  engine::Sequence hand_animation_sequence_;
  int32_t pending_index_ = -1;
};

class CharacterSelectionButton : public TovakBehaviour {
 public:
  static constexpr const char* kTooltipKey = "CHICKEN_ROAD.CHARACTER_SELECTION_TOOLTIP";
  static constexpr float kTooltipSeconds = 4;

  // ---- layout data
  engine::Ref<ChickenRoadMachine> machine;
  engine::Ref<CharacterManager> characterManager;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> characterImage;
  engine::Ref<engine::RectTransform> tooltipParent;

  // Bound to the button: opens the selection popup with the manager's characters.
  void OnChangeCharacterButtonClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCharacterChanged(const ChickenCharacterChangeEvent& e);
  void OnMenuChanged(const MenuChangedEvent& e);
  void OnGameStateUpdate(ChickenRoadMachine::GameState state);

  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
