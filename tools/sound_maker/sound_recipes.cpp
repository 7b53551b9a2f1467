/*
 * Builds the game's short effects and two loops out of synthesized tones and noise, with no
 * recorded audio. Each recipe creates a Sound of a fixed length in seconds, layers material into
 * it at offsets in seconds, and calls Finish last, once every layer is in. Most recipes go through
 * AddTone and AddNoise, the chiming ones through Bell, while ShepardRise computes its samples
 * directly. SoundRecipes pairs each function with a name, and nothing is synthesized until a
 * caller invokes an entry's make.
 */
#include "tools/sound_maker/sound_recipes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tovak::tools {
namespace {

// Semitones from A4.
constexpr int kF3 = -16, kG3 = -14, kA3 = -12, kB3 = -10, kC4 = -9, kD4 = -7, kE4 = -5, kF4 = -4, kG4 = -2,
              kA4 = 0, kC5 = 3, kE5 = 7, kG5 = 10, kC6 = 15, kE6 = 19, kG6 = 22;

// A bell-like note: the tone and a quiet partial above it.
void Bell(Sound& sound, float at, int note, float amplitude, float decay) {
  const float hz = Note(note);
  // Both lengths scale with decay: 0.06 gives a 0.3 s tone under a 0.18 s partial. A recipe must
  // leave 5 x decay after its last bell; in Win that bell starts at 0.16 s and ends at 0.46 s of
  // 0.5 s.
  AddTone(sound, at, decay * 5, hz, hz, amplitude, {0.003f, decay});
  AddTone(sound, at, decay * 3, hz * 2.76f, hz * 2.76f, amplitude * 0.25f, {0.002f, decay * 0.4f});
}

Sound PegTick() {
  Sound s(0.07f);
  AddTone(s, 0, 0.07f, 2400, 2000, 0.6f, {0.001f, 0.012f});
  AddTone(s, 0, 0.03f, 4800, 4600, 0.2f, {0.001f, 0.006f});
  AddNoise(s, 0, 0.02f, 0.25f, {0.0005f, 0.003f}, 8000, 0, 11);
  Finish(s, 0.7f);
  return s;
}

Sound ChipLand() {
  Sound s(0.18f);
  AddTone(s, 0, 0.18f, 220, 90, 1, {0.002f, 0.045f});
  AddNoise(s, 0, 0.08f, 0.5f, {0.001f, 0.02f}, 1500, 0, 12);
  Finish(s, 0.8f);
  return s;
}

Sound ButtonClick() {
  Sound s(0.05f);
  AddTone(s, 0, 0.05f, 1200, 900, 0.6f, {0.001f, 0.01f}, Wave::Triangle);
  AddNoise(s, 0, 0.02f, 0.4f, {0.0005f, 0.004f}, 6000, 0, 13);
  Finish(s, 0.6f);
  return s;
}

Sound WheelTick() {
  Sound s(0.04f);
  AddTone(s, 0, 0.04f, 3200, 2600, 0.6f, {0.0005f, 0.006f});
  AddNoise(s, 0, 0.02f, 0.5f, {0.0005f, 0.003f}, 5000, 800, 14);
  Finish(s, 0.6f);
  return s;
}

Sound Coin() {
  Sound s(0.35f);
  AddTone(s, 0, 0.07f, Note(14), Note(14), 0.6f, {0.002f, 0.2f}, Wave::Square);  // B5
  // Starts exactly where the first note's 0.07 s end, so the two notes never overlap.
  AddTone(s, 0.07f, 0.28f, Note(19), Note(19), 0.6f, {0.002f, 0.09f}, Wave::Square);  // E6
  Finish(s, 0.6f);
  return s;
}

Sound Win() {
  Sound s(0.5f);
  const std::array<int, 3> notes = {kC6, kE6, kG6};
  for (size_t i = 0; i < notes.size(); ++i) Bell(s, 0.08f * static_cast<float>(i), notes[i], 0.5f, 0.06f);
  Finish(s, 0.7f);
  return s;
}

Sound BigWin() {
  Sound s(1.1f);
  const std::array<int, 6> notes = {kC5, kE5, kG5, kC6, kE6, kG6};
  for (size_t i = 0; i < notes.size(); ++i) Bell(s, 0.07f * static_cast<float>(i), notes[i], 0.5f, 0.06f);
  // The chord enters after the run's last bell, which starts at 0.35 s, and its 0.6 s tones end at
  // 1.05 s, inside the 1.1 s.
  for (int note : {kC6, kE6, kG6}) Bell(s, 0.45f, note, 0.4f, 0.12f);
  // Sparkles: short high pings scattered over the chord.
  for (int i = 0; i < 10; ++i) {
    const float at = 0.45f + 0.055f * static_cast<float>(i);
    // 7 and 10 share no factor, so the ten pings take ten different pitches in a jumbled order:
    // steps 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, from 2500 to 4120 Hz.
    const float hz = 2500 + 180 * static_cast<float>((i * 7) % 10);
    AddTone(s, at, 0.05f, hz, hz, 0.12f, {0.001f, 0.012f});
  }
  Finish(s, 0.8f);
  return s;
}

Sound Bomb() {
  Sound s(0.9f);
  AddNoise(s, 0, 0.9f, 1, {0.003f, 0.25f}, 800, 0, 15);
  AddTone(s, 0, 0.9f, 70, 35, 1, {0.003f, 0.2f});
  AddNoise(s, 0, 0.3f, 0.3f, {0.001f, 0.06f}, 6000, 2000, 16);
  Finish(s, 0.9f);
  return s;
}

Sound Reveal() {
  Sound s(0.4f);
  AddTone(s, 0, 0.4f, 500, 1500, 0.6f, {0.01f, 0.15f});
  AddTone(s, 0.05f, 0.35f, 1500, 3000, 0.2f, {0.01f, 0.08f});
  Finish(s, 0.7f);
  return s;
}

Sound Shuffle() {
  Sound s(0.35f);
  for (int i = 0; i < 3; ++i)
    AddNoise(s, 0.1f * static_cast<float>(i), 0.15f, 0.8f, {0.03f, 0.04f}, 3000, 600, 17 + static_cast<uint32_t>(i));
  Finish(s, 0.6f);
  return s;
}

Sound Success() {
  Sound s(0.7f);
  const std::array<int, 4> notes = {kC5, kE5, kG5, kC6};
  for (size_t i = 0; i < notes.size(); ++i) {
    const float hz = Note(notes[i]);
    const float decay = i + 1 == notes.size() ? 0.12f : 0.07f;
    // Each note's length shrinks by its own delay, so all four end together at 0.7 s.
    AddTone(s, 0.09f * static_cast<float>(i), 0.7f - 0.09f * static_cast<float>(i), hz, hz, 0.5f, {0.004f, decay},
            Wave::Triangle);
  }
  Finish(s, 0.7f);
  return s;
}

Sound Fail() {
  Sound s(0.7f);
  AddTone(s, 0, 0.25f, Note(kG4), Note(kG4), 0.5f, {0.005f, 0.2f}, Wave::Saw);
  // Slides from a semitone below E4 down to D4.
  AddTone(s, 0.25f, 0.45f, Note(kE4 - 1), Note(kD4), 0.5f, {0.005f, 0.15f}, Wave::Saw);
  Finish(s, 0.6f);
  return s;
}

// A Shepard tone: octaves that glide up one octave a loop, loudest in the middle and silent at both
// ends, so the loop rises for ever. Each component ends where the next one started, in phase.
Sound ShepardRise() {
  constexpr int kOctaves = 6;
  constexpr float kSeconds = 2;
  constexpr float kLowestHz = 65;
  Sound s(kSeconds, true);
  const double glide = kLowestHz * kSeconds / std::numbers::ln2;  // cycles of the lowest over one loop
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double rise = t / kSeconds;  // octaves risen so far
    double value = 0;
    // Starts again from 0 for every sample, so an octave's starting phase is the same throughout
    // the loop.
    double startPhase = 0;
    for (int k = 0; k < kOctaves; ++k) {
      const double position = k + rise;  // octaves above the lowest
      // A raised cosine over the six octaves: 0 at position 0, 1 at position 3 and 0 again at 6.
      // The top component therefore fades out just as the loop restarts with a silent bottom one.
      const double level = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * position / kOctaves);
      // Cycles so far: the integral of lowest x 2^(k + t / T).
      const double cycles = startPhase + glide * std::pow(2.0, k) * (std::pow(2.0, rise) - 1);
      value += level * std::sin(2 * std::numbers::pi * (cycles - std::floor(cycles)));
      // A whole loop advances component k by glide x 2^k cycles, so this sum is both its final
      // phase and the next component's first. Dropping whole cycles leaves the sine unchanged.
      startPhase += glide * std::pow(2.0, k);
      startPhase -= std::floor(startPhase);
    }
    s.samples[i] = static_cast<float>(value);
  }
  Finish(s, 0.5f);
  return s;
}

