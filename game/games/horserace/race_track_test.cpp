// The race track on the manual clock: horses follow their run paths to where the race ends, the leader
// follows the largest path value, the photo finish and the run-off report their states once each.
#include "game/games/horserace/race_track.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

// Builds a track with a start marker at (-400, -300), an end marker at (400, 300) and an exit
// marker at x 700. Reported states and leader indices are recorded in order, so a test can check
// both the sequence and that nothing was reported twice.
class RaceTrackTest : public ::testing::Test {
 protected:
  RaceTrackTest() : world(100) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    root->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
    engine::RectTransform* trackRect = CenteredElement(root, "Track", {1000, 600});
    track = trackRect->gameObject()->AddComponent<HorseRaceManager>();
    track->raceTrackObj = trackRect;
    engine::GameObject* object = trackRect->gameObject();
    track->startPointTransform = CenteredElement(object, "Start", {1, 1}, {-400, -300});
    track->endPointTransform = CenteredElement(object, "End", {1, 1}, {400, 300});
    track->outTrackTransform = CenteredElement(object, "Out", {1, 1}, {700, 0});
    track->miniHorseStartTransform = CenteredElement(object, "MiniStart", {1, 1}, {-450, 280});
    track->miniHorseEndTransform = CenteredElement(object, "MiniEnd", {1, 1}, {450, 280});
    track->miniHorseImg = Picture(object, "Mini", {40, 40}, {-450, 280}, engine::Color::white());
    track->finishLineImg = Picture(object, "Finish", {20, 500}, {400, 0}, engine::Color::white());
    track->updateMiniTrackStateSecond = 0.05f;
    // The step lengths in the tests count on this one second: 1100 ms after the photo finish is
    // past it, while 100 ms after the race's end is still inside it.
    track->photoFinishSecond = 1.0f;
    track->templateHorse = engine::Prefab<Rider>::Make("Horse", [](engine::GameObject* parent) {
      engine::GameObject* view = CenteredElement(parent, "Horse", {100, 60})->gameObject();
      auto* rider = view->AddComponent<Rider>();
      rider->icon = Picture(view, "Icon", {100, 60}, {}, engine::Color::white());
      return rider;
    });
    states = track->OnRaceStateChangedEvent.Subscribe([this](RaceState s) { reported.push_back(s); });
    leaders = track->OnWinnerChangedEvent.Subscribe([this](int32_t i) { leader.push_back(i); });
    world.Step();
  }

  static std::vector<HorseData> Looks(size_t count) {
    std::vector<HorseData> looks;
    const HorseColor colours[] = {HorseColor::Red, HorseColor::Blue, HorseColor::Green, HorseColor::Black};
    // Colours repeat after four, so six looks give red, blue, green, black, red, blue. The first
    // is red for any count, which the fallback test relies on.
    for (size_t i = 0; i < count; ++i) looks.push_back(HorseData{colours[i % 4], "chip", "horse-head", "horse"});
    return looks;
  }

  engine::testing::World world;
  HorseRaceManager* track = nullptr;
  std::vector<RaceState> reported;
  std::vector<int32_t> leader;
  // Declared last, so they are destroyed before the vectors their callbacks write to.
  engine::Subscription states, leaders;
};

TEST_F(RaceTrackTest, TheWinnerEndsAtTheFinishAndTheOthersShortOfIt) {
  // Horse 1 leads early, horse 0 is the drawn winner.
  const std::vector<std::vector<float>> paths = {{0.1f, 0.3f, 0.6f, 1.0f}, {0.4f, 0.6f, 0.7f, 0.8f}, {0.2f, 0.4f, 0.6f, 0.9f}};
  // Horse 1 holds the largest value at the first three path points (0.4, 0.6, 0.7); only the last
  // point puts horse 0 ahead, with 1.0 against 0.8 and 0.9.
  track->LoadRace(paths, 0, 2.0f, 2.0f, Looks(3));
  EXPECT_EQ(track->State(), RaceState::COMPLETE);
  EXPECT_TRUE(reported.empty()) << "loading is silent";
  for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(track->HorseAxisPosition(i), track->StartAxis(i));
  track->StartRace();
  ASSERT_EQ(reported, std::vector<RaceState>{RaceState::RUN});
  EXPECT_EQ(track->HorseAnimators()[1]->Trigger(), "BLUE");
  world.StepFor(500);
  ASSERT_FALSE(leader.empty());
  EXPECT_EQ(leader.back(), 1) << "the largest path value leads";
  {
    // The capture lives in its own block so that it covers only the refused second start. The
    // count of two states below also shows that this start reported no second RUN.
    engine::testing::LogCapture log;
    track->StartRace();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Race already started."));
  }
  // With the 500 ms above this makes 2100 ms: past the two-second race, but still within the
  // one-second photo.
  world.StepFor(1600);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1], RaceState::PHOTO_FINISH);
  EXPECT_EQ(leader.back(), 0) << "the drawn winner at the photo finish";
  EXPECT_EQ(track->CurrentWinnerHorse(), 0);
  // The last value of each path. A horse stops at that share of its own way from start to end, so
  // on a way from -400 to 400 a share of 0.8 would be 240.
  const float shares[] = {1.0f, 0.8f, 0.9f};
  for (int32_t i = 0; i < 3; ++i) {
    const float start = track->StartAxis(i), end = track->EndAxis(i);
    EXPECT_NEAR(track->HorseAxisPosition(i), start + (end - start) * shares[i], 0.01f) << i;
  }
  EXPECT_FALSE(track->HorseAnimators()[0]->IsRunning()) << "still for the photo";
  world.StepFor(1100);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[2], RaceState::AFTER_PHOTO_FINISH);
  world.StepFor(600);
  ASSERT_EQ(reported.size(), 4u);
  EXPECT_EQ(reported[3], RaceState::COMPLETE);
  // 700 is the x of the exit marker, well beyond the finish.
  EXPECT_NEAR(track->HorseAxisPosition(2), 700, 0.01f) << "run off the track";
}

