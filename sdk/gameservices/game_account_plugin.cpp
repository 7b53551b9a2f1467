/*
 * Plays the part of a platform game account: sign-in, one-time authorisation codes and achievement
 * progress. Requests with a callback are answered through AnswerLater, and each pending answer
 * holds a shared pointer to the plugin. The user id, unredeemed codes and achievements are kept
 * through the service context, while the signed-in flag lives in the object. A code issued by
 * RequestServerSideAccess is turned back into the user id by RedeemCode, which the authentication
 * service calls.
 */
#include "sdk/gameservices/game_account_plugin.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/debug.h"

namespace tovak::sdk::gameservices {
namespace {

constexpr std::string_view kUserIdKey = "game_account.user_id";
constexpr std::string_view kUserCounterKey = "game_account.next_user";
constexpr std::string_view kCodesKey = "game_account.codes";
constexpr std::string_view kCodeCounterKey = "game_account.next_code";
constexpr std::string_view kAchievementsKey = "game_account.achievements";

constexpr std::array<std::pair<SignInStatus, std::string_view>, 3> kStatusNames{{
    {SignInStatus::Success, "Success"},
    {SignInStatus::InternalError, "InternalError"},
    {SignInStatus::Canceled, "Canceled"},
}};
// The spellings for options, separate from the display names above. A new status needs a row in
// both tables: without one here it cannot be chosen, and without one above it is shown as
// "InternalError".
constexpr std::array<std::pair<SignInStatus, std::string_view>, 3> kStatusOptions{{
    {SignInStatus::Success, "success"},
    {SignInStatus::InternalError, "internal-error"},
    {SignInStatus::Canceled, "canceled"},
}};

std::string Percent(double value) {
  char text[32];
  // Rounds to one decimal, so 33.333 gives "33.3"; snprintf cuts a longer text to the buffer's
  // size.
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::string_view SignInStatusName(SignInStatus status) {
  for (const auto& [candidate, name] : kStatusNames)
    if (candidate == status) return name;
  return "InternalError";
}

std::optional<SignInStatus> ParseSignInStatusOption(std::string_view name) {
  for (const auto& [status, candidate] : kStatusOptions)
    if (candidate == name) return status;
  return std::nullopt;
}

std::string SignInStatusChoices() {
  std::string choices;
  for (const auto& [status, name] : kStatusOptions) {
    // The separator goes before each name but the first, giving "success|internal-error|canceled".
    if (!choices.empty()) choices += '|';
    choices += name;
  }
  return choices;
}

GameAccountPlugin::GameAccountPlugin(std::shared_ptr<ServiceContext> context) : context_(std::move(context)) {}

std::string GameAccountPlugin::UserId() const {
  const nlohmann::json kept = context_->ReadKept(kUserIdKey);
  return kept.is_string() ? kept.get<std::string>() : std::string();
}

void GameAccountPlugin::Authenticate(std::function<void(SignInStatus)> callback) {
  ++silent_sign_ins_;
  SignIn(std::move(callback));
}

void GameAccountPlugin::ManuallyAuthenticate(std::function<void(SignInStatus)> callback) {
  ++interactive_sign_ins_;
  SignIn(std::move(callback));
}

void GameAccountPlugin::SignIn(std::function<void(SignInStatus)> callback) {
  // The status is settled at the call, not at the answer, so overlapping sign-ins take queued
  // statuses in call order; status_ applies once the queue is empty.
  SignInStatus status = status_;
  if (!queued_statuses_.empty()) {
    status = queued_statuses_.front();
    queued_statuses_.pop_front();
  }
  AnswerLater(*context_, [self = shared_from_this(), status, callback = std::move(callback)] {
    // Another status leaves authenticated_ as it was, so a failed attempt does not undo an earlier
    // sign-in.
    if (status == SignInStatus::Success) {
      // The id is made at the first success only; later sign-ins return to the same user.
      if (self->UserId().empty())
        self->context_->Keep(kUserIdKey, "gamer-" + std::to_string(self->context_->NextNumber(kUserCounterKey)));
      self->authenticated_ = true;
    }
    if (callback) callback(status);
  });
}

void GameAccountPlugin::RequestServerSideAccess(bool /*forceRefreshToken*/, std::function<void(std::string)> callback) {
  AnswerLater(*context_, [self = shared_from_this(), callback = std::move(callback)] {
    std::string code;
    // Read when the answer comes, so a sign-in completed since the request counts. Otherwise the
    // callback gets an empty code, which RedeemCode refuses.
    if (self->authenticated_) {
      code = "authcode-" + std::to_string(self->context_->NextNumber(kCodeCounterKey));
      nlohmann::json codes = self->context_->ReadKept(kCodesKey);
      if (!codes.is_object()) codes = nlohmann::json::object();
      // Added beside the earlier codes, which stay redeemable until each is used.
      codes[code] = self->UserId();
      self->context_->Keep(kCodesKey, codes);
    }
    if (callback) callback(code);
  });
}

std::optional<std::string> GameAccountPlugin::RedeemCode(const std::string& code) {
  nlohmann::json codes = context_->ReadKept(kCodesKey);
  // `contains` has to come before the indexing, which would add a missing key to a non-const
  // object.
  if (code.empty() || !codes.is_object() || !codes.contains(code) || !codes[code].is_string()) return std::nullopt;
  std::string userId = codes[code].get<std::string>();
  // The code is removed from the kept set before the id is returned, so a second redemption finds
  // nothing.
  codes.erase(code);
  context_->Keep(kCodesKey, codes);
  return userId;
}

nlohmann::json GameAccountPlugin::KeptAchievements() const {
  nlohmann::json kept = context_->ReadKept(kAchievementsKey);
  return kept.is_array() ? kept : nlohmann::json::array();
}

std::vector<Achievement> GameAccountPlugin::Achievements() const {
  std::vector<Achievement> achievements;
  for (const nlohmann::json& entry : KeptAchievements()) {
    // Entries without an id are left out, and DefineAchievements, which rebuilds the kept list
    // from this result, drops them for good.
    if (!entry.is_object() || KeptText(entry, "id").empty()) continue;
    achievements.push_back({KeptText(entry, "id"), KeptNumber(entry, "percent")});
  }
  return achievements;
}

void GameAccountPlugin::DefineAchievements(const std::vector<std::string>& ids) {
  std::vector<Achievement> achievements = Achievements();
  for (const std::string& id : ids) {
    // The search covers ids added earlier in this loop, so a duplicate in `ids` is added once.
    // Known achievements keep their percentage.
    const bool known = std::any_of(achievements.begin(), achievements.end(), [&](const Achievement& a) { return a.id == id; });
    if (!known) achievements.push_back({id, 0});
  }
  nlohmann::json kept = nlohmann::json::array();
  for (const Achievement& a : achievements) kept.push_back({{"id", a.id}, {"percent", a.percentCompleted}});
  context_->Keep(kAchievementsKey, kept);
}

void GameAccountPlugin::LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> callback) {
  AnswerLater(*context_, [self = shared_from_this(), callback = std::move(callback)] {
    // Stays without a value when nobody is signed in or delivers_none_ is set, which a caller can
    // tell from an empty list, meaning no achievements.
    std::optional<std::vector<Achievement>> answer;
    if (self->authenticated_ && !self->delivers_none_) answer = self->Achievements();
    if (callback) callback(std::move(answer));
  });
}

void GameAccountPlugin::ReportProgress(std::string achievementId, double percent, std::function<void(bool)> callback) {
  bool refused = false;
  // A scripted failure is used up at the call, so overlapping reports meet them in call order,
  // whereas the sign-in is checked only at the answer.
  if (failing_reports_ > 0) {
    --failing_reports_;
    refused = true;
  }
  AnswerLater(*context_, [self = shared_from_this(), achievementId = std::move(achievementId), percent, refused,
                          callback = std::move(callback)] {
    bool taken = false;
    // NaN is turned away here because it compares false with both bounds, so clamp could not bring
    // it into range.
    if (!refused && self->authenticated_ && !std::isnan(percent)) {
      nlohmann::json kept = self->KeptAchievements();
      for (nlohmann::json& entry : kept) {
        if (!entry.is_object() || KeptText(entry, "id") != achievementId) continue;
        const double held = KeptNumber(entry, "percent");
        // A report cannot lower the progress: with 60 held, 40 leaves 60, and 140 is cut to 100.
        // An unknown id changes nothing and is answered with false.
        entry["percent"] = std::max(held, std::clamp(percent, 0.0, 100.0));
        taken = true;
        break;
      }
      if (taken) self->context_->Keep(kAchievementsKey, kept);
    }
    // Refused reports are recorded as well, with the percentage as passed in, before clamping.
    self->reports_.push_back({achievementId, percent, taken});
    if (callback) callback(taken);
  });
}

void GameAccountPlugin::ShowAchievementsUI() {
  ++shows_;
  std::string screen = "[gameservices] achievements:";
  // Reads the kept list directly, without a sign-in check or answer delay; an achievement "a" at
  // 50 adds " a 50.0%".
  for (const Achievement& a : Achievements()) screen += " " + a.id + " " + Percent(a.percentCompleted) + "%";
  engine::Debug::Log(screen);
}

}  // namespace tovak::sdk::gameservices
