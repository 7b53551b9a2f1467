#pragma once
// The first-time tutorials of a game's play buttons, which several game kinds place in their screens:
// PlayTutorial lifts its highlighted objects and points at the play button until it is pressed (the base
// of the games' own play tutorials); FreePlayTutorial shows its description and points at the free-play
// button. Both run while no round runs (the main menu's start condition). Main thread only.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/pointer_args.h"

namespace tovak::game {

// The pointer the play tutorials use: a hand 100 units inside the button's outer half-extent, above it.
PointerArgsPtr DefaultTutorialHandPointer(engine::Vector2 offset = {}, float radiusOffset = -100);

class PlayTutorial : public BaseTutorial {
 public:
  // ---- layout data
  engine::Ref<engine::GameObject> playButton;
  std::vector<engine::Ref<engine::GameObject>> highlightObjects;
  PointerArgsPtr pointerArgs = DefaultTutorialHandPointer();

  game::TutorialType TutorialType() const override { return game::TutorialType::Play; }
  TutorialActionSequence Build() override;
};

class FreePlayTutorial : public BaseTutorial {
 public:
  // ---- layout data
  engine::Ref<engine::GameObject> freePlayButton;
  std::string tutorialDescription;  // a string-table key
  engine::Vector2 descriptionOffset{0, 250};
  PointerArgsPtr pointerArgs = DefaultTutorialHandPointer();

  game::TutorialType TutorialType() const override { return game::TutorialType::FreePlay; }
  TutorialActionSequence Build() override;
};

}  // namespace tovak::game
