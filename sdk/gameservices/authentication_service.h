#pragma once
// AuthenticationService: the stand-in of the online sign-in service. It gives the device an online
// player: anonymously, by redeeming a game-account authorisation code of the GameAccountPlugin, and it
// links such a code to the signed-in player. The player's session is kept on the device, so the next
// anonymous sign-in (after a restart or a sign-out that keeps the credentials) is the same player; a
// game-account sign-in finds the player that account is linked to.
//
// The player's display name is the service's: a name and a number-sign suffix fixed for the player
// ("Guest#1234"). A rename keeps the suffix; a name that is empty, holds white space or is longer than
// 50 characters is refused.
//
// Every call fails with AuthenticationException: before InitializeAsync, for a code that is unknown or
// used, for a link or a name call while nobody is signed in or to an account linked elsewhere without
// force-linking, for a refused name, and while a scripted failure remains. What it keeps: "auth.players" (id to name and linked game
// account), "auth.credentials" (the kept session's player) and "auth.next_player". Answers come through
// the context's answer delay, always in a later frame. Main thread only.

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "sdk/gameservices/game_account_plugin.h"
#include "sdk/gameservices/gameservices_errors.h"
#include "sdk/gameservices/service_context.h"

namespace tovak::sdk::gameservices {

class AuthenticationService : public std::enable_shared_from_this<AuthenticationService> {
 public:
  AuthenticationService(std::shared_ptr<ServiceContext> context, std::shared_ptr<GameAccountPlugin> gameAccount);

  // --- The service's operations.
  engine::Task<void> InitializeAsync();
  bool IsInitialized() const { return initialized_; }
  // Signing in again while signed in changes to the player the new sign-in finds.
  engine::Task<void> SignInAnonymouslyAsync(engine::CancellationToken token = {});
  engine::Task<void> SignInWithGameAccountAsync(std::string authCode, engine::CancellationToken token = {});
  engine::Task<void> LinkWithGameAccountAsync(std::string authCode, bool forceLink, engine::CancellationToken token = {});
  bool IsSignedIn() const { return !signed_in_player_.empty(); }
  // "" while nobody is signed in.
  const std::string& PlayerId() const { return signed_in_player_; }
  // The signed-in player's display name ("Guest#1234"); none while nobody is signed in or it has none.
  const std::optional<std::string>& PlayerName() const { return signed_in_name_; }
  // Without clearCredentials the session stays kept for the next anonymous sign-in.
  void SignOut(bool clearCredentials = false);
  // The signed-in player's display name; with autoGenerate a player without one is given one first,
  // otherwise such a player's name reads "".
  engine::Task<std::string> GetPlayerNameAsync(bool autoGenerate = true, engine::CancellationToken token = {});
  // Renames the signed-in player (a number-sign suffix of `name` is dropped for the player's own) and
  // completes with the stored name.
  engine::Task<std::string> UpdatePlayerNameAsync(std::string name, engine::CancellationToken token = {});

  // --- Scripting, for tests and the app's options.
  // The next `count` sign-ins, links and name calls fail with `message` (after those queued before).
  void FailNextCalls(int count, std::string message);
  // While set, every sign-in, link and name call fails with it.
  void SetFailure(std::optional<std::string> message) { failure_ = std::move(message); }
  void FailInitialization(std::optional<std::string> message) { init_failure_ = std::move(message); }
  // Renames the signed-in player; none leaves the player without a name.
  void SetPlayerName(std::optional<std::string> name);

  // --- What tests read.
  int SignInCount() const { return sign_ins_; }
  int LinkCount() const { return links_; }
  // The game account linked to the player; "" when none.
  std::string LinkedGameAccount(const std::string& playerId) const;

 private:
  engine::Task<void> Answer(engine::CancellationToken token);
  nlohmann::json Players() const;
  std::string NewPlayer(const std::string& gameAccount);
  void Enter(const std::string& playerId);
  // Keeps the players and remembers the signed-in player's name from them.
  void KeepPlayers(const nlohmann::json& players);
  void RememberName(const nlohmann::json& players);

  std::shared_ptr<ServiceContext> context_;
  std::shared_ptr<GameAccountPlugin> game_account_;
  bool initialized_ = false;
  std::string signed_in_player_;
  std::optional<std::string> signed_in_name_;  // as kept in "auth.players"
  std::deque<std::string> failing_calls_;
  std::optional<std::string> failure_;
  std::optional<std::string> init_failure_;
  int sign_ins_ = 0;
  int links_ = 0;
};

}  // namespace tovak::sdk::gameservices
