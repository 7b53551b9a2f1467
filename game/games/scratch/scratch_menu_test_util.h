#pragma once
// The scratch-card app started as the app starts (StartupWorld: the stand-ins, the packaged configuration,
// the shell's scene) with the scratch screen registered, a stored player of the test's choice, and a
// finger that scratches a card: a press on its surface, then drags across it row by row.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "engine/ui/event_data.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/scratch/scratch_menu.h"
#include "game/games/scratch/scratch_module.h"
#include "game/mainmenu/insufficient_balance_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::scratch_test {

inline std::shared_ptr<engine::MemoryStore> StoredPlayer(int64_t gems, const nlohmann::json& properties = nlohmann::json::object()) {
  return startup_test::StoredReturningPlayer(gems, properties);
}

// A press on the card's surface, then drags along rows `step` pixels apart (screen pixels), each row
// from its left edge to its right in steps a finger's frames give; `share` of the rows from the top.
inline void ScratchByHand(TovakScratchCard& card, float share = 1, float step = 20) {
  ScratchCardMaskVeil* mask = card.ScratchMask();
  if (!mask) return;
  engine::PointerEventData e;
  mask->OnPointerDown(e);
  const std::array<engine::Vector3, 4> corners = mask->MyRect()->GetWorldCorners();
  const float x0 = corners[0].x + 2, x1 = corners[2].x - 2, y0 = corners[0].y + 2, y1 = corners[2].y - 2;
  const float bottom = y1 - (y1 - y0) * share;
  for (float y = y1; y >= bottom; y -= step) {
    e.position = {x0, y};
    mask->OnBeginDrag(e);
    for (float x = x0; x <= x1 + step; x += step) {
      e.position = {std::min(x, x1), y};
      mask->OnDrag(e);
    }
  }
}

class ScratchApp {
 public:
  explicit ScratchApp(std::shared_ptr<engine::KeyValueStore> player = StoredPlayer(50000))
      : run(TovakApp::Hesperon, std::move(player)) {
    RegisterRewardPopupLayouts();
    RegisterInsufficientBalanceLayout();
    GameModuleRegistry::Add(ScratchModule());
    RegisterRunGameModule(TovakApp::Hesperon);
  }

  // Serves `model` as the remote "scratch_model" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("scratch_model", model.dump()); }

  // Starts the app and steps until the game screen shows a card.
  void Start(bool expectReady = true) {
    run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<ScratchMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
    ASSERT_NE(machine, nullptr);
    if (!expectReady) return;
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && machine->CurrentCard(); }, 200));
    run.StepFor(500);  // the card's pop
  }

  TovakScratchCard* Card() const { return machine->CurrentCard(); }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  // The reward-collect popup while it is the current menu, else null.
  RewardCollect* OpenRewardCollect() const {
    IMenuService* menus = MenuManager::Service();
    if (!menus || menus->CurrentMenu() != MenuType::RewardCollect) return nullptr;
    return dynamic_cast<RewardCollect*>(menus->GetMenu(MenuType::RewardCollect));
  }

  startup_test::StartupWorld run;
  ScratchMenu* menu = nullptr;
  ScratchMachine* machine = nullptr;
};

}  // namespace tovak::game::scratch_test