TEST_F(RaceTrackTest, ARaceAlreadyOverWhenStartedEndsAtOnce) {
  // The negative fourth argument makes the race one whose end has already passed when it starts,
  // so a single step has to bring both RUN and PHOTO_FINISH.
  track->LoadRace({{0.5f, 1.0f}, {0.4f, 0.7f}}, 0, 3.0f, -1.0f, Looks(2));
  track->StartRace();
  world.Step();
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1], RaceState::PHOTO_FINISH);
  EXPECT_NEAR(track->HorseAxisPosition(0), track->EndAxis(0), 0.01f);
}

// Away past the race's end: back in focus, the horses stand where the race ends and the finish follows
// in the first frame, when first planned.
TEST_F(RaceTrackTest, FocusRegainedAfterTheEndFinishesAtOnce) {
  track->LoadRace({{0.5f, 1.0f}, {0.3f, 0.8f}}, 0, 2.0f, 2.0f, Looks(2));
  track->StartRace();
  world.StepFor(500);
  world.GetEngine().SetFocus(false);
  // The clock moves without any frame being run: 5500 ms have passed in a two-second race when
  // focus returns.
  world.Clock().AdvanceMs(5000);
  world.GetEngine().SetFocus(true);
  // No time passes in this frame, so the finish must come from the time spent away and not from
  // further running.
  world.TickWithoutAdvance();
  // At least two, because the test leaves open whether later states are reported in the same
  // frame.
  ASSERT_GE(reported.size(), 2u);
  EXPECT_EQ(reported[1], RaceState::PHOTO_FINISH);
  EXPECT_NEAR(track->HorseAxisPosition(0), track->EndAxis(0), 0.01f);
  const float start = track->StartAxis(1), end = track->EndAxis(1);
  EXPECT_NEAR(track->HorseAxisPosition(1), start + (end - start) * 0.8f, 0.01f);
}

TEST_F(RaceTrackTest, ViewsArePooledAcrossRacesAndMissingLooksFallBackToTheFirst) {
  const std::vector<float> path = {0.5f, 0.9f};
  track->LoadRace(std::vector<std::vector<float>>(6, path), 0, 1.0f, 1.0f, Looks(6));
  EXPECT_EQ(track->CreatedViews(), 6u);
  // Four horses with two looks. Horse 1 has a look of its own, blue, yet red is expected for it
  // too: when looks are short, the first one serves the whole field.
  track->LoadRace(std::vector<std::vector<float>>(4, path), 0, 1.0f, 1.0f, Looks(2));
  EXPECT_EQ(track->CreatedViews(), 6u);
  EXPECT_EQ(track->HorseAnimators().size(), 4u);
  track->StartRace();
  for (Rider* rider : track->HorseAnimators()) EXPECT_EQ(rider->Trigger(), "RED") << "fewer looks than horses: the first";
  // Long enough for the one-second race, the one-second photo and the run-off, so the next load
  // meets a finished race.
  world.StepFor(3000);
  // Seven horses against six existing views: the pool covers six and exactly one more is made.
  track->LoadRace(std::vector<std::vector<float>>(7, path), 0, 1.0f, 1.0f, Looks(7));
  EXPECT_EQ(track->CreatedViews(), 7u) << "the idle views came back before a new one was made";
  EXPECT_EQ(track->HorseAnimators().size(), 7u);
}

}  // namespace
}  // namespace tovak::game
