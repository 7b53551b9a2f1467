/*
 * Checks how the rewarded-play button picks a balance band, walks through its fees, cools down and
 * recovers. Each test starts an app with a schedule as remote config, sets the balance and any
 * stored usage, and only then builds the button, whose first look depends on all three. Completed
 * videos are simulated by invoking the video button's event; the results are read from the
 * button's look, the recorded earned events and the usage kept in the account. Time for the
 * cool-down comes from the test's UTC clock, which is moved by hand.
 */
#include "game/shell/widgets/rewarded_play_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/shell/startup/started_app_test_util.h"

namespace tovak::game {
namespace {

using nlohmann::json;
using State = RewardedPlayButton::States;

constexpr int64_t kHourMs = 3'600'000;
// Two bands: from 0 gems the fees 10 then 20, from 1000 gems the fee 50; an hour's cool-down each.
const char* kBands =
    R"({"segments":[{"min_balance":0,"entrance_fees":[10,20],"interval_ms":3600000},)"
    R"({"min_balance":1000,"entrance_fees":[50],"interval_ms":3600000}]})";

// A rewarded-play button as its layout builds it: the two state groups, the texts, and the video button.
struct PlayButton {
  // The root stays inactive while the parts are made and wired, and is activated last, so the
  // button first comes up with its state groups, video and texts assigned. The fee text hangs on
  // the root rather than in a state group, so it stays readable in both states.
  PlayButton() {
    root = engine::GameObject::Create("RewardedPlay");
    root->SetActive(false);
    ready = engine::GameObject::Create("Ready", root);
    cooldown = engine::GameObject::Create("Cooldown", root);
    engine::GameObject* videoObject = engine::GameObject::Create("Video", ready);
    videoObject->AddComponent<engine::Button>();
    video = videoObject->AddComponent<BaseRewardedVideoBtn>();
    button = root->AddComponent<RewardedPlayButton>();
    button->buttonStates = StateBy<State, engine::GameObject>({{State::Ready, {ready}}, {State::Cooldown, {cooldown}}});
    button->rewardedVideoComp = video;
    button->feeText = engine::GameObject::Create("Fee", root)->AddComponent<engine::Text>();
    button->cooldownText = engine::GameObject::Create("Left", cooldown)->AddComponent<engine::Text>();
    root->SetActive(true);
  }

  // Reports a successful video for the given place without showing one. The button pays only for
  // its own place, so the overload without an argument uses the video button's place name.
  void CompleteVideo(const std::string& place) {
    video->VideoCompleted.Invoke(RewardedVideoShowCompleteArgs(StatusCode::Success, place));
  }
  void CompleteVideo() { CompleteVideo(video->PlaceName()); }
  // "ready", "cooldown" or "off" (no group shown), and the fee text.
  std::string Look() const {
    // Ready wins if both groups were active. When unavailable the fee text is empty, so the result
    // is "off " with its trailing space.
    const std::string state = ready->activeSelf() ? "ready" : cooldown->activeSelf() ? "cooldown" : "off";
    return state + " " + button->feeText->text;
  }

  engine::GameObject* root = nullptr;
  engine::GameObject* ready = nullptr;
  engine::GameObject* cooldown = nullptr;
  BaseRewardedVideoBtn* video = nullptr;
  RewardedPlayButton* button = nullptr;
};

// The look of a ready button offering this fee: Fee(10) is the word ready, the gem sprite tag and
// 10.
std::string Fee(int64_t gems) { return "ready <sprite name=\"gem\"> " + std::to_string(gems); }

// Writes a usage through the same update request that game code raises, so the account holds it as
// stored data. The band is an index into the schedule's segments, from 0, and remaining counts the
// fees not yet used.
void StoreUsage(int32_t band, int32_t remaining, int64_t lastUsage) {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::RewardedPlayRemainingUsage),
                                     json{{"latest_segment_index", band},
                                          {"remaining_usage_count", remaining},
                                          {"last_usage_timestamp", lastUsage}}));
}

