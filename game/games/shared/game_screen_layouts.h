#pragma once
// Pieces of the game screens' layouts that the game kinds build alike, on the 1080 x 1920 reference
// canvas: a shown picture, a captioned face button, the row of risk or board options (a selector over
// pooled option buttons with their rewarded and locked marks, each screen with its own measures) and the
// top bars (the balance with the store and settings buttons, named "Store Button" and "Settings Button";
// the full bar adds "Fortune Wheel Button" and "Leaderboard Button"). Main thread only.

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

// An image under `parent` in `tint` showing the packaged picture `picture`.
engine::Image* ShownPicture(engine::GameObject* parent, std::string name, engine::Vector2 size, engine::Vector2 position, engine::Color tint,
                            std::string_view picture);

// A button on the "button" picture in `face` with a caption; `action` on click when given.
engine::Button* FaceButton(engine::GameObject* parent, std::string name, engine::Vector2 size, engine::Vector2 position, engine::Color face,
                           std::string caption, float fontSize, std::function<void()> action = {});

// The top bar at the top of `root` in `tint`, its buttons acting on `menu`; the bar carries a canvas group.
engine::GameObject* TopBar(engine::GameObject* root, BaseMainMenuCore* menu, engine::Color tint = kBar);

// The smaller top bar of the lane games: the balance between the store and settings buttons, which show
// their icons only. It carries a canvas group.
engine::GameObject* StoreAndSettingsBar(engine::GameObject* root, engine::Color bar, engine::Color buttonFace);

// The inactive root "Main" of a game screen, stretched over the canvas on its backdrop `picture`. The
// caller builds the rest under the root and activates it.
engine::GameObject* ScreenRoot(engine::GameObject* parent, engine::Color backdrop, std::string_view picture = "background");
// Its menu component (a root menu) and the top bar, whose panel the menu blocks during a round.
template <class TMenu>
TMenu* AddScreenMenu(engine::GameObject* root, engine::Color barTint = kBar) {
  auto* menu = root->AddComponent<TMenu>();
  menu->isRoot = true;
  engine::GameObject* topBar = TopBar(root, menu, barTint);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  return menu;
}

// The measures and colours of an option button; the defaults are the Limbo and Hi-Lo screens' own.
struct OptionLook {
  engine::Vector2 size = kOptionSize;
  engine::Color face = kOptionFace;
  engine::Color selected = kOptionSelected;
  engine::Vector2 nameSize{160, 50};
  engine::Vector2 namePosition{0, 10};
  float nameFontSize = 34;
  engine::Vector2 unlockSize{50, 50};
  engine::Vector2 unlockPosition{70, 22};
  engine::Vector2 loadingSize{40, 40};
  engine::Vector2 badgeSize{30, 30};
  engine::Vector2 badgePosition{-55, -24};
  engine::Vector2 padlockSize{28, 28};
  engine::Vector2 padlockPosition{-62, -24};
};

// The option button of a selector: its face, the selected look, its name text, the rewarded-video unlock
// for `place` and one mark per button state.
void BuildOptionButton(engine::GameObject* object, BaseButtonRewardedSelectionItem* item, AdPlaces place, const OptionLook& look = {});

template <class TItem>
engine::Prefab<TItem> OptionPrefab(AdPlaces place, OptionLook look = {}) {
  return engine::Prefab<TItem>::Make("Option", [place, look](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("Option", parent);
    auto* item = object->AddComponent<TItem>();
    BuildOptionButton(object, item, place, look);
    return item;
  });
}

// The names a script finds the options by: "Board <label>" and "Risk <index>".
std::string BoardOptionName(const std::string& description);
std::string RiskOptionName(int32_t index);

// The option selectors whose buttons carry those names; a board selector can name its options with
// another prefix (the scratch cards are "Card <label>").
class NamedBoardSelector final : public BoardSelector {
 public:
  std::string optionPrefix = "Board ";

 protected:
  BoardSelectionItem* SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) override;
};
class NamedRiskSelector final : public RiskSelector {
 protected:
  RiskFactorSelectionItem* SetItem(RiskFactorSelectionItem* item, int32_t index, int32_t selectedIndex) override;
};

// Lays the horizontal row of options under a selector of type TSelector, `spacing` apart.
engine::HorizontalLayoutGroup* OptionRowLayout(engine::RectTransform* items, float spacing = 12);

// A row of options: its height and spacing, and the look of each option.
struct OptionRowLook {
  float height = kOptionSize.y;
  float spacing = 12;
  OptionLook option;
};

// The larger options of the scratch and penalty screens (200 x 104, the name above the marks), 20 apart.
OptionRowLook LargeOptionRowLook(engine::Color face, engine::Color selected);

template <class TSelector, class TItem>
TSelector* OptionRow(engine::GameObject* parent, std::string name, engine::Vector2 position, float width, AdPlaces place,
                     const OptionRowLook& look = {}) {
  engine::GameObject* object = CenteredElement(parent, std::move(name), {width, look.height}, position)->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* selector = object->AddComponent<TSelector>();
  selector->adPlace = place;
  engine::RectTransform* items = CenteredElement(object, "Options", {width, look.height}, {});
  OptionRowLayout(items, look.spacing);
  selector->itemContainer = items;
  selector->forceLayoutRect = true;
  selector->selectionItemTemplate = OptionPrefab<TItem>(place, look.option);
  return selector;
}

}  // namespace tovak::game::screen_layout
