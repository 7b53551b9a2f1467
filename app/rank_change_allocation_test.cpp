// A landing that changes the player's leaderboard score sends it to every board and points the rank
// tooltip at the leaderboard button; once warm, that whole landing (the submission with its metadata map,
// its rank, the localized text, the tooltip's show, wait and hide) allocates nothing on the main thread.

#include <gtest/gtest.h>

#include <string>

#include "app/allocation_counter.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/text/localization_utils.h"
#include "game/identity/identity_test_util.h"
#include "game/identity/leaderboard_button.h"
#include "game/identity/leaderboard_manager.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

class RankChangeAllocationTest : public game::identity_test::IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    SignInOnline();
    nlohmann::json defaults = nlohmann::json::object();
    defaults["leaderboard_model"] =
        R"({"leaderboards":[{"board_id":"weekly","top_n":3,"range_n":2,"update_interval_ms":1000}]})";
    server->SetFailing(true);
    game::RemoteConfigSettings::Instance() = Settings(defaults.dump());
    auto synced = game::RemoteConfigManager::InitializeAsync();
    Finish(synced);
    auto init = leaderboards.InitializeAsync();
    world.Run(init);

    engine::GameObject* screen = world.Create("Screen");
    screen->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
    {
      engine::GameObject* object = engine::GameObject::Create("Tooltips", screen);
      object->AddComponent<engine::RectTransform>();
      engine::ConstructionScope scope;
      tooltips = object->AddComponent<game::TooltipManager>();
    }
    engine::GameObject* buttonObject = engine::GameObject::Create("LeaderboardButton", screen);
    auto* anchor = buttonObject->AddComponent<engine::RectTransform>();
    anchor->SetSizeDelta({100, 100});
    engine::ConstructionScope scope;
    button = buttonObject->AddComponent<game::LeaderboardButton>();
    button->tooltipParent = anchor;
  }

  // What a landing that raised the leaderboard score does: the score goes out, the button shows its
  // tooltip, and the frames run until the tooltip is gone again.
  void Land(double score) {
    auto sent = leaderboards.SetPlayerScoreAsync(score);
    world.Run(sent);
    game::Raise(game::LeaderboardScoreChangedEvent());
    shown = tooltips->IsShowing(rankText);
    world.StepFor(5000);
  }

  game::LeaderboardManager leaderboards;
  game::TooltipManager* tooltips = nullptr;
  game::LeaderboardButton* button = nullptr;
  const std::string rankText = game::LocalizationUtils::GetLocalizedString("LEADERBOARD.TOOLTIP.RANK_CHANGE");
  bool shown = false;
};

TEST_F(RankChangeAllocationTest, ALandingWithARankChangeAndItsTooltipAllocatesNothingOnceWarm) {
  ASSERT_EQ(leaderboards.Boards().size(), 1u);
  ASSERT_GT(rankText.size(), 15u) << "a text past the short-string buffer, as the real one is";
  // Each of the manager's pooled tooltips is handed out in turn: every one is shown a few times first.
  for (int i = 1; i <= 10 * game::TooltipManager::kInitialPoolSize; ++i) Land(i * 1000.0);
  const size_t sentBefore = services->Leaderboards().Submissions().size();

  // NOTE: each score carries a fresh metadata map; the services' stand-in keeps only its text, so the
  // map's node is freed and the next score's map takes it again.
  EXPECT_EQ(AllocationsDuring([&] {
              Land(1e9);  // to the top
              Land(5);    // to the bottom
            }),
            0);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(tooltips->IsShowing(rankText)) << "the tooltip's time ran out";
  ASSERT_EQ(services->Leaderboards().Submissions().size(), sentBefore + 2);
  EXPECT_EQ(services->Leaderboards().Submissions().back().score, 5);
  EXPECT_NE(services->Leaderboards().Submissions().back().metadata.find(R"("flag":)"), std::string::npos);
}

}  // namespace
}  // namespace tovak::app
