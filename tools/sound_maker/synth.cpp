/*
 * Synthesizes sounds by summing tones and noise into a buffer of float samples, then setting its
 * level. AddTone and AddNoise shape each sample with the same envelope and mix it in through
 * Sound::Add, so layers can overlap and come in any sequence. Sums may exceed 1 along the way.
 * Finish belongs after the last layer, since it scales by the loudest sample it finds.
 */
#include "tools/sound_maker/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovak::tools {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kEdgeSeconds = 0.002f;

// Rise and decay never overlap: the exponential starts once the attack is over, from full
// amplitude. With attack 0 the first sample is already at 1.
float Level(float t, Envelope envelope) {
  const float rise = envelope.attack > 0 ? std::min(1.0f, t / envelope.attack) : 1.0f;
  const float fall = t > envelope.attack ? std::exp(-(t - envelope.attack) / envelope.decay) : 1.0f;
  return rise * fall;
}

float Shape(Wave wave, float phase) {  // phase in [0, 1)
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 1 - 4 * std::fabs(phase - 0.5f);
    // Softened: a hard edge buzzes at this sample rate.
    case Wave::Square: return std::tanh(4 * std::sin(kTwoPi * phase)) * 0.7f;
    case Wave::Saw: return (2 * phase - 1) * 0.6f;
  }
  return 0;
}

// Turns a cutoff into the share of the remaining gap a one-pole filter closes per sample, between
// 0 and 1 for positive cutoffs.
float PoleCoefficient(float hz) { return 1 - std::exp(-kTwoPi * hz / kSampleRate); }

}  // namespace

Sound::Sound(float seconds, bool loop) : samples(static_cast<size_t>(seconds * kSampleRate)), looped(loop) {}

void Sound::Add(size_t at, float value) {
  if (looped) samples[at % samples.size()] += value;
  else if (at < samples.size()) samples[at] += value;
}

void AddTone(Sound& sound, float start, float seconds, float fromHz, float toHz, float amplitude, Envelope envelope,
             Wave wave) {
  const auto first = static_cast<size_t>(start * kSampleRate);
  const auto count = static_cast<size_t>(seconds * kSampleRate);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // Equal times cover equal pitch ratios: 220 to 880 Hz passes 440 halfway. Both frequencies
    // must be positive.
    const float hz = fromHz * std::pow(toHz / fromHz, t / seconds);
    sound.Add(first + i, amplitude * Level(t, envelope) * Shape(wave, static_cast<float>(phase)));
    // Summing phase step by step keeps the wave continuous while the frequency changes.
    phase += hz / kSampleRate;
    phase -= std::floor(phase);
  }
}

void AddNoise(Sound& sound, float start, float seconds, float amplitude, Envelope envelope, float lowPassHz,
              float highPassHz, uint32_t seed) {
  const auto first = static_cast<size_t>(start * kSampleRate);
  const auto count = static_cast<size_t>(seconds * kSampleRate);
  const float low = PoleCoefficient(lowPassHz);
  const float high = highPassHz > 0 ? PoleCoefficient(highPassHz) : 0;
  float lowState = 0, highState = 0;
  // Seeds 0 and 1 give the same noise.
  uint32_t state = seed ? seed : 1;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to [-1, 1).
    const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    lowState += low * (white - lowState);
    highState += high * (lowState - highState);
    const float t = static_cast<float>(i) / kSampleRate;
    sound.Add(first + i, amplitude * Level(t, envelope) * (lowState - highState) * 2);
  }
}

void Finish(Sound& sound, float peak) {
  float loudest = 0;
  for (float s : sound.samples) loudest = std::max(loudest, std::fabs(s));
  // Silence stays as it is, avoiding a division by zero.
  if (loudest > 0)
    for (float& s : sound.samples) s *= peak / loudest;
  if (sound.looped) return;
  // Normally 44 samples; half the length at most, so the two fades never overlap.
  const size_t edge = std::min(sound.samples.size() / 2, static_cast<size_t>(kEdgeSeconds * kSampleRate));
  for (size_t i = 0; i < edge; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(edge);
    sound.samples[i] *= k;
    sound.samples[sound.samples.size() - 1 - i] *= k;
  }
}

float Note(int semitones) { return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f); }

}  // namespace tovak::tools
