#pragma once
// TutorialUtils: the start rule's reads of the remote switches ("tutorials"), the player's completed
// tutorials ("tp") and the property validators. Main thread only.

#include <vector>

#include "game/tutorial/tutorial_type.h"
#include "game/tutorial/tutorial_validators.h"

namespace tovak::game {

class AccountViewModel;
struct TutorialsConfig;

class TutorialUtils {
 public:
  // The application root's account; null while there is none.
  static AccountViewModel* Account();
  // The configuration asset's tutorial switches; null when the key is missing.
  static const game::TutorialsConfig* TutorialsConfig();

  // The configuration is present and lists at least one entry.
  static bool IsTutorialsValid();
  // The Enabled flag of the first entry with that type; false when none has it or it is not valid.
  static bool IsEnabled(TutorialType tutorialType);
  static bool IsCompleted(TutorialType tutorialType);
  // Appends the type to the completed list and asks the account to store the new record under "tp".
  static void SetCompleted(TutorialType tutorialType);
  // Listed and enabled; then, unless forced: not completed and accepted by its validator (when the type
  // has one and its entry has properties).
  static bool IsPlayable(TutorialType tutorialType, bool force = false);
  // The enabled types in configuration order; empty without a configuration.
  static std::vector<TutorialType> GetActiveTutorials();
  // The validator of the type, or null: BoardSelection and RiskSelection wait for a total play count.
  static const ITutorialPropertyValidator* Validator(TutorialType tutorialType);
};

}  // namespace tovak::game
