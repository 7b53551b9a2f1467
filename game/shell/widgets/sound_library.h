#pragma once
// The packaged sounds, "Sounds/<name>.wav" under the resource root (made by tools/sound_maker), and the
// feedback entries the shipped scene gives the feedback service: one for every Feedback id, each with its
// sound, its volume and the haptic preset it vibrates with. Main thread only.

#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

// The packaged sounds by name.
namespace sounds {
inline constexpr std::string_view kPegTick = "peg_tick";
inline constexpr std::string_view kChipLand = "chip_land";
inline constexpr std::string_view kButtonClick = "button_click";
inline constexpr std::string_view kWheelTick = "wheel_tick";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kWin = "win";
inline constexpr std::string_view kBigWin = "big_win";
inline constexpr std::string_view kBomb = "bomb";
inline constexpr std::string_view kReveal = "reveal";
inline constexpr std::string_view kShuffle = "shuffle";
inline constexpr std::string_view kSuccess = "success";
inline constexpr std::string_view kFail = "fail";
inline constexpr std::string_view kShepardRise = "shepard_rise";
inline constexpr std::string_view kMusicLoop = "music_loop";
}  // namespace sounds

// The resource name of a packaged sound ("Sounds/peg_tick.wav").
std::string SoundResource(std::string_view name);

// The clip of a packaged sound: its name, its length from the file and the file's path for the window's
// output. Loaded once per file and shared after. Null, with a warning, when the file is missing or is no
// sound the game can play.
engine::AudioClipPtr LoadSound(std::string_view name);

// One entry per Feedback id, in the ids' order.
std::vector<CompositeFeedback> ShippedFeedbacks();

}  // namespace tovak::game
