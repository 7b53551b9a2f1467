#pragma once
// The timed power-ups' configuration: shield ("shield_model"), jackpot ("jackpot_model"), hyper drive
// ("hyper_drive_model"), free balls ("free_balls_model") and multiply gates ("multiply_gate_model").
// A new model (everything off, 0) is the default of each key.
//
// The values are read through ITimedFeatureModel and the accessors; the JSON tables name the private
// members. Members a model does not take from JSON answer fixed values (hyper drive's duration is 0; free
// balls never show their button always and last 0 ms).

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

class ITimedFeatureModel {
 public:
  virtual ~ITimedFeatureModel() = default;
  virtual bool Enabled() const = 0;
  virtual bool ShowButtonAlways() const = 0;
  virtual int32_t PlayCountThreshold() const = 0;  // least total plays before the power-up is offered
  virtual int64_t DurationMs() const = 0;          // how long it stays active
  virtual int64_t IntervalMs() const = 0;          // cool-down after a use
};

// Whether the main menu offers the power-up on its own: enabled, its button shown always or the play
// count reached, and never used (no stored last use) or its cool-down over (last use + IntervalMs before
// now). Times are UTC milliseconds.
bool CanOfferTimedFeature(const ITimedFeatureModel& model, int32_t totalPlayCount, std::optional<int64_t> lastUseMs,
                          int64_t nowMs);

class ShieldModel : public ITimedFeatureModel {
 public:
  ShieldModel() = default;
  ShieldModel(bool enabled, bool showButtonAlways, float threshold, int32_t playCountThreshold, int64_t durationMs,
              int64_t intervalMs)
      : enabled_(enabled), showButtonAlways_(showButtonAlways), threshold_(threshold),
        playCountThreshold_(playCountThreshold), durationMs_(durationMs), intervalMs_(intervalMs) {}

  bool Enabled() const override { return enabled_; }
  bool ShowButtonAlways() const override { return showButtonAlways_; }
  // The slot multiplier it protects: slots at or below it pay the threshold while the shield is active.
  float Threshold() const { return threshold_; }
  int32_t PlayCountThreshold() const override { return playCountThreshold_; }
  int64_t DurationMs() const override { return durationMs_; }
  int64_t IntervalMs() const override { return intervalMs_; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &ShieldModel::enabled_),
                      JsonField("show_button_always", &ShieldModel::showButtonAlways_),
                      JsonField("threshold", &ShieldModel::threshold_),
                      JsonField("play_count_threshold", &ShieldModel::playCountThreshold_),
                      JsonField("duration_ms", &ShieldModel::durationMs_),
                      JsonField("interval_ms", &ShieldModel::intervalMs_)};
  }

 private:
  bool enabled_ = false;
  bool showButtonAlways_ = false;
  float threshold_ = 0;
  int32_t playCountThreshold_ = 0;
  int64_t durationMs_ = 0;
  int64_t intervalMs_ = 0;
};

// The shield's members and JSON names.
class JackpotModel final : public ShieldModel {
 public:
  using ShieldModel::ShieldModel;
};

class HyperDriveModel final : public ITimedFeatureModel {
 public:
  HyperDriveModel() = default;
  HyperDriveModel(bool enabled, int32_t playCount, int32_t playCountThreshold, int64_t intervalMs, int32_t stepCount,
                  bool showButtonAlways)
      : enabled_(enabled), playCount_(playCount), playCountThreshold_(playCountThreshold), intervalMs_(intervalMs),
        stepCount_(stepCount), showButtonAlways_(showButtonAlways) {}

  bool Enabled() const override { return enabled_; }
  // Handed to the Twist game when hyper drive is earned.
  int32_t PlayCount() const { return playCount_; }
  int32_t PlayCountThreshold() const override { return playCountThreshold_; }
  int64_t IntervalMs() const override { return intervalMs_; }
  // The progress multiplier while hyper drive runs.
  int32_t StepCount() const { return stepCount_; }
  bool ShowButtonAlways() const override { return showButtonAlways_; }
  int64_t DurationMs() const override { return 0; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &HyperDriveModel::enabled_), JsonField("play_count", &HyperDriveModel::playCount_),
                      JsonField("play_count_threshold", &HyperDriveModel::playCountThreshold_),
                      JsonField("interval_ms", &HyperDriveModel::intervalMs_),
                      JsonField("step_count", &HyperDriveModel::stepCount_),
                      JsonField("show_button_always", &HyperDriveModel::showButtonAlways_)};
  }

 private:
  bool enabled_ = false;
  int32_t playCount_ = 0;
  int32_t playCountThreshold_ = 0;
  int64_t intervalMs_ = 0;
  int32_t stepCount_ = 0;
  bool showButtonAlways_ = false;
};

