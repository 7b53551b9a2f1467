/*
 * Tests the chance panel on a small object tree built in code, and the function that derives its
 * rows from a wheel. The fixture wires a row prefab and a content object into the panel, the tests
 * call OnAfterShow directly, and Rows() reads back what the active rows display. The culture is
 * shared state, so it is set before each panel test and reset afterwards.
 */
#include "game/account/chance_info_panel.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "game/account/account_test_util.h"
#include "game/foundation/text/culture.h"

namespace tovak::game {
namespace {

using account_test::ParseModel;
using account_test::ReadFixture;

const engine::Color kFirstRowColor{0.9f, 0.9f, 0.9f, 1};
const engine::Color kSecondRowColor{0.2f, 0.2f, 0.2f, 1};

// The factory fills all three references because Rows() reads them unchecked, while SetData would
// silently skip a null one. Two colours are enough to show the cycling.
engine::Prefab<ChanceInfoListItem> RowPrefab() {
  return engine::Prefab<ChanceInfoListItem>::Make("ChanceRow", [](engine::GameObject* parent) {
    engine::GameObject* row = engine::GameObject::Create("ChanceRow", parent);
    row->AddComponent<engine::RectTransform>();
    auto* item = row->AddComponent<ChanceInfoListItem>();
    item->backgroundImage = row->AddComponent<engine::Image>();
    item->amountText = engine::GameObject::Create("Amount", row)->AddComponent<engine::Text>();
    item->chanceText = engine::GameObject::Create("Chance", row)->AddComponent<engine::Text>();
    item->rowColors = {kFirstRowColor, kSecondRowColor};
    return item;
  });
}

class ChanceInfoPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Culture::SetCurrent("en-US");
    // Awake hands listItemTemplate and contentParent to the pool, so both must be assigned before
    // it runs; the scope spans the whole wiring for that reason.
    engine::ConstructionScope scope;
    engine::GameObject* object = world.Create("ChanceInfoPanel");
    object->AddComponent<engine::RectTransform>();
    content = world.Create("Content", object)->AddComponent<engine::RectTransform>();
    panel = object->AddComponent<ChanceInfoPanel>();
    panel->listItemTemplate = RowPrefab();
    panel->contentParent = content;
  }
  void TearDown() override { Culture::ResetCurrent(); }

  // A plain copy of what a row displays, with a defaulted comparison so that whole lists can be
  // checked in one expectation.
  struct Row {
    std::string amount;
    std::string chance;
    engine::Color background;
    friend bool operator==(const Row&, const Row&) = default;
  };
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (ChanceInfoListItem* item : panel->ActiveRows())
      rows.push_back({item->amountText->text, item->chanceText->text, item->backgroundImage->color});
    return rows;
  }

  engine::testing::World world;
  engine::RectTransform* content = nullptr;
  ChanceInfoPanel* panel = nullptr;
};

TEST_F(ChanceInfoPanelTest, ShowsOneRowPerAmountInMapOrderWithAlternatingColours) {
  EXPECT_EQ(content->gameObject()->childCount(), 0);  // no rows made in advance
  // The amounts are deliberately unsorted: the panel has to keep the map's order, since sorting
  // belongs to BuildChanceInfoArgs. Indexes 0, 1 and 2 modulo two colours give first, second,
  // first.
  panel->OnAfterShow(std::any(ChanceInfoPanel::Args({{1000, 5.0f}, {10, 60.0f}, {250, 12.5f}})));
  EXPECT_EQ(Rows(), (std::vector<Row>{{"<sprite name=\"gem\">1.000", "5%", kFirstRowColor},
                                      {"<sprite name=\"gem\">10", "60%", kSecondRowColor},
                                      {"<sprite name=\"gem\">250", "12.5%", kFirstRowColor}}));
  ASSERT_TRUE(panel->CurrentArgs().has_value());
  EXPECT_EQ(panel->CurrentArgs()->ChancesByAmount.size(), 3u);
  for (ChanceInfoListItem* item : panel->ActiveRows()) EXPECT_EQ(item->gameObject()->parent(), content->gameObject());

  // A second show rebuilds the list with the pooled rows.
  panel->OnAfterShow(std::any(ChanceInfoPanel::Args({{7, 100.0f}})));
  EXPECT_EQ(Rows(), (std::vector<Row>{{"<sprite name=\"gem\">7", "100%", kFirstRowColor}}));
  // Three rows exist from the first show; one is in use again and two wait in the pool, so nothing
  // new was created.
  EXPECT_EQ(content->gameObject()->childCount(), 3);
}

