// Pooled labels showing longer amounts as play goes on (a popup's win, one character more now and then)
// fill their meshes in the room they were given at their first fill: a frame that shows a longer amount
// than a label showed before allocates nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/allocation_counter.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(PooledTextMeshAllocationTest, APooledLabelShowingLongerAmountsAllocatesNothingAfterItsFirstFill) {
  engine::testing::UiScene ui{540, 960};
  const auto label = [&](const std::string& name, float y) {
    engine::Text* text = engine::testing::Element(ui.world, name, ui.root->gameObject(), {20, y, 500, 60})
                             ->gameObject()
                             ->AddComponent<engine::Text>();
    text->fontSize = 20;
    return text;
  };
  // Amounts of every length up to the room a text keeps, made before, as a popup's formatted win is.
  // NOTE: the strings stay short enough to be held in place, so only the text's layout and mesh could
  // allocate.
  std::vector<std::string> amounts;
  for (size_t n = 1; n < 15; ++n) amounts.push_back("+" + std::string(n, '7'));
  // Another label has shown the longest amount once, as some label of a session has by then: the
  // builder the meshes are filled from is shared and keeps its room.
  label("Seen", 0)->text = amounts.back();
  std::vector<engine::Text*> popups;
  for (int i = 0; i < 9; ++i) popups.push_back(label("Amount", 80.0f + 90.0f * static_cast<float>(i)));
  // Taken from the pool, shown, returned: every popup shows the amount in the same frame.
  const auto show = [&](const std::string& amount) {
    for (engine::Text* popup : popups) {
      popup->gameObject()->SetActive(true);
      popup->text = amount;
    }
    ui.world.Step();
    for (engine::Text* popup : popups) popup->gameObject()->SetActive(false);
    ui.world.Step();
  };
  // Each popup's first fill, and the pool's first rounds, which warm the canvas's own lists.
  show(amounts.front());
  show(amounts.front());
  for (size_t n = 1; n < amounts.size(); ++n) {
    SCOPED_TRACE("amount of " + std::to_string(amounts[n].size()) + " characters");
    EXPECT_EQ(AllocationsDuring([&] { show(amounts[n]); }), 0);
    EXPECT_EQ(popups.front()->mesh().vertices.size(), 4 * amounts[n].size());
  }
}

}  // namespace
}  // namespace tovak::app
