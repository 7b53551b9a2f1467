/*
 * Checks the shipped feedback set against the real sound files: each named feedback id needs an
 * entry with a short mono sound that can be read, and feeding one id has to play its clip and
 * request its haptic. The scene is built by the same function the app uses, so the test covers the
 * entries the app gets. A second test covers sounds that are missing or broken.
 */
#include "game/shell/widgets/sound_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/haptics/haptics.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/startup/shell_scene.h"

namespace tovak::game {
namespace {

// Every member of Feedback: the values its names cover.
std::vector<Feedback> AllFeedbackIds() {
  // Counts up from 0 until a value's name is just its number, which marks the first value without
  // a name. This relies on the ids being numbered without gaps: after a gap, later ids would go
  // unchecked.
  std::vector<Feedback> ids;
  for (int32_t value = 0;; ++value) {
    const auto id = static_cast<Feedback>(value);
    if (FeedbackName(id) == std::to_string(value)) return ids;
    ids.push_back(id);
  }
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
  // A file that cannot be opened gives no bytes, so it fails later as an unreadable WAV with the
  // path in the message.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundLibraryTest, TheShippedSceneHasAShortPlayableSoundAndAHapticPresetForEveryFeedbackId) {
  engine::testing::World world;
  engine::testing::LogCapture quiet;  // the scene's menus are not registered here
  // The service registry outlives a single test. It is cleared before the build so the scene's own
  // services register, and again at the end so none of them stays behind.
  ServiceManager::ClearForTests();
  ShellScene scene;
  {
    // The scope closes before the scene is used, so the creation hooks have run and the feedback
    // service can be reached through its provider below.
    engine::ConstructionScope scope;
    scene = BuildShellScene(MenuType::Boot);
  }
  const std::vector<CompositeFeedback>& entries = scene.feedbackManager->feedbacks;
  std::set<std::string> files;
  for (Feedback id : AllFeedbackIds()) {
    SCOPED_TRACE(FeedbackName(id));
    auto entry = std::find_if(entries.begin(), entries.end(), [id](const CompositeFeedback& e) { return e.feedback == id; });
    // Asserted rather than expected, because the lines below read through the iterator.
    ASSERT_NE(entry, entries.end());
    EXPECT_TRUE(entry->type == FeedbackType::Audio || entry->type == FeedbackType::AudioAndHapticPreset);
    EXPECT_GT(entry->volume, 0);
    ASSERT_TRUE(entry->audio);
    const std::filesystem::path file = entry->audio->path;
    EXPECT_EQ(file, engine::Resources::Root() / SoundResource(entry->audio->name));
    std::string error;
    const std::optional<engine::WavInfo> info = engine::ReadWavInfo(ReadFile(file), &error);
    ASSERT_TRUE(info) << file << ": " << error;
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 22050);
    // The clip's length has to match the length worked out from the file itself, so neither can
    // drift from the other.
    EXPECT_FLOAT_EQ(entry->audio->length, info->Seconds());
    EXPECT_LE(info->Seconds(), 4.0f);
    files.insert(file.string());
  }
  EXPECT_LE(files.size(), 12u);  // ids share sounds: the set stays small

  // Fed, an id plays its file and vibrates with its preset.
  engine::Haptics::ClearRequests();
  // One feed on a fresh scene should make one audio source with one request and one haptic
  // request. The recorded haptics were cleared just before, so the count is this feed's alone.
  FeedbackManager::Provider().Feed(Feedback::BombExplosion);
  ASSERT_EQ(scene.feedbackManager->AudioSources().size(), 1u);
  const std::vector<engine::AudioRequest>& played = scene.feedbackManager->AudioSources()[0]->requests();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, std::string(sounds::kBomb));
  ASSERT_EQ(engine::Haptics::Requests().size(), 1u);
  EXPECT_EQ(engine::Haptics::Requests()[0].preset, engine::HapticPreset::HeavyImpact);
  ServiceManager::ClearForTests();
}

TEST(SoundLibraryTest, ASoundThatIsMissingOrNoPlayableFileGivesNoClipAndSaysSo) {
  engine::resources_test::TempAssets assets;
  // Starts with the marks of a WAV file but holds no usable content, so it is found and then
  // rejected. The name "absent" is never written and covers the other path, where there is no file
  // at all.
  assets.Write(SoundResource("broken"), "RIFF....WAVEjunk");
  engine::testing::LogCapture log;
  EXPECT_FALSE(LoadSound("broken"));
  EXPECT_FALSE(LoadSound("absent"));
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "Sound Sounds/broken.wav cannot be played"));
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "Sounds/absent.wav"));
}

}  // namespace
}  // namespace tovak::game
