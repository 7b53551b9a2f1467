#include "game/meta/profile/profile_edit_controller.h"

#include <exception>
#include <memory>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/meta/profile/profile_flags.h"
#include "sdk/gameservices/game_services.h"
#include "sdk/gameservices/gameservices_errors.h"

namespace tovak::game {
namespace {

constexpr const char* kNameRefusedKey = "PROFILE.NAME_REFUSED";

}  // namespace

void EditProfileController::OnEnable() {
  if (engine::InputField* field = nameField.get()) field->onValidateInput = &EditProfileController::OnValidateInput;
  if (FlagSelectionController* picker = flagSelection.get()) picker->Prepare();
  ApplyFlag();
  ResetInput();
  LoadNameAndReadyAsync().ForgetOwnedBy(OwnedTasks());
}

void EditProfileController::OnDisable() {
  ++showings_;  // a name still awaited belongs to this showing, not to the next one
  if (engine::InputField* field = nameField.get()) field->onValidateInput = {};
}

void EditProfileController::ApplyFlag() {
  const AccountViewModel* account = Account();
  FlagSelectionController* picker = flagSelection.get();
  ShowFlag(placeholderFlag.get(), picker && account ? picker->GetSprite(account->CountryCode()) : nullptr);
}

void EditProfileController::ResetInput() {
  if (engine::InputField* field = nameField.get()) {
    field->SetText("");
    field->interactable = true;
  }
  if (engine::Text* result = resultText.get()) result->text.clear();
}

engine::Task<void> EditProfileController::LoadNameAndReadyAsync() {
  const engine::CancellationToken token = DestroyToken();
  state.SetState(States::Loading);
  const uint64_t showing = ++showings_;
  const std::shared_ptr<sdk::gameservices::GameServices> services = sdk::gameservices::GameServices::DefaultInstance();
  // NOTE: the editor may open before the start-up's sign-in has finished (the leaderboard is one tap from
  // the main menu): the name is asked for once a player is signed in, not refused for good.
  if (!services->Authentication().IsSignedIn()) {
    auto signedIn = engine::WaitUntil([services] { return services->Authentication().IsSignedIn(); }, token);
    co_await signedIn;
    if (token.IsCancellationRequested() || showing != showings_) co_return;
  }
  auto read = services->Authentication().GetPlayerNameAsync(true, token);
  const std::string name = co_await read;
  if (token.IsCancellationRequested() || showing != showings_) co_return;
  if (engine::InputField* field = nameField.get())
    if (auto* placeholder = dynamic_cast<engine::Text*>(field->placeholder.get())) placeholder->text = name;
  state.SetState(States::Ready);
}

void EditProfileController::OnSetInformationButtonClick() { SetPlayerInfoAsync().ForgetOwnedBy(OwnedTasks()); }

engine::Task<void> EditProfileController::SetPlayerInfoAsync() {
  const engine::CancellationToken token = DestroyToken();
  const std::shared_ptr<sdk::gameservices::GameServices> services = sdk::gameservices::GameServices::DefaultInstance();
  sdk::gameservices::AuthenticationService& auth = services->Authentication();
  std::string name = nameField ? nameField->text() : std::string();
  if (name.empty()) name = auth.PlayerName().value_or(std::string());
  if (engine::Text* result = resultText.get()) result->text.clear();
  // NOTE: nothing of the editor is touched after the wait unless it still lives: the menu may have closed
  // meanwhile, and the name gate is passed all the same.
  bool refused = false;
  try {
    auto update = auth.UpdatePlayerNameAsync(name);
    co_await update;
  } catch (const sdk::gameservices::InvalidPlayerNameException& e) {
    engine::Debug::LogException(e);
    refused = true;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
  if (refused) {
    // A name the service's rules refuse is the player's to mend: the editor stays with a readable reason.
    if (token.IsCancellationRequested()) co_return;
    if (engine::Text* result = resultText.get()) result->text = LocalizationUtils::GetLocalizedString(kNameRefusedKey);
    co_return;
  }
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::IsNameSet), true));
}

char16_t EditProfileController::OnValidateInput(const std::string& /*text*/, int /*charIndex*/, char16_t addedChar) {
  switch (StringUtils::GetUnicodeCategory(addedChar)) {
    case UnicodeCategory::Surrogate:
    case UnicodeCategory::ModifierSymbol:
    case UnicodeCategory::OtherSymbol:
      return 0;
    default:
      return addedChar;
  }
}

}  // namespace tovak::game
