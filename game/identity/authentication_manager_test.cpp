/*
 * Drives AuthenticationManager from end to end against the test game services and checks the
 * events, the stored user id and the number of service calls. Time passes only as the tests step
 * the world, so the retry waits can be measured exactly. Most tests use the default backend; the
 * parameterised ones at the end swap in an online backend that fails, to exercise the offline
 * fall-back. Logins are recorded by the fixture from the end of SetUp, across however many
 * managers a test makes.
 */
#include "game/identity/authentication_manager.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "game/account/prefs_keys.h"
#include "game/identity/game_services_backend.h"
#include "game/identity/hybrid_backend.h"
#include "game/identity/identity_test_util.h"
#include "game/identity/prefs_backend.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;
using engine::LogLevel;
using identity_test::Recorded;

class AuthenticationManagerTest : public identity_test::IdentityTest {
 protected:
  // The base set-up comes first because the services, the world and the cleared event bus are used
  // here. The device id must be in place before a guest signs in, since GuestProvider reads it
  // then and keeps it.
  void SetUp() override {
    IdentityTest::SetUp();
    engine::Application::MutableFacts().deviceUniqueIdentifier = "device-1";
    auto init = auth().InitializeAsync();
    world.Run(init);
    recorded_.emplace();
  }
  // Device id and time scale are global, so they are put back here, which also runs after a failed
  // assertion; otherwise the half-speed clock of the retry test would leak into later tests.
  void TearDown() override {
    engine::Application::MutableFacts().deviceUniqueIdentifier.clear();
    engine::Time::SetTimeScale(1);
    IdentityTest::TearDown();
  }
  gs::AuthenticationService& auth() { return services->Authentication(); }
  void Login(AuthenticationManager& manager, AuthenticationType type) {
    auto login = manager.LoginAsync(type);
    world.Run(login);
  }
  void Link(AuthenticationManager& manager, AuthenticationType type, bool isSilent) {
    auto link = manager.LinkAccountAsync(type, isSilent);
    world.Run(link);
  }
  static std::string StoredUserId() { return PrefsUtils::GetValue<std::string>(PrefsKeys::Account::UserId, "<none>"); }

  std::vector<LoginCompletedEvent>& logins() { return recorded_->messages; }

 private:
  std::optional<Recorded<LoginCompletedEvent>> recorded_;  // made after the bus is cleared
};

// Callers assert the size of logins() first, because indexing a missing event would be undefined
// behaviour.
void ExpectLogin(const LoginCompletedEvent& e, AuthenticationType type, const std::string& userId, bool linking,
                 const std::string& error) {
  EXPECT_EQ(e.AuthType, type);
  EXPECT_EQ(e.UserID, userId);
  EXPECT_EQ(e.IsAccountLinking, linking);
  EXPECT_EQ(e.Error, error);
}

// The link is refused for want of a login before its provider is even looked up. The two login
// kinds have no registered provider, so LoginAsync ends before reaching the backend: no event and
// no service call.
TEST_F(AuthenticationManagerTest, KindsWithoutAProviderAreLoggedAndChangeNothing) {
  AuthenticationManager manager;
  Link(manager, AuthenticationType::GameAccount, false);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot link account when not logged in."));
  for (AuthenticationType type : {AuthenticationType::SocialAccount, AuthenticationType::SystemAccount}) {
    Login(manager, type);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Authentication provider for " + AuthenticationTypeName(type) + " not found."));
  }
  EXPECT_TRUE(logins().empty());
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_EQ(auth().SignInCount(), 0);
}

// Pins the order of the two events: the provider raises the first while identifying the device,
// and the backend raises the second after the service has answered. The brackets in the recorded
// text make the guest's empty token visible.
TEST_F(AuthenticationManagerTest, AFirstGuestStartSignsInTheDevicesPlayerAndKeepsItsId) {
  std::vector<std::string> order;
  auto succeeded = EventBus::Instance().Get<AuthenticationSucceedEvent>().Subscribe(
      EventHandler<AuthenticationSucceedEvent>([&](const AuthenticationSucceedEvent& e) {
        order.push_back("authenticated " + e.Identifier + " [" + e.Token + "]");
      }));
  auto completed = EventBus::Instance().Get<LoginCompletedEvent>().Subscribe(
      EventHandler<LoginCompletedEvent>([&](const LoginCompletedEvent& e) { order.push_back("completed " + e.UserID); }));
  AuthenticationManager manager;
  Login(manager, AuthenticationType::Guest);

  EXPECT_EQ(order, (std::vector<std::string>{"authenticated device-1 []", "completed player-1"}));
  ASSERT_EQ(logins().size(), 1u);
  ExpectLogin(logins()[0], AuthenticationType::Guest, "player-1", false, "");
  EXPECT_TRUE(manager.IsLoggedIn());
  EXPECT_EQ(manager.UserId(), "player-1");
  EXPECT_EQ(StoredUserId(), "player-1");
  EXPECT_EQ(account.ID(), "player-1");

  manager.Logout();
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_FALSE(auth().IsSignedIn());
}

