/*
 * Drives the feedback service through its public calls and reads the outcome from the audio
 * sources' request lists, the haptic request list and the captured log. The account, event bus,
 * service registry and preferences are reached through process-wide statics, so SetUp and TearDown
 * reset them around each test. Settings are switched by raising a player-data event rather than by
 * calling the service, which covers the path from event to audible result. Time advances by
 * stepping the world in milliseconds, while clip lengths are in seconds; a test that feeds several
 * sounds without stepping therefore has them all playing at once.
 */
#include "game/shell/widgets/feedback_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/recording_analytic_test_util.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/app_root.h"
#include "game/foundation/runtime/service_manager.h"

namespace tovak::game {
namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioRequest;
using engine::AudioSource;
using engine::HapticPreset;
using engine::HapticRequest;
using engine::Haptics;
using engine::LogLevel;

// Each call makes a separate object, so two clips can share a name and still be different
// pointers.
AudioClipPtr Clip(std::string name, float length = 1) {
  return std::make_shared<AudioClip>(AudioClip{std::move(name), length, {}});
}

class TestRoot final : public IAppRoot {
 public:
  AccountViewModel* Account() const override { return account; }
  GameConfigs* Configs() const override { return nullptr; }
  LeaderboardManager* Leaderboards() const override { return nullptr; }
  // Not owned; SetUp points it at the fixture's account once that has loaded.
  AccountViewModel* account = nullptr;
};

// A loaded account over in-memory prefs, installed as the application root's, and the feedback service
// with music, a tooltip sound and a combined sound-and-haptic entry.
class FeedbackManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is swapped and the cache emptied before the account loads, so that no setting kept
    // by an earlier test is read.
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    Bootstrapper::Initialize();
    RegisterAccountEvents();
    EventBus::ClearAllSubscribersForTests();
    ServiceManager::ClearForTests();
    account.SetAnalytics(&analytics);
    auto loaded = account.InitializeAccountAsync();
    // The load is asynchronous and is run to its end here; without a loaded account both settings
    // would simply read as on.
    world.Run(loaded);
    root.account = &account;
    AppRoot::Install(&root);

    // Made after the bus and the registry were cleared: the component registers itself and listens
    // for setting changes, and clearing later would drop both.
    feedback = world.Create("Feedback")->AddComponent<FeedbackManager>();
    // The volumes 0.6 and 0.7 differ from the default of 1, so a test can tell that the configured
    // one was used. Shuffle has no clip and Fail has a type outside the enum; both are there for
    // the warnings.
    feedback->feedbacks = {
        {Feedback::BackgroundMusic, FeedbackType::Audio, music, HapticPreset::SoftImpact, nullptr, 0.6f},
        {Feedback::Tooltip, FeedbackType::Audio, tooltip, HapticPreset::SoftImpact, nullptr, 0.7f},
        {Feedback::BombExplosion, FeedbackType::AudioAndHapticPreset, Clip("bomb"), HapticPreset::HeavyImpact, nullptr, 1},
        {Feedback::Shuffle, FeedbackType::Audio, nullptr, HapticPreset::SoftImpact, nullptr, 1},
        {Feedback::Fail, static_cast<FeedbackType>(9), Clip("fail"), HapticPreset::Failure, nullptr, 1},
    };
    Haptics::ClearRequests();
  }
  void TearDown() override {
    // The root lets go of the account before it is disposed, so nothing can fetch a disposed
    // account through it.
    AppRoot::Uninstall(&root);
    account.Dispose();
    EventBus::ClearAllSubscribersForTests();
    ServiceManager::ClearForTests();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // Tests check the effect on the very next line, so they count on the event being handled before
  // this returns.
  static void SetPlayerData(const std::string& key, bool value) { Raise(PlayerDataUpdateRequestEvent(key, value)); }

  // The sources of the pool now playing a looped clip of that name.
  int LoopsOf(const std::string& name) const {
    int loops = 0;
    // A one-shot leaves its source without an assigned clip, hence the null check before the name
    // is read.
    for (const auto& source : feedback->AudioSources())
      if (source->isPlaying() && source->loop() && source->clip() && source->clip()->name == name) ++loops;
    return loops;
  }
  int PlayingSources() const {
    int playing = 0;
    for (const auto& source : feedback->AudioSources()) playing += source->isPlaying() ? 1 : 0;
    return playing;
  }
  // Every request the pool's sources received, oldest source first.
  std::vector<AudioRequest> Requests() const {
    // Grouped by source, not by time: back() is the newest request only when the newest source
    // received it.
    std::vector<AudioRequest> all;
    for (const auto& source : feedback->AudioSources())
      all.insert(all.end(), source->requests().begin(), source->requests().end());
    return all;
  }

  engine::testing::World world;
  engine::testing::LogCapture log;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  testing::RecordingAnalytic analytics;
  AccountViewModel account;
  TestRoot root;
  AudioClipPtr music = Clip("music", 30);
  AudioClipPtr tooltip = Clip("tooltip", 0.5f);
  // Owned by its game object; not to be used after a test has destroyed that object.
  FeedbackManager* feedback = nullptr;
};

