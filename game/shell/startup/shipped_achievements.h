#pragma once
// The achievements every app of the family ships with, as the scene's achievement service holds them: the
// ones the shared agents count (rounds, wins, balance, the wheel, the chest, the chain, the leaderboard,
// returning on another day). The platform's game account must know each id for it to count.

#include <memory>
#include <string>
#include <vector>

#include "game/identity/achievement_model.h"

namespace tovak::game {

// A fresh list, in the order the service activates them.
std::vector<std::unique_ptr<AchievementModel>> ShippedAchievements();
// Their ids, in the same order.
std::vector<std::string> ShippedAchievementIds();

}  // namespace tovak::game
