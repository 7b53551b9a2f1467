/*
 * Compares the account's total play count with the threshold in a tutorial's remote properties.
 */
#include "game/tutorial/tutorial_validators.h"

#include "game/account/account_view_model.h"
#include "game/foundation/runtime/app_root.h"

namespace tovak::game {

AccountViewModel* BaseTutorialPropertyValidator::Account() {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Account() : nullptr;
}

bool TotalPlayCountPropertyValidator::Validate(const nlohmann::json& properties) const {
  // A missing or unreadable threshold becomes 0. Without an account the count is 0 too, so a
  // threshold of 1 refuses and 0 accepts.
  const int64_t required = TryGetVariable<int32_t>(properties, TutorialPropertyNames::PlayCount, 0);
  const AccountViewModel* account = Account();
  const int64_t played = account ? account->TotalPlayCount() : 0;
  return played >= required;
}

}  // namespace tovak::game