TEST_F(FeedbackManagerTest, TheServiceIsTheRegisteredProviderUntilItIsDestroyed) {
  // The manager has two bases, so the cast picks the address of its provider part, the one
  // Provider() refers to.
  EXPECT_EQ(&FeedbackManager::Provider(), static_cast<IFeedbackProvider*>(feedback));
  engine::Object::Destroy(feedback->gameObject());
  // The step lets the destruction take place, and with it the unregistering, before the provider
  // is looked up.
  world.Step();
  try {
    FeedbackManager::Provider();
    FAIL() << "no provider should be registered";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Service of type tovak::game::IFeedbackProvider not resolved.");
  }
}

TEST_F(FeedbackManagerTest, AVolumeNotAboveZeroStandsForTheConfiguredOneOnlyForConfiguredFeedbacks) {
  // Pairs of asked and played volume: 0 and -1 both fall back to the tooltip's 0.7, while 0.3 is
  // played as asked.
  const std::vector<std::pair<float, float>> cases = {{0, 0.7f}, {-1, 0.7f}, {0.3f, 0.3f}};
  for (const auto& [asked, played] : cases) {
    // No time passes between rounds, so each tooltip needs a new source and back() is the request
    // just made.
    feedback->Feed(Feedback::Tooltip, 1, asked);
    ASSERT_EQ(Requests().back().kind, AudioRequest::Kind::PlayOneShot);
    EXPECT_FLOAT_EQ(Requests().back().volume, played) << "asked " << asked;
  }
  // A clip passed directly has no configured volume to fall back on, so 0 stays 0.
  feedback->Feed(Clip("bet"), 0.9f, 0);
  EXPECT_EQ(Requests().back().clip, "bet");
  EXPECT_FLOAT_EQ(Requests().back().volume, 0);
  // A single playback leaves the source's assigned clip alone.
  for (const auto& source : feedback->AudioSources()) EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(FeedbackManagerTest, APitchAwayFromOneIsPutBackAfterTheClipsLengthOfGameTime) {
  feedback->Feed(Clip("near", 1), 1.00005f);
  feedback->Feed(Clip("low", 1), 0.9f);
  // The first clip still plays when the second is asked for, so the pool's order matches the order
  // of the calls.
  ASSERT_EQ(feedback->AudioSources().size(), 2u);
  AudioSource* near = feedback->AudioSources()[0].get();
  AudioSource* low = feedback->AudioSources()[1].get();
  world.StepFor(900);
  EXPECT_FLOAT_EQ(low->pitch(), 0.9f);
  // Now 1.1 s have passed. The reset follows the clip's plain length of 1 s, not that length
  // divided by the pitch, which would be about 1.11 s.
  world.StepFor(200);
  EXPECT_FLOAT_EQ(low->pitch(), 1);
  EXPECT_FLOAT_EQ(near->pitch(), 1.00005f);  // close enough to 1 for no reset
}

TEST_F(FeedbackManagerTest, EachHalfOfACombinedFeedbackFollowsItsOwnSetting) {
  SetPlayerData("ss", false);
  feedback->Feed(Feedback::BombExplosion);
  // A silenced sound does not even take a source, so the pool is still empty.
  EXPECT_TRUE(feedback->AudioSources().empty());
  ASSERT_FALSE(Haptics::Requests().empty());
  EXPECT_EQ(Haptics::Requests().back().kind, HapticRequest::Kind::Preset);
  EXPECT_EQ(Haptics::Requests().back().preset, HapticPreset::HeavyImpact);

  SetPlayerData("vs", false);
  Haptics::ClearRequests();
  log.Clear();
  const size_t sources = feedback->AudioSources().size();
  // Sound is still off from above, so this chain asks for both kinds with both settings off.
  feedback->Feed(Feedback::BombExplosion).Feed(Clip("bet")).Feed(HapticPreset::Success);
  EXPECT_TRUE(Haptics::Requests().empty());
  EXPECT_EQ(feedback->AudioSources().size(), sources);
  // Being silenced by a setting is normal and must not be logged as a warning.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FeedbackManagerTest, TheSoundSwitchSilencesEverythingAndBringsTheMusicBack) {
  feedback->FeedBackgroundMusic().Feed(Feedback::Tooltip).Feed(HapticPreset::Success);
  ASSERT_EQ(LoopsOf("music"), 1);
  SetPlayerData("ss", false);
  EXPECT_EQ(PlayingSources(), 0);
  // Switching sound off also sends a haptic stop, although vibration itself stays on.
  EXPECT_EQ(Haptics::Requests().back().kind, HapticRequest::Kind::Stop);

  Haptics::ClearRequests();
  SetPlayerData("vs", true);  // ignored: no music, no stop
  EXPECT_EQ(PlayingSources(), 0);
  EXPECT_TRUE(Haptics::Requests().empty());

  SetPlayerData("ss", true);
  EXPECT_EQ(LoopsOf("music"), 1);
  for (const auto& source : feedback->AudioSources()) {
    // The pool also holds the source the tooltip used, which stays silent, so only the playing one
    // must have the music's configured volume.
    if (source->isPlaying()) {
      EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    }
  }
}

// The music is asked for each time a main screen shows and whenever sound is switched on; one copy plays.
TEST_F(FeedbackManagerTest, TheBackgroundMusicDoesNotStartASecondCopyWhileItPlays) {
  feedback->FeedBackgroundMusic();
  feedback->FeedBackgroundMusic();
  feedback->Feed(Feedback::BackgroundMusic, 1, -1, true);
  // Sound was already on; the repeated event asks for the music again.
  SetPlayerData("ss", true);
  EXPECT_EQ(LoopsOf("music"), 1);
  // A pool of one shows that no extra source was even briefly used.
  EXPECT_EQ(feedback->AudioSources().size(), 1u);

  feedback->Stop(Feedback::BackgroundMusic);
  EXPECT_EQ(LoopsOf("music"), 0);
  feedback->FeedBackgroundMusic();
  EXPECT_EQ(LoopsOf("music"), 1);
}

TEST_F(FeedbackManagerTest, StoppingAClipStopsTheLoopsOfEveryClipOfItsName) {
  AudioClipPtr engineA = Clip("engine");
  AudioClipPtr engineB = Clip("engine");
  feedback->Feed(engineA, 1, 1, true).Feed(engineB, 1, 1, true).FeedBackgroundMusic();
  // Clips of one name count as one loop, so the second asks for none.
  EXPECT_EQ(LoopsOf("engine"), 1);
  // The playing loop was started with engineA; stopping through engineB works because clips are
  // matched by name, not by pointer.
  feedback->Stop(engineB);
  EXPECT_EQ(LoopsOf("engine"), 0);
  EXPECT_EQ(LoopsOf("music"), 1);
}

TEST_F(FeedbackManagerTest, StoppingAndFeedingReportWhatIsMissing) {
  feedback->Stop(Feedback::Shuffle);  // configured, without a clip
  EXPECT_TRUE(log.Lines().empty());
  // Feeding an id without an entry is silent, whereas stopping one is logged.
  feedback->Feed(Feedback::PegCollision);  // not configured
  EXPECT_TRUE(log.Lines().empty());

  // Four calls give four warnings in call order: the unknown id, the entry without a clip, the
  // empty clip, and type 9.
  feedback->Stop(Feedback::PegCollision).Feed(Feedback::Shuffle).Feed(AudioClipPtr()).Feed(Feedback::Fail);
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            (std::vector<std::string>{"No feedback found to stop for PegCollision", "Attempted to play a null audio clip",
                                      "Attempted to play a null audio clip", "Unknown feedback type: 9"}));
}

TEST_F(FeedbackManagerTest, ThePoolGrowsToTheMostSoundsAtOnceAndIsReused) {
  for (int i = 0; i < 10; ++i) feedback->Feed(Feedback::Tooltip);
  EXPECT_EQ(feedback->AudioSources().size(), 10u);
  // The tooltip lasts 0.5 s, so after 0.6 s all ten sources are free and the next three sounds fit
  // into them.
  world.StepFor(600);  // every tooltip has ended
  for (int i = 0; i < 3; ++i) feedback->Feed(Feedback::Tooltip);
  EXPECT_EQ(feedback->AudioSources().size(), 10u);
  feedback->StopAll();
  EXPECT_EQ(PlayingSources(), 0);
}

}  // namespace
}  // namespace tovak::game