// Two bars at 120 beats a minute over C, A minor, F and G: an arpeggio in eighths over a bass note.
Sound MusicLoop() {
  Sound s(4, true);
  const std::array<std::array<int, 4>, 4> chords = {{{kC4, kE4, kG4, kC5},
                                                     {kA3, kC4, kE4, kA4},
                                                     {kF3, kA3, kC4, kF4},
                                                     {kG3, kB3, kD4, kG4}}};
  for (size_t c = 0; c < chords.size(); ++c) {
    // Counts seconds: a chord lasts one second, which is two beats or half a musical bar.
    const float bar = static_cast<float>(c);
    // An octave below the chord's lowest note.
    const float bass = Note(chords[c][0] - 12);
    AddTone(s, bar, 1.2f, bass, bass, 0.45f, {0.01f, 0.5f});
    for (size_t n = 0; n < 4; ++n) {
      const float hz = Note(chords[c][n]);
      // Notes start 0.25 s apart but last 0.9 s, so they overlap; the last one starts at 3.75 s
      // and runs past the 4 s length.
      AddTone(s, bar + 0.25f * static_cast<float>(n), 0.9f, hz, hz, 0.3f, {0.005f, 0.25f}, Wave::Triangle);
    }
  }
  Finish(s, 0.5f);
  return s;
}

}  // namespace

const std::vector<SoundRecipe>& SoundRecipes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The names become the WAV file names, so renaming an entry renames its output.
  static const std::vector<SoundRecipe> recipes = {
      {"peg_tick", PegTick},   {"chip_land", ChipLand}, {"button_click", ButtonClick}, {"wheel_tick", WheelTick},
      {"coin", Coin},          {"win", Win},            {"big_win", BigWin},           {"bomb", Bomb},
      {"reveal", Reveal},      {"shuffle", Shuffle},    {"success", Success},          {"fail", Fail},
      {"shepard_rise", ShepardRise}, {"music_loop", MusicLoop},
  };
  return recipes;
}

}  // namespace tovak::tools
