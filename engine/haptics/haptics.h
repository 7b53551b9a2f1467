#pragma once
// The device's vibration: a preset pattern, a haptic clip, or stop. Headless, requests are recorded
// (tests read them) and timed on the engine's unscaled clock; a device that vibrates installs an output.
// The record starts afresh with each engine run. Main thread only.

#include <memory>
#include <string>
#include <cstddef>
#include <vector>

namespace tovak::engine {

enum class HapticPreset { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

struct HapticClip {
  std::string name;
  float duration = 0;  // seconds
};
using HapticClipPtr = std::shared_ptr<const HapticClip>;

struct HapticRequest {
  enum class Kind { Preset, Clip, Stop };
  Kind kind = Kind::Preset;
  HapticPreset preset = HapticPreset::Selection;
  std::string clip;  // the clip's name, for Kind::Clip
  double at = 0;     // unscaled engine seconds
};

class IHapticOutput {
 public:
  virtual ~IHapticOutput() = default;
  virtual void PlayPreset(HapticPreset preset) = 0;
  virtual void PlayClip(const HapticClip& clip) = 0;
  virtual void Stop() = 0;
};

class Haptics {
 public:
  // The record keeps at least the latest half of this many requests, so a run that vibrates on and on
  // does not grow it for good.
  static constexpr size_t kRecordedRequests = 1024;

  Haptics() = delete;

  static void PlayPreset(HapticPreset preset);
  // A null clip is recorded as asked and plays nothing.
  static void PlayClip(const HapticClipPtr& clip);
  static void Stop();
  static bool IsPlaying();
  // How long a preset vibrates.
  static float PresetDuration(HapticPreset preset);

  // The latest requests of this engine run, oldest first.
  static const std::vector<HapticRequest>& Requests();
  static void ClearRequests();
  // The output must outlive its use; nullptr for none.
  static void SetOutput(IHapticOutput* output);
};

}  // namespace tovak::engine
