#pragma once
// The sound files of the game: RIFF WAVE with 16-bit PCM samples. Reading checks the header and that the
// sample data is all there, which is what a player needs to know before it plays the file; writing is for
// the tools that make the sounds. Stateless: any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tovak::engine {

struct WavInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  uint32_t frames = 0;  // samples per channel
  float Seconds() const { return sampleRate > 0 ? static_cast<float>(frames) / static_cast<float>(sampleRate) : 0; }
};

// The format of a whole RIFF WAVE file; none, with the reason in `error`, for anything else (another
// container, compressed samples, a truncated data chunk, no samples).
std::optional<WavInfo> ReadWavInfo(std::span<const uint8_t> bytes, std::string* error = nullptr);

// A mono 16-bit PCM file of `samples` (each clamped to [-1, 1]) at `sampleRate`.
std::vector<uint8_t> EncodeMonoWav(std::span<const float> samples, int sampleRate);
// Writes EncodeMonoWav's bytes to `file`; false when it cannot be written.
bool WriteMonoWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate);

}  // namespace tovak::engine