TEST_F(ChanceInfoPanelTest, TheChanceTextFollowsTheCurrentCulture) {
  Culture::SetCurrent("el-GR");
  panel->OnAfterShow(std::any(ChanceInfoPanel::Args({{10, 12.5f}})));
  // Greek writes the decimal separator as a comma, which shows that the culture is read at the
  // time of the show and not when the panel is made.
  EXPECT_EQ(Rows().at(0).chance, "12,5%");
}

TEST_F(ChanceInfoPanelTest, AParameterOfAnotherTypeFailsTheShow) {
  panel->OnAfterShow(std::any(ChanceInfoPanel::Args({{10, 1.0f}})));
  // An empty any, an int, and a string that merely spells the type's name: the check goes by the
  // held type, not by its content.
  for (const std::any& param : {std::any(), std::any(42), std::any(std::string("Args"))}) {
    try {
      panel->OnAfterShow(param);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Argument of type Args expected");
    }
  }
  EXPECT_EQ(panel->CurrentArgs()->ChancesByAmount.size(), 1u);  // the last good show stays
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(ChanceInfoPanelTest, MoreThanFiftyAmountsReuseTheEarliestRows) {
  OrderedMap<int64_t, float> chances;
  for (int64_t amount = 0; amount < 60; ++amount) chances[amount] = 1.0f;
  panel->OnAfterShow(std::any(ChanceInfoPanel::Args(std::move(chances))));
  // Sixty amounts against a limit of 50 rows: the last ten take over existing rows instead of
  // adding children.
  EXPECT_EQ(content->gameObject()->childCount(), 50);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 50u);
  // A reused row also moves to the end of the active order, so the list starts at amount 10 and
  // still ends at 59.
  EXPECT_EQ(rows.front().amount, "<sprite name=\"gem\">10");  // rows 0-9 went on to show 50-59
  EXPECT_EQ(rows.back().amount, "<sprite name=\"gem\">59");
}

TEST(BuildChanceInfoArgsTest, OrdersTheWheelsAmountsFromTheHighestDown) {
  WheelModel wheel = ParseModel<WheelModel>(ReadFixture("fortune_wheel.json"));  // 250: 40, 10000: 5, 1: 55
  std::vector<std::pair<int64_t, float>> entries;
  // The loop reads a data member of the returned temporary, which keeps the whole Args alive until
  // the loop ends. An accessor returning a reference would not extend its life that way.
  for (const auto& [amount, chance] : BuildChanceInfoArgs(wheel).ChancesByAmount) entries.emplace_back(amount, chance);
  EXPECT_EQ(entries, (std::vector<std::pair<int64_t, float>>{{10000, 5.0f}, {250, 40.0f}, {1, 55.0f}}));

  // Two slices of one amount share a row with their chances added.
  FortuneWheelItemModel again;
  again.Reward = ProductItem(ProductType::Gem, 250);
  again.DisplayChance = 10;
  wheel.Items.push_back(again);
  const ChanceInfoPanel::Args args = BuildChanceInfoArgs(wheel);
  EXPECT_EQ(args.ChancesByAmount.size(), 3u);
  // 40 from the fixture's slice plus 10 from the added one; both are exact as floats, so plain
  // equality holds.
  EXPECT_EQ(args.ChancesByAmount.at(250), 50.0f);
  // A wheel without slices gives an empty map, not an error.
  EXPECT_TRUE(BuildChanceInfoArgs(WheelModel()).ChancesByAmount.empty());
}

}  // namespace
}  // namespace tovak::game
