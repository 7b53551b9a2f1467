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
      : enabled_(enabled), show_button_always_(showButtonAlways), threshold_(threshold),
        play_count_threshold_(playCountThreshold), duration_ms_(durationMs), interval_ms_(intervalMs) {}

  bool Enabled() const override { return enabled_; }
  bool ShowButtonAlways() const override { return show_button_always_; }
  // The slot multiplier it protects: slots at or below it pay the threshold while the shield is active.
  float Threshold() const { return threshold_; }
  int32_t PlayCountThreshold() const override { return play_count_threshold_; }
  int64_t DurationMs() const override { return duration_ms_; }
  int64_t IntervalMs() const override { return interval_ms_; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &ShieldModel::enabled_),
                      JsonField("show_button_always", &ShieldModel::show_button_always_),
                      JsonField("threshold", &ShieldModel::threshold_),
                      JsonField("play_count_threshold", &ShieldModel::play_count_threshold_),
                      JsonField("duration_ms", &ShieldModel::duration_ms_),
                      JsonField("interval_ms", &ShieldModel::interval_ms_)};
  }

 private:
  bool enabled_ = false;
  bool show_button_always_ = false;
  float threshold_ = 0;
  int32_t play_count_threshold_ = 0;
  int64_t duration_ms_ = 0;
  int64_t interval_ms_ = 0;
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
      : enabled_(enabled), play_count_(playCount), play_count_threshold_(playCountThreshold), interval_ms_(intervalMs),
        step_count_(stepCount), show_button_always_(showButtonAlways) {}

  bool Enabled() const override { return enabled_; }
  // Handed to the Twist game when hyper drive is earned.
  int32_t PlayCount() const { return play_count_; }
  int32_t PlayCountThreshold() const override { return play_count_threshold_; }
  int64_t IntervalMs() const override { return interval_ms_; }
  // The progress multiplier while hyper drive runs.
  int32_t StepCount() const { return step_count_; }
  bool ShowButtonAlways() const override { return show_button_always_; }
  int64_t DurationMs() const override { return 0; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &HyperDriveModel::enabled_), JsonField("play_count", &HyperDriveModel::play_count_),
                      JsonField("play_count_threshold", &HyperDriveModel::play_count_threshold_),
                      JsonField("interval_ms", &HyperDriveModel::interval_ms_),
                      JsonField("step_count", &HyperDriveModel::step_count_),
                      JsonField("show_button_always", &HyperDriveModel::show_button_always_)};
  }

 private:
  bool enabled_ = false;
  int32_t play_count_ = 0;
  int32_t play_count_threshold_ = 0;
  int64_t interval_ms_ = 0;
  int32_t step_count_ = 0;
  bool show_button_always_ = false;
};

class FreeBallsModel final : public ITimedFeatureModel {
 public:
  FreeBallsModel() = default;
  FreeBallsModel(bool enabled, int32_t ballCount, int32_t playCountThreshold, int64_t intervalMs)
      : enabled_(enabled), ball_count_(ballCount), play_count_threshold_(playCountThreshold), interval_ms_(intervalMs) {}

  bool Enabled() const override { return enabled_; }
  // Free Plinko balls granted after the rewarded video.
  int32_t BallCount() const { return ball_count_; }
  int32_t PlayCountThreshold() const override { return play_count_threshold_; }
  int64_t IntervalMs() const override { return interval_ms_; }
  bool ShowButtonAlways() const override { return false; }
  int64_t DurationMs() const override { return 0; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &FreeBallsModel::enabled_), JsonField("ball_count", &FreeBallsModel::ball_count_),
                      JsonField("play_count_threshold", &FreeBallsModel::play_count_threshold_),
                      JsonField("interval_ms", &FreeBallsModel::interval_ms_)};
  }

 private:
  bool enabled_ = false;
  int32_t ball_count_ = 0;
  int32_t play_count_threshold_ = 0;
  int64_t interval_ms_ = 0;
};

class MultiplyGateModel final : public ITimedFeatureModel {
 public:
  MultiplyGateModel() = default;
  MultiplyGateModel(bool enabled, bool showButtonAlways, int32_t playCountThreshold,
                    std::vector<std::vector<int32_t>> availableRows, std::vector<float> multipliersByChance,
                    int32_t coveredPegCount, int64_t durationMs, int64_t intervalMs)
      : enabled_(enabled), show_button_always_(showButtonAlways), play_count_threshold_(playCountThreshold),
        available_rows_(std::move(availableRows)), multipliers_by_chance_(std::move(multipliersByChance)),
        covered_peg_count_(coveredPegCount), duration_ms_(durationMs), interval_ms_(intervalMs) {}

  bool Enabled() const override { return enabled_; }
  bool ShowButtonAlways() const override { return show_button_always_; }
  int32_t PlayCountThreshold() const override { return play_count_threshold_; }
  // Per board index, the rows where a gate may stand.
  const std::vector<std::vector<int32_t>>& AvailableRows() const { return available_rows_; }
  // The weights of the gate's multiplier outcomes.
  const std::vector<float>& MultipliersByChance() const { return multipliers_by_chance_; }
  // Neighbouring pegs one gate covers (at most the pegs of its row).
  int32_t CoveredPegCount() const { return covered_peg_count_; }
  int64_t DurationMs() const override { return duration_ms_; }
  int64_t IntervalMs() const override { return interval_ms_; }

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &MultiplyGateModel::enabled_),
                      JsonField("show_button_always", &MultiplyGateModel::show_button_always_),
                      JsonField("play_count_threshold", &MultiplyGateModel::play_count_threshold_),
                      JsonField("available_rows", &MultiplyGateModel::available_rows_),
                      JsonField("multipliers_by_chance", &MultiplyGateModel::multipliers_by_chance_),
                      JsonField("covered_peg_count", &MultiplyGateModel::covered_peg_count_),
                      JsonField("duration_ms", &MultiplyGateModel::duration_ms_),
                      JsonField("interval_ms", &MultiplyGateModel::interval_ms_)};
  }

 private:
  bool enabled_ = false;
  bool show_button_always_ = false;
  int32_t play_count_threshold_ = 0;
  std::vector<std::vector<int32_t>> available_rows_;
  std::vector<float> multipliers_by_chance_;
  int32_t covered_peg_count_ = 0;
  int64_t duration_ms_ = 0;
  int64_t interval_ms_ = 0;
};

}  // namespace tovak::game
