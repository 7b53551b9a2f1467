#pragma once
// The common shape of a game's machine towards its main menu. BaseMachine runs a game's rounds and tells
// the menu whether one can start; BaseMiniGameWithState is a sub-game whose owner waits for it to end.
// Main thread only.

#include "engine/core/event.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class BaseMachine : public TovakBehaviour {
 public:
  // True when the machine can start a round (its data is loaded and no round runs).
  virtual bool IsReadyToUse() const = 0;
};

class BaseMiniGameWithState : public TovakBehaviour {
 public:
  // Owners keep the subscription for as long as they wait.
  engine::Event<> OnGameComplete;

  // Calls the handlers in the order they subscribed; derived sub-games call it when their game is over.
  virtual void CompleteGame();
};

}  // namespace tovak::game
