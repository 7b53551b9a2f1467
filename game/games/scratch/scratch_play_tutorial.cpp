/*
 * Runs the play tutorial as a coroutine with two waits: Build yields a wait for the card's hand,
 * calls Present once it is resumed, then yields a wait for a finished card.
 */
#include "game/games/scratch/scratch_play_tutorial.h"

#include <memory>

#include "game/games/scratch/scratch_events.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {
namespace {

// NOTE: the steps are made outside the coroutine: g++ 12 trips over lambdas made inside one.
std::unique_ptr<ITutorialAction> UntilTheHandShows(engine::Ref<ScratchMachine> machine) {
  return std::make_unique<WaitForConditionAction>([machine] { return machine && machine->TutorialHandObject() != nullptr; });
}

std::unique_ptr<ITutorialAction> UntilACardIsPlayed() {
  // The completed event is also raised for a discarded card, with ProgressedAny false, so the
  // event alone is not enough to end the wait.
  return std::make_unique<WaitForEventAction<ScratchCardCompletedEvent>>(
      [](const ScratchCardCompletedEvent& e) { return e.ProgressedAny; });
}

}  // namespace

TutorialActionSequence ScratchPlayTutorial::Build() {
  co_yield UntilTheHandShows(machine);
  Present();
  co_yield UntilACardIsPlayed();
}

void ScratchPlayTutorial::Present() {
  std::vector<engine::GameObject*> lifted;
  for (const engine::Ref<engine::GameObject>& object : highlightObjects)
    if (object) lifted.push_back(object.get());
  // The hand is asked for again at this moment, and the highlight goes ahead without it if it is
  // gone.
  if (machine)
    if (engine::GameObject* hand = machine->TutorialHandObject()) lifted.push_back(hand);
  ApplyHighlight(lifted, true);
  SetDescriptionWithPosition(tutorialDescription.GetLocalizedString(), ScreenAnchorPreset::LowerCenter, descriptionOffset, true, 75);
}

}  // namespace tovak::game
