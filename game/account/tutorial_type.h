#pragma once
// The tutorials by kind: the remote switches of "tutorials" and the stored completed tutorials name them
// by these numbers.

#include <cstdint>

namespace tovak::game {

enum class TutorialType : int32_t {
  Play = 0,
  BoardSelection = 1,
  RiskSelection = 2,
  EarthTwistElement = 3,
  SaturnTwistElement = 4,
  MarsTwistElement = 5,
  RocketTwistElement = 6,
  BlackHoleTwistElement = 7,
  InstantRewardAndMoveBack = 8,
  ChickenRoadIronHay = 9,
  BasketWithAds = 10,
  FirstStepTutorial = 11,
  FreePlay = 12,
};

}  // namespace tovak::game
