/*
 * Asks for the current application root on every call, so a replaced root takes effect at once and
 * callers must expect nullptr when there is none.
 */
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

AccountViewModel* TovakBehaviour::Account() const {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Account() : nullptr;
}

GameConfigs* TovakBehaviour::Configs() const {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Configs() : nullptr;
}

LeaderboardManager* TovakBehaviour::LeaderboardManager() const {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Leaderboards() : nullptr;
}

}  // namespace tovak::game
