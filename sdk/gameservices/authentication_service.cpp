/*
 * Keeps the online players as one JSON object in the service context and tracks which of them is
 * signed in. The sign-in, link and name calls first await Answer, which waits and then throws if
 * the service is not initialised or a failure is scripted, so players are read and changed only
 * after it returns. Sign-ins find or create an entry and finish in Enter. Changed entries go
 * through KeepPlayers, which stores the whole object and refreshes the cached display name.
 */
#include "sdk/gameservices/authentication_service.h"

#include <algorithm>
#include <utility>

namespace tovak::sdk::gameservices {
namespace {

constexpr std::string_view kPlayersKey = "auth.players";
constexpr std::string_view kCredentialsKey = "auth.credentials";
constexpr std::string_view kPlayerCounterKey = "auth.next_player";

constexpr size_t kMaxNameLength = 50;

// The number-sign suffix of the player's display names, fixed for the player id.
std::string SuffixFor(const std::string& playerId) {
  // A 32-bit FNV-1a hash of the id, relying on unsigned wrap-around. The remainder is 0 to 8999,
  // so the suffix has four digits, 1000 to 9999. Two ids can share a suffix. A different formula
  // would give existing players another suffix at their next rename.
  uint32_t hash = 2166136261u;
  for (unsigned char c : playerId) hash = (hash ^ c) * 16777619u;
  return "#" + std::to_string(1000 + hash % 9000);
}

std::string NameFor(const std::string& playerId) { return "Guest" + SuffixFor(playerId); }

// The name without a trailing number-sign suffix ("Ana#1234" gives "Ana").
std::string WithoutSuffix(std::string name) {
  // Only digits after the last '#' are cut: "A#1#2" gives "A#1", while "Ana#" and "Ana#x1" come
  // back whole.
  const size_t mark = name.rfind('#');
  if (mark == std::string::npos || mark + 1 == name.size()) return name;
  for (size_t i = mark + 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return name;
  name.erase(mark);
  return name;
}

bool IsAcceptedName(const std::string& name) {
  // The length is in bytes and excludes the suffix, so a stored name can take 55 bytes: 50 and the
  // five of "#1234".
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // As unsigned char, the bytes of multi-byte characters are 0x80 or more and pass; as negative
  // chars they would compare below ' ' and be refused.
  return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace

AuthenticationService::AuthenticationService(std::shared_ptr<ServiceContext> context,
                                             std::shared_ptr<GameAccountPlugin> gameAccount)
    : context_(std::move(context)), game_account_(std::move(gameAccount)) {}

engine::Task<void> AuthenticationService::InitializeAsync() {
  // The coroutine holds a shared pointer to the service, so the service outlives the wait even if
  // its other owners let go.
  auto self = shared_from_this();
  auto wait = WaitRealtime(context_->AnswerDelayMs());
  co_await wait;
  if (init_failure_) throw AuthenticationException(*init_failure_);
  initialized_ = true;
}

engine::Task<void> AuthenticationService::Answer(engine::CancellationToken token) {
  auto wait = WaitRealtime(context_->AnswerDelayMs(), token);
  co_await wait;
  // The order matters: a call before initialisation does not use up a queued message, and queued
  // messages go before the standing failure_.
  if (!initialized_) throw AuthenticationException("The online services are not initialised");
  if (!failing_calls_.empty()) {
    const std::string message = std::move(failing_calls_.front());
    failing_calls_.pop_front();
    throw AuthenticationException(message);
  }
  if (failure_) throw AuthenticationException(*failure_);
}

void AuthenticationService::FailNextCalls(int count, std::string message) {
  for (int i = 0; i < count; ++i) failing_calls_.push_back(message);
}

nlohmann::json AuthenticationService::Players() const {
  nlohmann::json players = context_->ReadKept(kPlayersKey);
  return players.is_object() ? players : nlohmann::json::object();
}

// Stores the entry but signs nobody in; the sign-in calls pass the returned id on to Enter.
std::string AuthenticationService::NewPlayer(const std::string& gameAccount) {
  const std::string id = "player-" + std::to_string(context_->NextNumber(kPlayerCounterKey));
  nlohmann::json players = Players();
  players[id] = {{"name", NameFor(id)}, {"game_account", gameAccount}};
  KeepPlayers(players);
  return id;
}

void AuthenticationService::Enter(const std::string& playerId) {
  // The id is set before RememberName, which looks the name up under it.
  signed_in_player_ = playerId;
  RememberName(Players());
  context_->Keep(kCredentialsKey, playerId);
}

void AuthenticationService::KeepPlayers(const nlohmann::json& players) {
  context_->Keep(kPlayersKey, players);
  RememberName(players);
}

void AuthenticationService::RememberName(const nlohmann::json& players) {
  // Cleared first, so a missing entry or a name that is not a string leaves no name instead of the
  // previous one.
  signed_in_name_.reset();
  if (!IsSignedIn()) return;
  const auto it = players.find(signed_in_player_);
  if (it == players.end() || !it->is_object()) return;
  const auto name = it->find("name");
  if (name != it->end() && name->is_string()) signed_in_name_ = name->get<std::string>();
}

engine::Task<void> AuthenticationService::SignInAnonymouslyAsync(engine::CancellationToken token) {
  auto self = shared_from_this();
  // Counted before the answer, so failed attempts are included.
  ++sign_ins_;
  auto answer = Answer(std::move(token));
  co_await answer;
  const nlohmann::json kept = context_->ReadKept(kCredentialsKey);
  std::string playerId = kept.is_string() ? kept.get<std::string>() : std::string();
  // A kept id counts only while its player is still stored; otherwise a new player without a game
  // account is made.
  if (playerId.empty() || !Players().contains(playerId)) playerId = NewPlayer("");
  Enter(playerId);
}

engine::Task<void> AuthenticationService::SignInWithGameAccountAsync(std::string authCode, engine::CancellationToken token) {
  auto self = shared_from_this();
  ++sign_ins_;
  auto answer = Answer(std::move(token));
  co_await answer;
  const std::optional<std::string> gameAccount = game_account_->RedeemCode(authCode);
  if (!gameAccount) throw AuthenticationException("The authorisation code is not valid");
  std::string playerId;
  const nlohmann::json players = Players();
  // The last match would win if several players held the account; a completed link leaves it with
  // one player.
  for (const auto& [id, player] : players.items())
    if (player.is_object() && KeptText(player, "game_account") == *gameAccount) playerId = id;
  if (playerId.empty()) playerId = NewPlayer(*gameAccount);
  Enter(playerId);
}

engine::Task<void> AuthenticationService::LinkWithGameAccountAsync(std::string authCode, bool forceLink,
                                                                   engine::CancellationToken token) {
  auto self = shared_from_this();
  ++links_;
  auto answer = Answer(std::move(token));
  co_await answer;
  // Checked after the wait, since a sign-out can happen meanwhile, and before RedeemCode, so that
  // this failure does not spend the code.
  if (!IsSignedIn()) throw AuthenticationException("No player is signed in");
  // The code is spent here even if the link is refused below, so a second try with forceLink needs
  // a new one.
  const std::optional<std::string> gameAccount = game_account_->RedeemCode(authCode);
  if (!gameAccount) throw AuthenticationException("The authorisation code is not valid");
  nlohmann::json players = Players();
  for (auto& [id, player] : players.items()) {
    if (id == signed_in_player_ || !player.is_object() || KeptText(player, "game_account") != *gameAccount) continue;
    // `players` is a local copy, so throwing here leaves the kept players unchanged.
    if (!forceLink) throw AuthenticationException("The game account is already linked to another player");
    player["game_account"] = "";
  }
  // Indexing adds a null entry when the id is missing; the next line replaces it with one that has
  // a generated name.
  nlohmann::json& self_entry = players[signed_in_player_];
  if (!self_entry.is_object()) self_entry = {{"name", NameFor(signed_in_player_)}};
  self_entry["game_account"] = *gameAccount;
  KeepPlayers(players);
}

void AuthenticationService::SetPlayerName(std::optional<std::string> name) {
  if (!IsSignedIn()) return;
  nlohmann::json players = Players();
  nlohmann::json& entry = players[signed_in_player_];
  if (!entry.is_object()) entry = nlohmann::json::object();
  if (name) {
    entry["name"] = *name;
  } else {
    entry.erase("name");
  }
  KeepPlayers(players);
}

engine::Task<std::string> AuthenticationService::GetPlayerNameAsync(bool autoGenerate, engine::CancellationToken token) {
  auto self = shared_from_this();
  auto answer = Answer(std::move(token));
  co_await answer;
  if (!IsSignedIn()) throw AuthenticationException("No player is signed in");
  std::optional<std::string> name = PlayerName();
  if (!name && autoGenerate) {
    // The name depends on the id alone, so the player gets back the same guest name as at
    // creation.
    name = NameFor(signed_in_player_);
    SetPlayerName(name);
  }
  co_return name.value_or(std::string());
}

engine::Task<std::string> AuthenticationService::UpdatePlayerNameAsync(std::string name, engine::CancellationToken token) {
  auto self = shared_from_this();
  auto answer = Answer(std::move(token));
  co_await answer;
  if (!IsSignedIn()) throw AuthenticationException("No player is signed in");
  // The suffix is dropped before the check, so a full 50-byte name can be sent back as displayed,
  // and "#1234" alone becomes empty and is refused.
  const std::string base = WithoutSuffix(std::move(name));
  if (!IsAcceptedName(base)) throw InvalidPlayerNameException("The player name is not valid");
  const std::string stored = base + SuffixFor(signed_in_player_);
  SetPlayerName(stored);
  co_return stored;
}

void AuthenticationService::SignOut(bool clearCredentials) {
  signed_in_player_.clear();
  signed_in_name_.reset();
  // SignInAnonymouslyAsync treats the null as no kept session. The player's entry stays in the
  // kept players.
  if (clearCredentials) context_->Keep(kCredentialsKey, nullptr);
}

std::string AuthenticationService::LinkedGameAccount(const std::string& playerId) const {
  // Held in a variable because the iterator points into this copy.
  const nlohmann::json players = Players();
  const auto it = players.find(playerId);
  return it != players.end() && it->is_object() ? KeptText(*it, "game_account") : std::string();
}

}  // namespace tovak::sdk::gameservices
