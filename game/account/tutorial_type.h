#pragma once
// The tutorials by kind: the remote switches of "tutorials" and the stored completed tutorials name them
// by these numbers. These are the ones every app shares; a game's own tutorials are its module's
// (GameModule::tutorialTypes) and travel as values of this type without a member: the numbers missing
// here are theirs.

#include <cstdint>

namespace tovak::game {

enum class TutorialType : int32_t {
  Play = 0,
  BoardSelection = 1,
  RiskSelection = 2,
  InstantRewardAndMoveBack = 8,
  FirstStepTutorial = 11,
  FreePlay = 12,
};

}  // namespace tovak::game
