#pragma once
// How the game services fail: the sign-in service with an AuthenticationException carrying its message,
// the leaderboards with a LeaderboardsException carrying a reason, and a request that never got an answer
// with a RequestFailedException wrapping what stopped it (a time-out or a cancellation).
// LeaderboardsFailure is what tests and the app's options script: a reason, or a time-out.

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovak::sdk::gameservices {

class AuthenticationException : public std::runtime_error {
 public:
  explicit AuthenticationException(const std::string& message) : std::runtime_error(message) {}
};

// The service's naming rules refused a display name (the player can pick another one).
class InvalidPlayerNameException : public AuthenticationException {
 public:
  explicit InvalidPlayerNameException(const std::string& message) : AuthenticationException(message) {}
};

// The leaderboards' reasons, by number. NOTE: the game keeps a list of the reasons that are normal
// operation by these numbers; never renumber them.
enum class LeaderboardsErrorReason : int32_t {
  Unknown = 0,
  NetworkError = 1,
  InvalidArgument = 2,
  PlayerIdMissing = 3,
  AccessTokenMissing = 4,
  Unauthorized = 5,
  Forbidden = 6,
  ServiceUnavailable = 7,
  TooManyRequests = 8,
  EntryNotFound = 9,
  LeaderboardNotFound = 10,
  VersionNotFound = 11,
  ScoreOutOfRange = 12,
  InvalidMetadata = 13,
  MetadataTooLarge = 14,
  Conflict = 15,
  BoardLocked = 16,
  InvalidPage = 17,
  ScoreSubmissionRequired = 18,
};

// "unknown", "player-id-missing", ..., "score-submission-required".
std::string_view LeaderboardsErrorReasonName(LeaderboardsErrorReason reason);
std::optional<LeaderboardsErrorReason> ParseLeaderboardsErrorReason(std::string_view name);

class LeaderboardsException : public std::runtime_error {
 public:
  LeaderboardsException(LeaderboardsErrorReason reason, const std::string& message)
      : std::runtime_error(message), reason_(reason) {}
  LeaderboardsErrorReason Reason() const { return reason_; }

 private:
  LeaderboardsErrorReason reason_;
};

class RequestTimeoutException : public std::runtime_error {
 public:
  RequestTimeoutException() : std::runtime_error("The request timed out") {}
};

// A request that failed on its way: Inner() is what stopped it (a RequestTimeoutException, or the
// engine's OperationCanceled).
class RequestFailedException : public std::runtime_error {
 public:
  RequestFailedException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), inner_(std::move(inner)) {}
  const std::exception_ptr& Inner() const { return inner_; }

 private:
  std::exception_ptr inner_;
};

struct LeaderboardsFailure {
  std::optional<LeaderboardsErrorReason> reason;  // none: the request times out
  static LeaderboardsFailure Timeout() { return {}; }
  static LeaderboardsFailure Because(LeaderboardsErrorReason why) { return {why}; }
};

// "timeout" or a reason's name; none for any other text.
std::optional<LeaderboardsFailure> ParseLeaderboardsFailure(std::string_view name);
std::string_view LeaderboardsFailureName(const LeaderboardsFailure& failure);
// "timeout|unknown|network-error|...": for usage texts and error lines.
std::string LeaderboardsFailureChoices();

}  // namespace tovak::sdk::gameservices
