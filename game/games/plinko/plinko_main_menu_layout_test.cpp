#include "game/games/plinko/plinko_main_menu_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/foundation/events/events.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/plinko/plinko_main_menu_test_util.h"
#include "game/mainmenu/store_and_settings_layouts.h"
#include "game/meta/endlesschain/endless_chain_layouts.h"
#include "game/meta/wheels/fortune_wheel_layouts.h"
#include "game/meta/leaderboard/leaderboard_layouts.h"
#include "game/meta/moreapps/more_apps_layouts.h"
#include "game/games/plinko/slot.h"
#include "game/games/plinko/win_history.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {
namespace {

struct ScreenRect {
  float x0, y0, x1, y1;
  bool Overlaps(const ScreenRect& o) const {
    constexpr float kTouching = 0.5f;  // rects that share an edge do not overlap
    return std::min(x1, o.x1) - std::max(x0, o.x0) > kTouching && std::min(y1, o.y1) - std::max(y0, o.y0) > kTouching;
  }
};

ScreenRect Bounds(const engine::Transform* transform) {
  const auto* rect = dynamic_cast<const engine::RectTransform*>(transform);
  const std::array<engine::Vector3, 4> corners = rect->GetWorldCorners();
  ScreenRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const engine::Vector3& c : corners) {
    r.x0 = std::min(r.x0, c.x);
    r.y0 = std::min(r.y0, c.y);
    r.x1 = std::max(r.x1, c.x);
    r.y1 = std::max(r.y1, c.y);
  }
  return r;
}

// What of a part shows: its rect, cut to every masking viewport above it (a pager's cards off its page
// show nothing and take no taps).
ScreenRect OnScreen(const engine::Component& part) {
  ScreenRect r = Bounds(part.transform());
  for (const engine::Transform* up = part.transform()->parent(); up; up = up->parent()) {
    if (!up->gameObject()->GetComponent<engine::MaskBase>()) continue;
    const ScreenRect mask = Bounds(up);
    r = {std::max(r.x0, mask.x0), std::max(r.y0, mask.y0), std::min(r.x1, mask.x1), std::min(r.y1, mask.y1)};
  }
  return r;
}

bool IsUnder(const engine::Transform* part, const engine::Transform* owner) {
  for (const engine::Transform* up = part; up; up = up->parent())
    if (up == owner) return true;
  return false;
}

// What the screen shows as it is drawn, first to last: each active object's visible graphic and control.
struct Drawn {
  std::vector<const engine::Graphic*> graphics;
  std::vector<const engine::Selectable*> controls;
  std::vector<size_t> controlOrder;  // each control's place among the graphics drawn before it
};

float Alpha(const engine::Graphic& graphic) {
  float alpha = graphic.color.a;
  for (const engine::Transform* up = graphic.transform(); up; up = up->parent())
    if (const auto* group = up->gameObject()->GetComponent<engine::CanvasGroup>()) alpha *= group->alpha;
  return alpha;
}

void Collect(const engine::Transform* at, Drawn& drawn) {
  const engine::GameObject* object = at->gameObject();
  if (!object->activeSelf()) return;
  if (const auto* graphic = object->GetComponent<engine::Graphic>(); graphic && graphic->enabled() && Alpha(*graphic) > 0)
    drawn.graphics.push_back(graphic);
  if (const auto* control = object->GetComponent<engine::Selectable>(); control && control->enabled()) {
    drawn.controls.push_back(control);
    drawn.controlOrder.push_back(drawn.graphics.size());
  }
  for (int i = 0; i < at->childCount(); ++i) Collect(at->GetChild(i), drawn);
}

std::string NameOf(const engine::Component& part) {
  std::string name = part.gameObject()->name();
  for (const engine::Transform* up = part.transform()->parent(); up && name.size() < 120; up = up->parent())
    name = up->gameObject()->name() + "/" + name;
  return name;
}

// No control of `screen` lies over another, and nothing drawn after a control (a strip, a text, a
// picture) covers it. Returns how many controls it saw.
size_t ExpectNothingCovers(const engine::Transform* screen) {
  Drawn drawn;
  Collect(screen, drawn);
  for (size_t a = 0; a < drawn.controls.size(); ++a) {
    const engine::Selectable& control = *drawn.controls[a];
    const ScreenRect area = OnScreen(control);
    for (size_t b = a + 1; b < drawn.controls.size(); ++b) {
      // A control inside another is a part of it (a card's retry button) and takes the taps it covers.
      if (IsUnder(drawn.controls[b]->transform(), control.transform())) continue;
      EXPECT_FALSE(area.Overlaps(OnScreen(*drawn.controls[b]))) << NameOf(control) << " and " << NameOf(*drawn.controls[b]);
    }
    for (size_t g = drawn.controlOrder[a]; g < drawn.graphics.size(); ++g) {
      const engine::Graphic& over = *drawn.graphics[g];
      if (IsUnder(over.transform(), control.transform())) continue;  // the control's own face and texts
      EXPECT_FALSE(area.Overlaps(OnScreen(over))) << NameOf(over) << " covers " << NameOf(control);
    }
  }
  return drawn.controls.size();
}

