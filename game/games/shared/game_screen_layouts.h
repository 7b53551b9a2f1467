#pragma once
// Pieces of the game screens' layouts that the Limbo and Hi-Lo screens build alike, on the 1080 x 1920
// reference canvas: a captioned face button, the row of risk or board options (a selector over pooled
// option buttons with their rewarded and locked marks) and the top bar (the balance and the store, fortune
// wheel, leaderboard and settings buttons, named "Store Button", "Fortune Wheel Button", "Leaderboard
// Button", "Settings Button"). Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "game/foundation/collections/state_by.h"
#include "game/mainmenu/base_main_menu_core.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/selection_items.h"
#include "game/services/ads/ad_types.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game::screen_layout {

inline constexpr engine::Color kBar{0.06f, 0.08f, 0.2f, 1};
inline constexpr engine::Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
inline constexpr engine::Color kOptionFace{0.2f, 0.25f, 0.5f, 1};
inline constexpr engine::Color kOptionSelected{0.45f, 0.6f, 0.95f, 1};
inline constexpr engine::Vector2 kOptionSize{170, 90};

// A button on the "button" picture in `face` with a caption; `action` on click when given.
engine::Button* FaceButton(engine::GameObject* parent, std::string name, engine::Vector2 size, engine::Vector2 position, engine::Color face,
                           std::string caption, float fontSize, std::function<void()> action = {});

// The top bar at the top of `root`, its buttons acting on `menu`; the bar carries a canvas group.
engine::GameObject* TopBar(engine::GameObject* root, BaseMainMenuCore* menu);

// The inactive root "Main" of a game screen, stretched over the canvas on its backdrop, with its menu
// component (a root menu) and the top bar, whose panel the menu blocks during a round. The caller builds
// the rest under the root and activates it.
engine::GameObject* ScreenRoot(engine::GameObject* parent, engine::Color backdrop);
template <class TMenu>
TMenu* AddScreenMenu(engine::GameObject* root) {
  auto* menu = root->AddComponent<TMenu>();
  menu->isRoot = true;
  engine::GameObject* topBar = TopBar(root, menu);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  return menu;
}

// The option button of a selector: its face, the selected look, its name text, the rewarded-video unlock
// for `place` and one mark per button state.
void BuildOptionButton(engine::GameObject* object, BaseButtonRewardedSelectionItem* item, AdPlaces place);

template <class TItem>
engine::Prefab<TItem> OptionPrefab(AdPlaces place) {
  return engine::Prefab<TItem>::Make("Option", [place](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("Option", parent);
    auto* item = object->AddComponent<TItem>();
    BuildOptionButton(object, item, place);
    return item;
  });
}

// The option selectors whose buttons a script finds by name: "Board <label>" and "Risk <index>".
class NamedBoardSelector final : public BoardSelector {
 protected:
  BoardSelectionItem* SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) override;
};
class NamedRiskSelector final : public RiskSelector {
 protected:
  RiskFactorSelectionItem* SetItem(RiskFactorSelectionItem* item, int32_t index, int32_t selectedIndex) override;
};

// Lays the horizontal row of options under a selector of type TSelector.
engine::HorizontalLayoutGroup* OptionRowLayout(engine::RectTransform* items);

template <class TSelector, class TItem>
TSelector* OptionRow(engine::GameObject* parent, std::string name, engine::Vector2 position, float width, AdPlaces place) {
  engine::GameObject* object = CenteredElement(parent, std::move(name), {width, kOptionSize.y}, position)->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* selector = object->AddComponent<TSelector>();
  selector->adPlace = place;
  engine::RectTransform* items = CenteredElement(object, "Options", {width, kOptionSize.y}, {});
  OptionRowLayout(items);
  selector->itemContainer = items;
  selector->forceLayoutRect = true;
  selector->selectionItemTemplate = OptionPrefab<TItem>(place);
  return selector;
}

}  // namespace tovak::game::screen_layout
