#pragma once
// EditProfileController: the profile editor of the leaderboard menu. The player enters a display name
// (the game services' current name stands as the placeholder) and confirms it; the name goes to the
// online sign-in and "ins" (name set) is stored, which opens the leaderboard. The editor shows the flag of
// the stored country and sets up the flag picker afresh each time it is enabled. Members are set by the
// layout; main thread only.

#include <cstdint>
#include <string>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/meta/profile/profile_flag_selection.h"

namespace tovak::game {

class EditProfileController final : public TovakBehaviour {
 public:
  enum class States : int32_t { Loading = 0, Ready = 1 };

  // ---- layout data
  engine::Ref<engine::InputField> nameField;
  engine::Ref<engine::Text> resultText;
  engine::Ref<engine::Image> placeholderFlag;
  engine::Ref<FlagSelectionController> flagSelection;
  StateBy<States, engine::GameObject> state;

  // The stored country's flag in placeholderFlag (none for a code without a sprite).
  void ApplyFlag();
  // Empties the input and the result line and lets the player type.
  void ResetInput();
  // Loading until the sign-in gives the current name (generated when the player has none), which becomes
  // the input's placeholder; then Ready. Before a player is signed in it waits for one while the editor
  // stays enabled; a failed fetch ends it in Loading.
  engine::Task<void> LoadNameAndReadyAsync();
  void OnSetInformationButtonClick();
  // Sends the typed name (the current one when nothing is typed) to the sign-in; a refusal is logged. Then
  // stores "ins" = true, whatever became of the name.
  engine::Task<void> SetPlayerInfoAsync();
  // The name field's character rule: surrogates (emoji come as pairs), modifier symbols and other symbols
  // are refused (0); everything else is inserted as typed.
  static char16_t OnValidateInput(const std::string& text, int charIndex, char16_t addedChar);

  States State() const { return state.State(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t showings_ = 0;  // one more per enabling and disabling: a routine of an earlier showing stops
};

}  // namespace tovak::game