TEST_F(AuthenticationManagerTest, AFailingServiceIsTriedThreeTimesTwoAndFourScaledSecondsApart) {
  engine::Time::SetTimeScale(0.5f);  // scaled seconds pass at half speed: the waits take 4 s and 8 s
  // Three different messages show which failure is reported: each attempt overwrites the last
  // error, so the event carries "third".
  auth().FailNextCalls(1, "first");
  auth().FailNextCalls(1, "second");
  auth().FailNextCalls(1, "third");
  AuthenticationManager manager;
  auto login = manager.LoginAsync(AuthenticationType::Guest);
  world.Step(2);
  EXPECT_EQ(auth().SignInCount(), 1);
  // The first wait is 2 scaled seconds, 4000 ms at half speed: 3700 ms is just short of it, and
  // the next 400 ms go past it.
  world.StepFor(3700);
  EXPECT_EQ(auth().SignInCount(), 1);
  world.StepFor(400);
  EXPECT_EQ(auth().SignInCount(), 2);
  // The second wait is 4 scaled seconds, 8000 ms here. Counted from the first failure, the retry
  // is due at about 12000 ms: this step reaches about 11800 and the next about 12200.
  world.StepFor(7700);
  EXPECT_EQ(auth().SignInCount(), 2);
  EXPECT_TRUE(logins().empty());
  world.StepFor(400);
  EXPECT_EQ(auth().SignInCount(), 3);
  world.Run(login);

  ASSERT_EQ(logins().size(), 1u);
  ExpectLogin(logins()[0], AuthenticationType::Guest, "", false, "third");
  EXPECT_FALSE(manager.IsLoggedIn());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a refusing service is no reason to fall back";
  // A further doubling would mean 8 scaled seconds, 16 s at this speed, so 20 s is long enough to
  // expose a fourth attempt.
  world.StepFor(20'000);
  EXPECT_EQ(auth().SignInCount(), 3) << "no wait and no attempt after the last";
}

// A provider that cannot identify the player ends the sign-in before the retry loop, hence no
// service call. The id stored beforehand must survive the failure.
TEST_F(AuthenticationManagerTest, ACancelledGameAccountSignInIsReportedOnceWithoutCallingTheService) {
  PrefsUtils::SetValue(PrefsKeys::Account::UserId, std::string("earlier"));
  services->GameAccount().QueueSignInStatus(gs::SignInStatus::Canceled);
  AuthenticationManager manager;
  Login(manager, AuthenticationType::GameAccount);
  // Longer than the 2 s and 4 s waits together, so a retry or a second event would have shown up
  // by now.
  world.StepFor(10'000);
  ASSERT_EQ(logins().size(), 1u);
  ExpectLogin(logins()[0], AuthenticationType::GameAccount, "", false, "GAMEACCOUNT Sign-in failed: Canceled");
  EXPECT_EQ(services->GameAccount().InteractiveSignInCount(), 1) << "a login always asks the player";
  EXPECT_EQ(auth().SignInCount(), 0);
  EXPECT_EQ(StoredUserId(), "earlier");
}

// The guest provider itself succeeds; the refusal comes from choosing the link call, which throws
// for a guest before the service is contacted. That throw is retried like a service failure, so
// LinkCount stays 0 while the waits still pass. The earlier login is untouched.
TEST_F(AuthenticationManagerTest, LinkingAGuestIsNotSupportedAndTriedThreeTimes) {
  AuthenticationManager manager;
  Login(manager, AuthenticationType::Guest);
  Link(manager, AuthenticationType::Guest, false);
  ASSERT_EQ(logins().size(), 2u);
  ExpectLogin(logins()[1], AuthenticationType::Guest, "", true, "Guest is not supported.");
  EXPECT_EQ(auth().LinkCount(), 0);
  EXPECT_TRUE(manager.IsLoggedIn());
}

// Linking attaches the game account to the guest's player, so a later game-account login must
// return the same id. The inner block destroys the first manager, which leaves the id to come from
// the services and not from the manager's memory.
TEST_F(AuthenticationManagerTest, ASilentLinkKeepsThePlayerWhomTheGameAccountThenSignsIn) {
  std::string player;
  {
    AuthenticationManager manager;
    Login(manager, AuthenticationType::Guest);
    player = manager.UserId();
    Link(manager, AuthenticationType::GameAccount, true);
    ASSERT_EQ(logins().size(), 2u);
    ExpectLogin(logins()[1], AuthenticationType::GameAccount, player, true, "");
    EXPECT_EQ(manager.UserId(), player);
    EXPECT_TRUE(manager.IsLoggedIn());
    EXPECT_EQ(services->GameAccount().SilentSignInCount(), 1);
    EXPECT_TRUE(account.IsGameAccountLinked());
  }
  // The next start signs in with the game account, as the root does once the account is linked.
  services->Authentication().SignOut();
  services->GameAccount().SignOut();
  AuthenticationManager next;
  Login(next, AuthenticationType::GameAccount);
  // Three, because the recorder outlives the first manager: guest login, link, then this login.
  ASSERT_EQ(logins().size(), 3u);
  ExpectLogin(logins()[2], AuthenticationType::GameAccount, player, false, "");
  EXPECT_EQ(next.UserId(), player);
}

// An online backend whose every sign-in and link escapes with an exception.
class UnreachableBackend final : public IBackend {
 public:
  // Empty id and logged-out state here mean that the id and login state seen in the test cannot
  // come from this backend.
  std::string UserId() const override { return ""; }
  void SetUserId(std::string) override {}
  bool LoggedIn() const override { return false; }
  void SetLoggedIn(bool) override {}
  engine::Task<void> Initialize() override { return engine::Task<void>::CompletedTask(); }
  // The error sits in the returned task and surfaces when that is awaited, not at the call. Its
  // text reappears in the warnings the test looks for.
  engine::Task<void> SignIn(std::shared_ptr<IAuthenticationProvider>, engine::CancellationToken) override {
    return engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no network")));
  }
  engine::Task<void> LinkAccount(std::shared_ptr<IAuthenticationProvider>, bool, engine::CancellationToken) override {
    return engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no network")));
  }
  void SignOut() override {}
};

// With no storedUserId the preference is left unset; `reported` is the id expected both in the
// event and from the manager.
struct FallbackCase {
  std::optional<std::string> storedUserId;
  std::string reported;
};

class FallbackTest : public AuthenticationManagerTest, public ::testing::WithParamInterface<FallbackCase> {};

// A game-account login is asked for, yet the event names Guest, because the offline backend
// answers. The warning is checked before any step: the online failure is handled within the call
// itself, and just the offline answer waits for a frame.
TEST_P(FallbackTest, TheOfflineSignInReportsTheKeptIdAsAGuestAfterOneFrame) {
  if (GetParam().storedUserId) PrefsUtils::SetValue(PrefsKeys::Account::UserId, *GetParam().storedUserId);
  AuthenticationManager manager([] { return std::make_shared<HybridBackend<UnreachableBackend, PrefsBackend>>(); });
  // Records one entry per event, so comparing with {false} checks two things: a single event was
  // raised, and it was raised before the manager counted as logged in.
  std::vector<bool> loggedInDuringEvent;
  auto during = EventBus::Instance().Get<LoginCompletedEvent>().Subscribe(
      EventHandler<LoginCompletedEvent>([&](const LoginCompletedEvent&) { loggedInDuringEvent.push_back(manager.IsLoggedIn()); }));

  auto login = manager.LoginAsync(AuthenticationType::GameAccount);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Failed to sign in with online backend: no network. Falling back to offline backend."));
  EXPECT_TRUE(logins().empty());
  world.Step();
  ASSERT_TRUE(login.IsCompletedSuccessfully());
  ASSERT_EQ(logins().size(), 1u);
  ExpectLogin(logins()[0], AuthenticationType::Guest, GetParam().reported, false, "");
  EXPECT_EQ(loggedInDuringEvent, std::vector<bool>{false});
  EXPECT_TRUE(manager.IsLoggedIn());
  EXPECT_EQ(manager.UserId(), GetParam().reported);

  // A failed link has no offline substitute: it leaves a warning and no further event, so the
  // count stays at 1.
  Link(manager, AuthenticationType::GameAccount, false);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to link account with online backend: no network."));
  EXPECT_EQ(logins().size(), 1u);
}

// Without a stored id the offline player is reported as "0"; a stored "player-7" is reported
// unchanged.
INSTANTIATE_TEST_SUITE_P(StoredIds, FallbackTest,
                         ::testing::Values(FallbackCase{std::nullopt, "0"}, FallbackCase{std::string("player-7"), "player-7"}));

}  // namespace
}  // namespace tovak::game
