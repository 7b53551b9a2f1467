#pragma once
// A small playable "twist_model" for the game's tests: one segment, one board, one risk, three rings of
// four steps (the third ring's third step an instant reward of 5 moving back 2).

#include <nlohmann/json.hpp>

namespace tovak::game::testing {

inline nlohmann::json TwistTestRing(bool withInstantReward) {
  nlohmann::json steps = nlohmann::json::array();
  const float values[] = {1, 2, 5, 4};
  for (int i = 0; i < 4; ++i) steps.push_back({{"type", withInstantReward && i == 2 ? 1 : 0}, {"value", values[i]}});
  return {{"rewind_step_count", 2}, {"steps", steps}};
}

inline nlohmann::json TwistTestModelJson() {
  nlohmann::json risk = {{"element_win_percentages", {0.2, 0.2, 0.2, 0.2, 0.2}},
                         {"rings", {TwistTestRing(false), TwistTestRing(false), TwistTestRing(true)}},
                         {"rewind_threshold_multiplier", 2}};
  return {{"rewarded_multiplier", 2},
          {"distribution_sample_count", 100},
          {"segments", {{{"min_play_count", 0}, {"boards", {{{"risks", {risk}}}}}}}},
          {"bets", {10, 50, 100}}};
}

}  // namespace tovak::game::testing
