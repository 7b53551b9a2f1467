// The scratch module's record: its app, its model read through the refusing reader, its two messages
// and its game screen as the main menu.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "game/games/scratch/scratch_models.h"
#include "game/games/scratch/scratch_module.h"

namespace tovak::game {
namespace {

TEST(ScratchModuleTest, RecordsTheAppTheCheckedModelTheMessagesAndTheScreen) {
  const GameModule module = ScratchModule();
  EXPECT_EQ(module.kind, "scratch");
  EXPECT_EQ(module.apps, (std::vector<TovakApp>{TovakApp::Hesperon}));
  EXPECT_EQ(module.model.remoteKey, "scratch_model");
  EXPECT_EQ(module.model.modelType, std::type_index(typeid(ScratchModel)));
  EXPECT_THROW(module.model.parse(R"({"bet_amounts": [1], "segmented_cards": []})"), std::invalid_argument);
  std::set<std::string> names;
  for (const EventTypeInfo& message : module.messages) names.insert(message.eventName);
  EXPECT_EQ(names, (std::set<std::string>{"scratch_card_completed", "scratch_segment_changed"}));
  ASSERT_EQ(module.menuLayouts.size(), 1u);
  EXPECT_EQ(module.menuLayouts[0].type, MenuType::Main);
}

}  // namespace
}  // namespace tovak::game
