/*
 * Decides whether a tutorial may start, by combining the remote switches with the player's stored
 * progress. Each question reads the current application root, so an answer can change when the
 * configuration or the account does, and nothing is cached here. Reads of the switches go through
 * TutorialsConfig, reads of progress through Account, and IsPlayable joins both with the validator
 * of the type. Completion is not written directly: SetCompleted raises an event that carries the
 * whole new record.
 */
#include "game/tutorial/tutorial_utils.h"

#include <algorithm>
#include <string>

#include "game/account/account_view_model.h"
#include "game/account/feature_models.h"
#include "game/account/player_data_keys.h"
#include "game/account/player_records.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/app_root.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

namespace {

// The first match in configuration order wins, so a later entry of the same type changes neither
// the switch nor the properties used by IsPlayable. The pointer refers into the configuration's
// own list, so use it at once and do not keep it.
const TutorialData* FirstEntry(TutorialType tutorialType) {
  const game::TutorialsConfig* config = TutorialUtils::TutorialsConfig();
  if (!config) return nullptr;
  for (const TutorialData& data : config->TutorialsData)
    if (data.TutorialType == tutorialType) return &data;
  return nullptr;
}

}  // namespace

AccountViewModel* TutorialUtils::Account() {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Account() : nullptr;
}

const game::TutorialsConfig* TutorialUtils::TutorialsConfig() {
  IAppRoot* root = AppRoot::Current();
  // Without a root, or with a root that has no configs yet, the process-wide instance answers, so
  // the switches can be read before the app root exists.
  GameConfigs* configs = root && root->Configs() ? root->Configs() : &GameConfigs::Instance();
  return configs->TutorialsConfig().get();
}

bool TutorialUtils::IsTutorialsValid() {
  const game::TutorialsConfig* config = TutorialsConfig();
  return config && !config->TutorialsData.empty();
}

bool TutorialUtils::IsEnabled(TutorialType tutorialType) {
  if (!IsTutorialsValid()) return false;
  const TutorialData* entry = FirstEntry(tutorialType);
  return entry && entry->Enabled;
}

bool TutorialUtils::IsCompleted(TutorialType tutorialType) {
  const AccountViewModel* account = Account();
  if (!account) return false;
  const std::vector<TutorialType> completed = account->TutorialProgression().CompletedTutorials;
  return std::find(completed.begin(), completed.end(), tutorialType) != completed.end();
}

void TutorialUtils::SetCompleted(TutorialType tutorialType) {
  const AccountViewModel* account = Account();
  // Works on a copy of the list, because the event carries a complete replacement record. No check
  // for duplicates is made: completing the same type twice lists it twice, which the search in
  // IsCompleted tolerates.
  std::vector<TutorialType> completed = account ? account->TutorialProgression().CompletedTutorials
                                                : std::vector<TutorialType>{};
  completed.push_back(tutorialType);
  const nlohmann::json record = TutorialProgression(std::move(completed));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::TutorialProgression), record));
}

bool TutorialUtils::IsPlayable(TutorialType tutorialType, bool force) {
  if (!IsTutorialsValid()) return false;
  if (!IsEnabled(tutorialType)) return false;
  // Forcing skips the completion check and the validator, but not the remote switch: a disabled or
  // unlisted type stays unplayable.
  if (force) return true;
  if (IsCompleted(tutorialType)) return false;
  const ITutorialPropertyValidator* validator = Validator(tutorialType);
  if (!validator) return true;
  const TutorialData* entry = FirstEntry(tutorialType);
  // Null properties mean no further condition, so the validator is not asked. With a play_count of
  // 3, RiskSelection is refused at 2 plays and accepted at 3.
  if (!entry || entry->Properties.is_null()) return true;
  return validator->Validate(entry->Properties);
}

std::vector<TutorialType> TutorialUtils::GetActiveTutorials() {
  std::vector<TutorialType> active;
  const game::TutorialsConfig* config = TutorialsConfig();
  if (!config) return active;
  for (const TutorialData& data : config->TutorialsData)
    if (data.Enabled) active.push_back(data.TutorialType);
  return active;
}

const ITutorialPropertyValidator* TutorialUtils::Validator(TutorialType tutorialType) {
  // One shared instance serves both types and lives until the program ends; callers borrow the
  // pointer and must not delete it.
  static const TotalPlayCountPropertyValidator kTotalPlayCount;
  switch (tutorialType) {
    case TutorialType::BoardSelection:
    case TutorialType::RiskSelection:
      return &kTotalPlayCount;
    default:
      return nullptr;
  }
}

}  // namespace tovak::game