// The Plinko screen a player sees once a few rounds have landed (the top bar, the win-history strip
// full, the board, the options and the bet), then each menu its top bar opens.
TEST(PlinkoMainMenuLayoutTest, NoControlOfAScreenIsCoveredByAnotherOrByWhatIsDrawnOverIt) {
  plinko_test::PlinkoApp app(TovakApp::Corvane);
  RegisterStoreAndSettingsLayouts();
  RegisterFortuneWheelLayouts();
  RegisterLeaderboardLayouts();
  RegisterMoreAppsLayouts();
  RegisterEndlessChainLayouts();
  app.Start();
  const std::vector<Slot*>& slots = app.machine->GetSlotController()->SpawnedSlots();
  for (int i = 0; i < WinHistory::kMaxItems; ++i) { Slot* s = slots.at(static_cast<size_t>(i) % slots.size()); Raise(SlotCollectedChipEvent(s, s->LandingOf(1))); }
  app.run.StepFor(3000);  // the tiles slide in and the win texts fade
  // Six bar buttons, the chain, six options, -, + and play.
  EXPECT_GE(ExpectNothingCovers(app.menu->transform()), 16u);

  for (MenuType type : {MenuType::Store, MenuType::FortuneWheel, MenuType::Leaderboard, MenuType::MoreApps,
                        MenuType::RemoveAds, MenuType::Settings, MenuType::EndlessChain}) {
    SCOPED_TRACE(std::string(MenuTypeName(type)));
    MenuManager::Navigate(type);
    app.run.StepFor(2000);
    ASSERT_EQ(MenuManager::Service()->CurrentMenu(), type);
    BaseMenu* menu = MenuManager::Service()->GetMenu(type);
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(ExpectNothingCovers(menu->transform()), 1u);  // its close button at least
    MenuManager::ReturnPreviousMenu();
    app.run.StepFor(2000);
  }
}

// Every text of the screen fits the box it is laid out in, on every board at its highest risk (the
// narrowest slots with the longest multipliers).
TEST(PlinkoMainMenuLayoutTest, EveryShownTextFitsItsBoxOnEveryBoard) {
  plinko_test::PlinkoApp app(TovakApp::Corvane, plinko_test::StoredPlayer(50000, {{"lubi", 2}, {"lurfibb", {2, 2, 2}}}));
  app.Start();
  for (int32_t board = 0; board < 3; ++board) {
    SCOPED_TRACE("board " + std::to_string(board));
    Raise(BoardIndexChangedEvent(board));
    Raise(RiskFactorChangedEvent(2));
    ASSERT_TRUE(app.run.StepUntil([&] { return app.menu->IsMachineReady(); }, 3000));
    const std::vector<Slot*>& slots = app.machine->GetSlotController()->SpawnedSlots();
    for (int i = 0; i < WinHistory::kMaxItems; ++i) { Slot* s = slots.at(static_cast<size_t>(i) % slots.size()); Raise(SlotCollectedChipEvent(s, s->LandingOf(1))); }
    app.run.StepFor(3000);
    int checked = 0;
    for (const engine::Text* text : app.menu->GetComponentsInChildren<engine::Text>()) {
      if (text->text.empty() || Alpha(*text) <= 0) continue;
      const engine::Vector2 needs = text->GetPreferredValues();
      const engine::Rect box = text->rectTransform()->rect();
      EXPECT_LE(needs.x, box.width + 1) << NameOf(*text) << " \"" << text->text << "\"";
      EXPECT_LE(needs.y, box.height + 1) << NameOf(*text) << " \"" << text->text << "\"";
      ++checked;
    }
    EXPECT_GE(checked, 30);
  }
}

// A rank change points the tooltip at the top bar's leaderboard button, for four seconds.
TEST(PlinkoMainMenuLayoutTest, ARankChangePointsItsTooltipAtTheLeaderboardButton) {
  plinko_test::PlinkoApp app(TovakApp::Corvane);
  app.Start();
  engine::Button* button = nullptr;
  for (engine::Button* b : app.menu->GetComponentsInChildren<engine::Button>())
    if (b->gameObject()->name() == kPlinkoLeaderboardButtonName) button = b;
  ASSERT_NE(button, nullptr);
  const std::string tip = LocalizationUtils::GetLocalizedString("LEADERBOARD.TOOLTIP.RANK_CHANGE");
  auto shown = [&] {
    int count = 0;
    for (const engine::Text* text : button->GetComponentsInChildren<engine::Text>()) count += text->text == tip;
    return count;
  };
  Raise(LeaderboardScoreChangedEvent());
  EXPECT_EQ(shown(), 1);
  app.run.StepFor(4200);
  EXPECT_EQ(shown(), 0);
}

}  // namespace
}  // namespace tovak::game
