/*
 * Shows the rating menu and checks its side effects: the player data request, the analytics event
 * and the visibility of its stars. The fixture collects update requests from the event bus,
 * subscribing before any show so that none is missed.
 */
#include "game/shell/menus/rating_menu.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "game/foundation/events/events.h"
#include "game/shell/menus/rating_test_util.h"

namespace tovak::game {
namespace {

class RatingMenuTest : public testing::RatingTest {
 protected:
  void SetUp() override {
    RatingTest::SetUp();
    subscriptions.Add(EventBus::Instance().Get<PlayerDataUpdateRequestEvent>().Subscribe(
        [this](const PlayerDataUpdateRequestEvent& e) { requests.push_back(e.Key + "=" + e.Value.dump()); }));
    menu = testing::LoadMenu<RatingMenu>(MenuType::Rating);
  }

  RatingMenu* menu = nullptr;
  std::vector<std::string> requests;
};

TEST_F(RatingMenuTest, ShowingRecordsTheAppVersionAndReportsTheRequest) {
  // Set before the show, which reads the version when it raises the request.
  engine::Application::MutableFacts().appVersion = "2.4.1";
  ASSERT_TRUE(Run(menu->Show()));
  EXPECT_EQ(requests, std::vector<std::string>{R"(lrav="2.4.1")"});
  EXPECT_EQ(Events("rate_us_showed").size(), 1u);
  EXPECT_EQ(menu->GetMenuType(), MenuType::Rating);
  EXPECT_EQ(menu->ParentMenu(), MenuType::Main);
}

TEST_F(RatingMenuTest, TheStarsShowExceptWhereTheDeviceReviewHasItsOwn) {
  ASSERT_TRUE(menu->starGO);
  ASSERT_TRUE(Run(menu->Show()));
  EXPECT_TRUE(menu->starGO->activeSelf());
  ASSERT_TRUE(Run(menu->Hide()));

  // Changed while the menu is hidden; the next show evaluates the platform again.
  engine::Application::MutableFacts().platform = std::string(RatingMenu::kPlatformWithReviewStars);
  ASSERT_TRUE(Run(menu->Show()));
  EXPECT_FALSE(menu->starGO->activeSelf());
}

}  // namespace
}  // namespace tovak::game