// The amounts paid so far, in the order the events were raised.
std::vector<int64_t> Bets(const testing::Recorded<RewardedPlayEarnedEvent>& earned) {
  std::vector<int64_t> bets;
  for (const RewardedPlayEarnedEvent& e : earned.messages) bets.push_back(e.BetAmount);
  return bets;
}

TEST(RewardedPlayButtonTest, ABandOffersItsFeesInTurnThenCoolsDownAndANewBandStartsItsFullCount) {
  testing::StartedApp app({{"rewarded_play_model", kBands}});
  ASSERT_TRUE(app.started);
  // 500 lies in the first band, from 0 up to below 1000, which has two fees.
  app.SetBalance(500);
  testing::Recorded<RewardedPlayEarnedEvent> earned;
  PlayButton play;
  EXPECT_EQ(play.Look(), Fee(10));

  // The fee follows from the uses left: with two left the first fee, 10, is offered, and with one
  // left the second, 20. The second video leaves none and starts the hour's cool-down.
  play.CompleteVideo();
  EXPECT_EQ(play.Look(), Fee(20));
  play.CompleteVideo();
  EXPECT_EQ(Bets(earned), (std::vector<int64_t>{10, 20}));
  EXPECT_EQ(play.Look(), "cooldown <sprite name=\"gem\"> 10") << "the first fee again while cooling down";
  EXPECT_EQ(play.button->cooldownText->text, "01:00:00");
  EXPECT_EQ(app.Account().RewardedPlayUsage().RemainingUsageCount, 0);

  // 1500 reaches the second band, whose fee is 50, but the band is not chosen again until the
  // countdown has ended.
  app.SetBalance(1500);
  EXPECT_EQ(play.Look(), "cooldown <sprite name=\"gem\"> 10") << "a running countdown keeps its band";
  play.CompleteVideo();
  EXPECT_EQ(Bets(earned), (std::vector<int64_t>{10, 20, 10})) << "the video pays what the button shows";

  // The cool-down ends while the button is hidden: the next look update ends it at once.
  play.root->SetActive(false);
  // The clock moves by the whole interval while the button is inactive, so no countdown tick can
  // see it. Activating the button has to compare the time itself and choose the band anew.
  app.run.utc.AdvanceMilliseconds(kHourMs);
  play.root->SetActive(true);
  EXPECT_EQ(play.Look(), Fee(50));
  // Band 1 with one use left, the length of its fee list, and a last use of 0, which means no
  // cool-down is running.
  EXPECT_EQ(app.Account().RewardedPlayUsage(), RewardedPlayUsage(1, 1, 0));
}

TEST(RewardedPlayButtonTest, ACountdownEndsOnItsOwnAndOffersTheFullCountAgain) {
  testing::StartedApp app({{"rewarded_play_model", R"({"segments":[{"min_balance":0,"entrance_fees":[10],"interval_ms":2000}]})"}});
  ASSERT_TRUE(app.started);
  PlayButton play;
  // The band has a single fee, so one video uses it up and the two-second cool-down starts at
  // once.
  play.CompleteVideo();
  EXPECT_EQ(play.Look(), "cooldown <sprite name=\"gem\"> 10");
  EXPECT_EQ(play.button->cooldownText->text, "00:00:02");
  // The UTC clock decides when the cool-down is over, and the frames run afterwards let the
  // visible button notice it without being hidden and shown again.
  app.run.utc.AdvanceMilliseconds(2000);
  app.run.StepFor(2500);
  EXPECT_EQ(play.Look(), Fee(10));
  EXPECT_FALSE(play.button->IsCoolingDown());
}

TEST(RewardedPlayButtonTest, AnotherPlacesVideoPaysNothing) {
  testing::StartedApp app({{"rewarded_play_model", kBands}});
  ASSERT_TRUE(app.started);
  testing::Recorded<RewardedPlayEarnedEvent> earned;
  PlayButton play;
  // The event comes from this button's own video component, so only the place name can keep it
  // from paying.
  play.CompleteVideo("store_rewarded_video");
  EXPECT_TRUE(earned.messages.empty());
}