class FreeBallsModel final : public ITimedFeatureModel {
 public:
  FreeBallsModel() = default;
  FreeBallsModel(bool enabled, int32_t ballCount, int32_t playCountThreshold, int64_t intervalMs)
      : enabled_(enabled), ballCount_(ballCount), playCountThreshold_(playCountThreshold), intervalMs_(intervalMs) {}

  bool Enabled() const override { return enabled_; }
  // Free Plinko balls granted after the rewarded video.
  int32_t BallCount() const { return ballCount_; }
  int32_t PlayCountThreshold() const override { return playCountThreshold_; }
  int64_t IntervalMs() const override { return intervalMs_; }
  bool ShowButtonAlways() const override { return false; }
  int64_t DurationMs() const override { return 0; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &FreeBallsModel::enabled_), JsonField("ball_count", &FreeBallsModel::ballCount_),
                      JsonField("play_count_threshold", &FreeBallsModel::playCountThreshold_),
                      JsonField("interval_ms", &FreeBallsModel::intervalMs_)};
  }

 private:
  bool enabled_ = false;
  int32_t ballCount_ = 0;
  int32_t playCountThreshold_ = 0;
  int64_t intervalMs_ = 0;
};

class MultiplyGateModel final : public ITimedFeatureModel {
 public:
  MultiplyGateModel() = default;
  MultiplyGateModel(bool enabled, bool showButtonAlways, int32_t playCountThreshold,
                    std::vector<std::vector<int32_t>> availableRows, std::vector<float> multipliersByChance,
                    int32_t coveredPegCount, int64_t durationMs, int64_t intervalMs)
      : enabled_(enabled), showButtonAlways_(showButtonAlways), playCountThreshold_(playCountThreshold),
        availableRows_(std::move(availableRows)), multipliersByChance_(std::move(multipliersByChance)),
        coveredPegCount_(coveredPegCount), durationMs_(durationMs), intervalMs_(intervalMs) {}

  bool Enabled() const override { return enabled_; }
  bool ShowButtonAlways() const override { return showButtonAlways_; }
  int32_t PlayCountThreshold() const override { return playCountThreshold_; }
  // Per board index, the rows where a gate may stand.
  const std::vector<std::vector<int32_t>>& AvailableRows() const { return availableRows_; }
  // The weights of the gate's multiplier outcomes.
  const std::vector<float>& MultipliersByChance() const { return multipliersByChance_; }
  // Neighbouring pegs one gate covers (at most the pegs of its row).
  int32_t CoveredPegCount() const { return coveredPegCount_; }
  int64_t DurationMs() const override { return durationMs_; }
  int64_t IntervalMs() const override { return intervalMs_; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &MultiplyGateModel::enabled_),
                      JsonField("show_button_always", &MultiplyGateModel::showButtonAlways_),
                      JsonField("play_count_threshold", &MultiplyGateModel::playCountThreshold_),
                      JsonField("available_rows", &MultiplyGateModel::availableRows_),
                      JsonField("multipliers_by_chance", &MultiplyGateModel::multipliersByChance_),
                      JsonField("covered_peg_count", &MultiplyGateModel::coveredPegCount_),
                      JsonField("duration_ms", &MultiplyGateModel::durationMs_),
                      JsonField("interval_ms", &MultiplyGateModel::intervalMs_)};
  }

 private:
  bool enabled_ = false;
  bool showButtonAlways_ = false;
  int32_t playCountThreshold_ = 0;
  std::vector<std::vector<int32_t>> availableRows_;
  std::vector<float> multipliersByChance_;
  int32_t coveredPegCount_ = 0;
  int64_t durationMs_ = 0;
  int64_t intervalMs_ = 0;
};

}  // namespace tovak::game
