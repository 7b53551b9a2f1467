/*
 * Checks the resource counters by changing an amount, raising the inventory event and stepping a
 * simulated world, which moves the roll forward. CountedDisplay supplies an amount the tests can
 * set, and the text and PreviousValue show how far a roll has come. The number format is compared
 * with NumberUtils, and the gem counter is tested apart with a recording menu service.
 */
#include "game/shell/menus/resource_display.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/menu_service_test_util.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/text/number_utils.h"

namespace tovak::game {
namespace {

class CountedDisplay final : public BaseResourceDisplay {
 public:
  int64_t ResourceValue() const override { return amount; }
  int64_t amount = 0;
};

struct ResourceDisplayTest : ::testing::Test {
  void SetUp() override {
    Bootstrapper::Initialize();
    RegisterAccountEvents();
    // Drops subscribers an earlier test may have left, before the display adds its own.
    EventBus::ClearAllSubscribersForTests();
    engine::GameObject* go = world.Create("Counter");
    text = world.Create("Text", go)->AddComponent<engine::Text>();
    engine::ConstructionScope scope;
    display = go->AddComponent<CountedDisplay>();
    display->displayText = text;
  }
  void TearDown() override { EventBus::ClearAllSubscribersForTests(); }

  void Change(int64_t amount) {
    // The amount must be set before the event, because the handler reads it at once as the end of
    // the new roll.
    display->amount = amount;
    Raise(InventoryUpdateEvent());
  }

  engine::testing::World world;
  engine::Text* text = nullptr;
  CountedDisplay* display = nullptr;
};

TEST_F(ResourceDisplayTest, ShowsTheAmountWhenEnabledAndRollsToEachChange) {
  world.StepFor(50);
  EXPECT_EQ(text->text, "0");
  Change(800);
  // Half of the one-second roll, so the value must lie strictly between both ends; the next 600 ms
  // carry it past the end.
  world.StepFor(500);
  EXPECT_GT(display->PreviousValue(), 0);
  EXPECT_LT(display->PreviousValue(), 800);
  world.StepFor(600);
  EXPECT_EQ(text->text, "800");
}

TEST(ResourceDisplayTextTest, ShortAmountsAreWrittenInPlaceAsTheAbbreviationWritesThem) {
  // Covers zero, both signs, the step from three to four digits and the last values under the
  // limit. 12345 is built backwards as 5, 4, 3, dot, 2, 1 and then reversed to 12.345. The longest
  // result, -99.999, takes seven of the eight characters.
  for (int64_t value : {int64_t{0}, int64_t{7}, int64_t{10}, int64_t{999}, int64_t{1000}, int64_t{1001}, int64_t{12345},
                        int64_t{99999}, int64_t{-1}, int64_t{-999}, int64_t{-1000}, int64_t{-54321}, int64_t{-99999}}) {
    std::array<char, BaseResourceDisplay::kShortAmountLength> buffer{};
    const std::optional<std::string_view> text = BaseResourceDisplay::ShortAmountText(value, buffer);
    ASSERT_TRUE(text) << value;
    EXPECT_EQ(*text, NumberUtils::ToAbbreviatedValue(value)) << value;
  }
  // The limit itself is excluded on both sides, so 100000 already yields no text.
  for (int64_t value : {int64_t{100000}, int64_t{-100000}, int64_t{5'000'000'000}}) {
    std::array<char, BaseResourceDisplay::kShortAmountLength> buffer{};
    EXPECT_FALSE(BaseResourceDisplay::ShortAmountText(value, buffer)) << value;
  }
}

TEST_F(ResourceDisplayTest, ALargeAmountIsShownAbbreviated) {
  display->amount = 250'000;
  // An immediate update writes the text without a roll, so no world step is needed.
  display->UpdateText(true);
  EXPECT_EQ(text->text, NumberUtils::ToAbbreviatedValue(250'000));
  display->amount = -4'321;
  display->UpdateText(true);
  EXPECT_EQ(text->text, "-4.321");
}

TEST_F(ResourceDisplayTest, ASecondChangeRollsOnFromWhereTheFirstHadReached) {
  world.Step();
  Change(800);
  world.StepFor(500);
  // Out-quad covers three quarters of the way in half the time, so this is near 600. One step
  // towards 400 may lower it slightly; a roll restarted from 0 or from 800 would fall outside the
  // two bounds.
  const int64_t reached = display->PreviousValue();
  Change(400);
  world.Step();
  EXPECT_LE(display->PreviousValue(), reached);
  EXPECT_GT(display->PreviousValue(), reached - 20);
  world.StepFor(1000);
  EXPECT_EQ(text->text, "400");
}

TEST_F(ResourceDisplayTest, ADisabledCounterStopsRollingAndIgnoresChanges) {
  world.Step();
  Change(500);
  world.Step();
  display->SetEnabled(false);
  const std::string shown = text->text;
  Change(900);
  // Longer than a whole roll, so one that survived the disabling would have changed the text by
  // now.
  world.StepFor(1200);
  EXPECT_EQ(text->text, shown);
  display->SetEnabled(true);  // enabling shows the present amount at once
  // Enabling takes the present amount as the start too, so the roll runs from 900 to 900 and its
  // first step shows the final text.
  world.Step();
  EXPECT_EQ(text->text, "900");
}

TEST(GemDisplayTest, ShowsNoGemsWithoutAnAccountAndItsButtonOpensTheStoreOverTheMenu) {
  engine::testing::World world;
  testing::RecordingMenuService menus;
  ServiceManager::ClearForTests();
  ServiceManager::Register<IMenuService>(&menus);
  GemDisplay* gems = world.Create("Gems")->AddComponent<GemDisplay>();
  EXPECT_EQ(gems->ResourceValue(), 0);
  gems->OnBuyChipButtonClicked();
  // Cleared before the assertions: a failed ASSERT leaves the test early, and the registry would
  // keep a pointer to the local menu service.
  ServiceManager::ClearForTests();
  ASSERT_EQ(menus.navigations.size(), 1u);
  EXPECT_EQ(menus.navigations[0].type, MenuType::Store);
  EXPECT_FALSE(menus.navigations[0].closeCurrentMenu);
}

}  // namespace
}  // namespace tovak::game