TEST(RewardedPlayButtonTest, AButtonLeftUnavailableByItsBalanceShowsTheBandItsBalanceReaches) {
  testing::StartedApp app({{"rewarded_play_model", R"({"segments":[{"min_balance":1000,"entrance_fees":[5]}]})"}});
  ASSERT_TRUE(app.started);
  // Below the only band's minimum of 1000, so no band applies and the button is off, although a
  // usage for band 0 is stored.
  app.SetBalance(500);
  StoreUsage(0, 1, 0);  // the band's usage, kept from when the balance was higher
  PlayButton play;
  EXPECT_EQ(play.Look(), "off ");
  // The button is already shown, so this also checks that a balance change alone makes it choose
  // again. The stored band matches the one reached, so its one remaining use is kept rather than
  // reset.
  app.SetBalance(1500);
  EXPECT_EQ(play.Look(), Fee(5));
  EXPECT_EQ(app.Account().RewardedPlayUsage(), RewardedPlayUsage(0, 1, 0)) << "the kept usage still applies";
}

// The stored usage at start and the schedule: what the button shows and the usage it keeps.
TEST(RewardedPlayButtonTest, TheStoredUsageAndTheScheduleDecideTheFirstLook) {
  struct Case {
    const char* name;
    const char* model;
    int64_t balance;
    RewardedPlayUsage stored;
    std::string look;
    RewardedPlayUsage kept;
  };
  // Usages read as band index, uses left and last use time; a band of -1 means none was used yet.
  // At 1500 the stored band 0 does not match band 1, so band 1 starts with its one use. Five uses
  // against two fees start over at two, which offers 10. Where no band can be offered, the stored
  // usage is left untouched.
  const std::vector<Case> cases = {
      {"another band's usage is replaced", kBands, 1500, {0, 1, 0}, Fee(50), {1, 1, 0}},
      {"equal minimums: the band listed first",
       R"({"segments":[{"min_balance":0,"entrance_fees":[7]},{"min_balance":0,"entrance_fees":[8]}]})", 500,
       {-1, 0, 0}, Fee(7), {0, 1, 0}},
      // The fee list was shortened remotely under the same band: more uses stored than fees.
      {"a usage beyond the band's fees starts over", kBands, 500, {0, 5, 0}, Fee(10), {0, 2, 0}},
      {"a band without fees is unavailable", R"({"segments":[{"min_balance":0,"entrance_fees":[]}]})", 500,
       {-1, 0, 0}, "off ", {-1, 0, 0}},
      {"a balance no band covers is unavailable", R"({"segments":[{"min_balance":1000,"entrance_fees":[5]}]})", 500,
       {-1, 0, 0}, "off ", {-1, 0, 0}},
      {"no schedule is unavailable", "", 500, {-1, 0, 0}, "off ", {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::StartedApp app({{"rewarded_play_model", c.model}});
    ASSERT_TRUE(app.started);
    app.SetBalance(c.balance);
    // Stored after the balance and before the button is built, so the button's first look decides
    // between the two.
    StoreUsage(c.stored.LatestSegmentIndex, c.stored.RemainingUsageCount, c.stored.LastUsageTimestamp);
    testing::Recorded<RewardedPlayEarnedEvent> earned;
    PlayButton play;
    EXPECT_EQ(play.Look(), c.look);
    EXPECT_EQ(app.Account().RewardedPlayUsage(), c.kept);
    // The video completes in every row, but only the unavailable ones are checked for paying
    // nothing; the amounts paid are covered by the first test.
    play.CompleteVideo();
    if (!play.button->IsAvailable()) {
      EXPECT_TRUE(earned.messages.empty()) << "an unavailable button pays nothing";
    }
  }
}

}  // namespace
}  // namespace tovak::game
