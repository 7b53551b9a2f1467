#pragma once
// The few pieces the game's sounds are made of: tones that glide and fade, filtered noise, and the
// finishing of a buffer (its peak, its edges). Everything is deterministic: noise comes from a seed.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovak::tools {

inline constexpr int kSampleRate = 22050;

enum class Wave { Sine, Triangle, Square, Saw };

struct Envelope {
  float attack = 0.002f;  // seconds from silence to the full amplitude
  float decay = 0.1f;     // seconds for the amplitude to fall to about a third (exponential)
};

// A buffer of `seconds` of silence. A looped buffer mixes what runs past its end back into its start,
// so the loop has no seam.
struct Sound {
  std::vector<float> samples;
  bool looped = false;
  explicit Sound(float seconds, bool loop = false);
  void Add(size_t at, float value);
};

// A tone from `start` for `seconds`, its frequency gliding exponentially from `fromHz` to `toHz`.
void AddTone(Sound& sound, float start, float seconds, float fromHz, float toHz, float amplitude, Envelope envelope,
             Wave wave = Wave::Sine);
// Noise from `start` for `seconds`, through a one-pole low-pass at `lowPassHz`, less what passes one
// at `highPassHz` (0: none).
void AddNoise(Sound& sound, float start, float seconds, float amplitude, Envelope envelope, float lowPassHz,
              float highPassHz, uint32_t seed);

// Scales the sound to `peak` and, unless it loops, fades its first and last milliseconds so it starts
// and stops without a click.
void Finish(Sound& sound, float peak);

// The frequency of a note `semitones` above A4 (440 Hz).
float Note(int semitones);

}  // namespace tovak::tools
