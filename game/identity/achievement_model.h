#pragma once
// AchievementModel: one achievement of the platform's game account, counted here. Its agent listens to one
// kind of game event; the model tests what the agent found against its detail condition, turns it into
// progress (in percent of `target`) and reports the percentage to the game account at most every 3000 ms
// of real time, at once on completion and whenever Sync is forced (focus loss). A report counts as sent
// only once the game account took it; until then a later Sync sends it again. Main thread only; the
// model must stay where it is while enabled (its agent calls back into it).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "game/identity/achievement_agents.h"
#include "game/identity/achievement_types.h"
#include "game/services/analytics/interval_event_sender.h"
#include "sdk/gameservices/game_account_plugin.h"

namespace tovak::game {

class AchievementModel {
 public:
  static constexpr int64_t kProgressIntervalMs = 3000;

  AchievementModel();
  AchievementModel(std::string name, std::string id, int64_t target, AchievementType type,
                   AchievementProgressType progressType, AchievementDetailType detailType, float detailValue);
  ~AchievementModel();
  AchievementModel(const AchievementModel&) = delete;
  AchievementModel& operator=(const AchievementModel&) = delete;

  // Set by the layout.
  std::string name;  // for the designer only
  std::string id;    // the achievement's id on the game account
  int64_t target = 0;
  AchievementType type = AchievementType::Play;
  AchievementProgressType progressType = AchievementProgressType::Count;
  AchievementDetailType detailType = AchievementDetailType::None;
  float detailValue = 0;

  // Makes the type's agent and starts it listening (none for an unknown type).
  void Enable();
  void Disable();
  // Takes the percentage of the first entry with this id; false when there is none.
  bool LoadProgress(const std::vector<sdk::gameservices::Achievement>& achievements);
  // Ignored when value <= 0.00001 or the achievement is complete; stops listening once complete.
  void IncreaseProgress(double value);
  // Reports the progress unless the game account has it; unless forced, at most every 3000 ms.
  void Sync(bool forceTime = false);
  bool IsValidProgress(const ProgressDetails& details) const;
  double GetProgressValue(const ProgressDetails& details) const;
  void ProcessProgressEvent(const ProgressDetails& details);
  bool IsCompleted() const { return progress_ >= 100; }

  double Progress() const { return progress_; }
  bool IsUpToDate() const { return is_up_to_date_; }
  bool IsEnabled() const { return agent_ != nullptr; }

 private:
  void Report(const std::pair<std::string, double>& progress);
  engine::Task<void> ReportAsync(std::string achievementId, double percent, uint64_t revision);

  double progress_ = 0;
  std::unique_ptr<AchievementAgent> agent_;
  std::unique_ptr<AchievementAgent> retired_agent_;
  bool is_up_to_date_ = false;
  uint64_t revision_ = 0;  // grows with every change of progress_, so an old report's answer is ignored
  IntervalEventSender<std::pair<std::string, double>> progress_sender_;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
