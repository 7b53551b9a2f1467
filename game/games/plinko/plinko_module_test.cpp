/*
 * Pins the parts of the Plinko module that other code finds by name or number: message names,
 * apps, the model key, menu types and the tutorial number. The lists are compared in order, so
 * reordering a list in the module fails here as well as dropping an entry.
 */
#include "game/games/plinko/plinko_module.h"

#include <gtest/gtest.h>

#include "game/games/plinko/plinko_events.h"
#include "game/games/plinko/slot_collected_chip_event.h"

namespace tovak::game {
namespace {

TEST(PlinkoModuleTest, TheMessagesKeepTheirExactNames) {
  EXPECT_EQ(PlinkoPlayEvent().EventName(), "plinko_play");
  EXPECT_EQ(PlinkoCompletedEvent().EventName(), "plinko_completed");
  EXPECT_EQ(PlinkoMachineReadyEvent().EventName(), "plinko_mac_ready");
  // A null first argument is enough because only the name is asked for.
  EXPECT_EQ(SlotCollectedChipEvent(nullptr, {}).EventName(), "slot_collected_chip");
  std::vector<std::string> names;
  // Binding to a member of the temporary module keeps the whole module alive for the loop.
  for (const EventTypeInfo& info : PlinkoModule().messages) names.push_back(info.eventName);
  EXPECT_EQ(names, (std::vector<std::string>{"plinko_play", "plinko_completed", "plinko_mac_ready", "slot_collected_chip"}));
}

TEST(PlinkoModuleTest, TheModuleServesTheFivePlinkoApps) {
  const GameModule module = PlinkoModule();
  EXPECT_EQ(module.apps, (std::vector<TovakApp>{TovakApp::Corvane, TovakApp::Dalmor, TovakApp::Fennick, TovakApp::Kelbry, TovakApp::Wendle}));
  EXPECT_EQ(module.model.remoteKey, "plinko_model_v3");
  std::vector<MenuType> menus;
  for (const GameMenuLayout& layout : module.menuLayouts) menus.push_back(layout.type);
  EXPECT_EQ(menus, (std::vector<MenuType>{MenuType::Main, MenuType::Shield, MenuType::MultiplyGate, MenuType::Jackpot,
                                          MenuType::FreeBalls, MenuType::HyperDrive}));
  ASSERT_EQ(module.tutorialTypes.size(), 1u);
  EXPECT_EQ(module.tutorialTypes[0].number, 10);
}

}  // namespace
}  // namespace tovak::game
