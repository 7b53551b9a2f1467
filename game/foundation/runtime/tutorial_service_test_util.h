#pragma once
// A tutorial service for tests of components below the tutorial layer: it reports `current` as the
// running tutorial and does nothing else (no tutorial starts, nothing is dimmed, no routine runs).

#include <functional>

#include "game/foundation/runtime/services.h"

namespace tovak::game::testing {

class IdleTutorialService : public ITutorialService {
 public:
  BaseTutorial* current = nullptr;

  bool Enabled() const override { return true; }
  bool IsOverlayActive() const override { return false; }
  bool IsTutorialActive() const override { return current != nullptr; }
  TutorialBackgroundClickRelay* BackgroundClickRelay() const override { return nullptr; }
  BaseTutorial* CurrentTutorial() const override { return current; }
  void RegisterTutorial(TutorialType, BaseTutorial*) override {}
  void UnregisterTutorial(TutorialType) override {}
  bool StartTutorial(const TutorialSettings&, bool) override { return false; }
  void StopTutorial(BaseTutorial*, bool) override {}
  void BackgroundFadeIn(int, float, bool) override {}
  void BackgroundFadeOut(float, bool) override {}
  engine::RoutineHandle RunRoutine(std::function<engine::Task<void>(engine::CancellationToken)>) override { return 0; }
  void StopRoutineSafe(engine::RoutineHandle) override {}
  void EnableClickAssist(IClickAssistProvider*) override {}
  void DisableClickAssist() override {}
};

}  // namespace tovak::game::testing
