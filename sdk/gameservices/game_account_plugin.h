#pragma once
// GameAccountPlugin: the stand-in of the platform's game-account plug-in. It signs the device's game
// account in (silently or with the player's consent), hands out one-time server authorisation codes for
// the online sign-in to redeem, and keeps the account's achievements: their percentages, raised by
// progress reports, and the achievements screen.
//
//   Authenticate / ManuallyAuthenticate   the silent and the interactive sign-in; answered with a status
//   RequestServerSideAccess               answered with a new authorisation code ("" when not signed in)
//   LoadAchievements                      answered with every defined achievement, or none when not
//                                         signed in
//   ReportProgress                        answered with whether the report was taken
//   ShowAchievementsUI                    writes the achievements screen to the engine log
//
// What it keeps: "game_account.user_id" (made at the first successful sign-in), "game_account.codes"
// (codes handed out and not yet redeemed) and "game_account.achievements" (id to percent). A percentage
// never goes down and stays within 0..100. Answers come through the context's answer delay, always in a
// later frame. Main thread only.

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/gameservices/service_context.h"

namespace tovak::sdk::gameservices {

enum class SignInStatus { Success = 0, InternalError = 1, Canceled = 2 };

// "Success", "InternalError", "Canceled".
std::string_view SignInStatusName(SignInStatus status);
// "success", "internal-error", "canceled" (the app's option); none for any other text.
std::optional<SignInStatus> ParseSignInStatusOption(std::string_view name);
std::string SignInStatusChoices();

struct Achievement {
  std::string id;
  double percentCompleted = 0;
  bool Completed() const { return percentCompleted >= 100; }
};

struct ProgressReport {
  std::string id;
  double percent = 0;
  bool taken = false;
};

class GameAccountPlugin : public std::enable_shared_from_this<GameAccountPlugin> {
 public:
  explicit GameAccountPlugin(std::shared_ptr<ServiceContext> context);

  // --- The plug-in's operations. Callbacks run on the main thread in a later frame.
  void Authenticate(std::function<void(SignInStatus)> callback);
  void ManuallyAuthenticate(std::function<void(SignInStatus)> callback);
  void RequestServerSideAccess(bool forceRefreshToken, std::function<void(std::string)> callback);
  bool IsAuthenticated() const { return authenticated_; }
  // The game account's user id; "" before its first sign-in on this device.
  std::string UserId() const;
  void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> callback);
  void ReportProgress(std::string achievementId, double percent, std::function<void(bool)> callback);
  void ShowAchievementsUI();

  // --- The online sign-in's side: the user id a code was handed out for; every code works once.
  std::optional<std::string> RedeemCode(const std::string& code);

  // --- Scripting, for tests and the app's options.
  // The answer of every sign-in that nothing else decides (Success unless told).
  void SetSignInStatus(SignInStatus status) { status_ = status; }
  // The answers of the next sign-ins, in order, before the default one.
  void QueueSignInStatus(SignInStatus status) { queued_statuses_.push_back(status); }
  // Adds the achievements that the account has (at 0 %); ids already there keep their percentage.
  void DefineAchievements(const std::vector<std::string>& ids);
  // The next `count` progress reports are refused.
  void FailNextReports(int count) { failing_reports_ = std::max(count, 0); }
  // While set, LoadAchievements answers with none even when signed in.
  void SetDeliversNoAchievements(bool none) { delivers_none_ = none; }
  void SignOut() { authenticated_ = false; }

  // --- What tests read.
  std::vector<Achievement> Achievements() const;
  const std::vector<ProgressReport>& Reports() const { return reports_; }
  int SilentSignInCount() const { return silent_sign_ins_; }
  int InteractiveSignInCount() const { return interactive_sign_ins_; }
  int ShowCount() const { return shows_; }

 private:
  void SignIn(std::function<void(SignInStatus)> callback);
  nlohmann::json KeptAchievements() const;

  std::shared_ptr<ServiceContext> context_;
  bool authenticated_ = false;
  SignInStatus status_ = SignInStatus::Success;
  std::deque<SignInStatus> queued_statuses_;
  int failing_reports_ = 0;
  bool delivers_none_ = false;
  std::vector<ProgressReport> reports_;
  int silent_sign_ins_ = 0;
  int interactive_sign_ins_ = 0;
  int shows_ = 0;
};

}  // namespace tovak::sdk::gameservices
