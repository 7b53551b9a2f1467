// The race screen as a person sees it: drawn off-screen, with the game's pictures.
#include <gtest/gtest.h>

#include "engine/render/render_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/games/horserace/horse_race_test_util.h"
#include "game/games/shared/screen_picture_test_util.h"

namespace tovak::game {
namespace {

using engine::render::testing::Picture;
using engine::render::testing::Rgba;

Rgba ToRgba(engine::Color c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}

// Mid-race: every horse runs on the turf in its colour (the coat's light face is its tint), the bet
// buttons show their horses' heads, and the panel its play button.
TEST(RaceScreenPictureTest, TheTrackShowsEveryHorseInItsColourBesideTheBetButtons) {
  engine::testing::LogCapture quiet;
  horserace_test::RaceApp app(TovakApp::Istvel);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  CarRaceMainMenu& menu = *app.menu;
  app.run.StepFor(3000);  // the screen's entrance
  app.TapBet(1);
  ASSERT_TRUE(menu.Play(false));
  app.run.StepFor(4000);
  ASSERT_EQ(menu.CurrentState(), HorseMenuStates::Run);

  const Picture shot = engine::render::testing::DrawOffscreen(1080, 1920);
  ASSERT_EQ(shot.width, 1080);
  const engine::RectTransform* track = menu.horseRaceManager->raceTrackObj.get();
  const size_t horses = menu.Race()->HorseOdds().size();
  for (size_t i = 0; i < horses; ++i) {
    SCOPED_TRACE("horse " + std::to_string(i));
    const Rgba tint = ToRgba(menu.horseData[i].tint);
    EXPECT_GT(games_test::CountInside(shot, track, tint, 8), 30) << "the runner on the track";
    // The head's coat shades from the tint to a darker grey across it.
    const engine::RectTransform* head = menu.betButtons[i]->headImg->rectTransform();
    EXPECT_GT(games_test::CountInside(shot, head, tint, 30), 30) << "the head on its bet button";
  }
  const engine::RectTransform* play = menu.ControlGroup()->playButton->GetComponent<engine::RectTransform>();
  EXPECT_GT(games_test::CountInside(shot, play, {255, 255, 255}, 10), 200) << "the play button's caption";
}

}  // namespace
}  // namespace tovak::game
