/*
 * Exercises the sign-in service together with the game account plugin that issues its codes. The
 * tests start a task, let the fixture's world run it, and then compare the failure message or the
 * signed-in player. Tests that need a working service call Initialize first, and again after a
 * Restart. Player numbers such as "player-2" are expected literally, so they depend on how many
 * players a test has already created.
 */
#include "sdk/gameservices/authentication_service.h"

#include <gtest/gtest.h>

#include "sdk/gameservices/gameservices_test_util.h"

namespace tovak::sdk::gameservices {
namespace {

class AuthenticationServiceTest : public ::testing::Test, protected testing::ServicesFixture {
 protected:
  // Asks `services` at each call, so no reference is held across a Restart.
  AuthenticationService& auth() { return services->Authentication(); }

  void Initialize() {
    auto init = auth().InitializeAsync();
    world.Run(init);
  }
  // A fresh authorisation code of the device's game account.
  std::string GameAccountCode() {
    GameAccountPlugin& plugin = services->GameAccount();
    // An unauthenticated plugin answers with an empty code, and the wait for a code below would
    // then run out.
    if (!plugin.IsAuthenticated()) {
      plugin.ManuallyAuthenticate({});
      EXPECT_TRUE(world.StepUntil([&] { return plugin.IsAuthenticated(); }, 100));
    }
    std::string code;
    // The callback writes to a local variable, so its answer has to arrive before this function
    // returns.
    plugin.RequestServerSideAccess(true, [&](std::string c) { code = std::move(c); });
    EXPECT_TRUE(world.StepUntil([&] { return !code.empty(); }, 100));
    return code;
  }
  // The message the task failed with; "" when it succeeded.
  std::string FailureOf(const engine::Task<void>& task) {
    // Only AuthenticationException becomes text; another exception type leaves this function and
    // fails the test.
    try {
      world.Run(task);
    } catch (const AuthenticationException& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(AuthenticationServiceTest, NothingSignsInBeforeTheServicesAreInitialised) {
  // The failure comes from the initialisation check in Answer, before the credentials are read or
  // a player is made.
  auto signIn = auth().SignInAnonymouslyAsync();
  EXPECT_EQ(FailureOf(signIn), "The online services are not initialised");
  auth().FailInitialization("The project is not set up");
  auto init = auth().InitializeAsync();
  EXPECT_EQ(FailureOf(init), "The project is not set up");
  EXPECT_FALSE(auth().IsInitialized());
}

TEST_F(AuthenticationServiceTest, TheAnonymousPlayerIsKeptAcrossSignOutsAndRestarts) {
  Initialize();
  auto first = auth().SignInAnonymouslyAsync();
  EXPECT_EQ(FailureOf(first), "");
  const std::string player = auth().PlayerId();
  EXPECT_EQ(player, "player-1");
  ASSERT_TRUE(auth().PlayerName());
  // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
  // digits open.
  EXPECT_EQ(auth().PlayerName()->rfind("Guest#", 0), 0u);

  auth().SignOut();
  EXPECT_FALSE(auth().IsSignedIn());
  EXPECT_EQ(auth().PlayerId(), "");
  auto again = auth().SignInAnonymouslyAsync();
  world.Run(again);
  EXPECT_EQ(auth().PlayerId(), player) << "sign-out keeps the credentials";

  Restart();
  Initialize();
  auto afterRestart = auth().SignInAnonymouslyAsync();
  world.Run(afterRestart);
  EXPECT_EQ(auth().PlayerId(), player);

  // Clearing the credentials does not remove "player-1" from the kept players, but an anonymous
  // sign-in no longer finds it and takes the next number.
  auth().SignOut(true);
  auto fresh = auth().SignInAnonymouslyAsync();
  world.Run(fresh);
  EXPECT_EQ(auth().PlayerId(), "player-2");
}

TEST_F(AuthenticationServiceTest, ALinkedGameAccountSignsInAsThePlayerItWasLinkedTo) {
  Initialize();
  auto guest = auth().SignInAnonymouslyAsync();
  world.Run(guest);
  const std::string player = auth().PlayerId();
  // No other player holds the account yet, so the force flag makes no difference here.
  auto link = auth().LinkWithGameAccountAsync(GameAccountCode(), true);
  EXPECT_EQ(FailureOf(link), "");
  EXPECT_EQ(auth().PlayerId(), player) << "a link keeps the player";
  EXPECT_EQ(auth().LinkedGameAccount(player), "gamer-1");

  Restart();
  Initialize();
  // The plugin's user id is kept, so a fresh code again stands for "gamer-1" and leads to the
  // former guest.
  auto signIn = auth().SignInWithGameAccountAsync(GameAccountCode());
  EXPECT_EQ(FailureOf(signIn), "");
  EXPECT_EQ(auth().PlayerId(), player);
}

TEST_F(AuthenticationServiceTest, CodesAndLinksAreChecked) {
  Initialize();
  auto unknown = auth().SignInWithGameAccountAsync("made-up");
  EXPECT_EQ(FailureOf(unknown), "The authorisation code is not valid");
  // The missing sign-in is noticed before the code is redeemed, so the message is not the one for
  // a bad code.
  auto notSignedIn = auth().LinkWithGameAccountAsync(GameAccountCode(), true);
  EXPECT_EQ(FailureOf(notSignedIn), "No player is signed in");

  // The game account signs in as a new player of its own; a guest then cannot take it without force.
  auto owner = auth().SignInWithGameAccountAsync(GameAccountCode());
  world.Run(owner);
  const std::string ownerId = auth().PlayerId();
  // The owner's id was kept at sign-in; without clearing it, the anonymous sign-in would return
  // the owner instead of a guest.
  auth().SignOut(true);
  auto guest = auth().SignInAnonymouslyAsync();
  world.Run(guest);
  ASSERT_NE(auth().PlayerId(), ownerId);
  auto polite = auth().LinkWithGameAccountAsync(GameAccountCode(), false);
  EXPECT_EQ(FailureOf(polite), "The game account is already linked to another player");
  // The refused link has already used up its code, so the forced one asks for another.
  auto forced = auth().LinkWithGameAccountAsync(GameAccountCode(), true);
  EXPECT_EQ(FailureOf(forced), "");
  EXPECT_EQ(auth().LinkedGameAccount(auth().PlayerId()), "gamer-1");
  // Forcing takes the account away from the owner, whose entry remains with an empty link.
  EXPECT_EQ(auth().LinkedGameAccount(ownerId), "");
}

TEST_F(AuthenticationServiceTest, ScriptedFailuresComeInOrder) {
  Initialize();
  auth().FailNextCalls(2, "The service is busy");
  for (int i = 0; i < 2; ++i) {
    auto attempt = auth().SignInAnonymouslyAsync();
    EXPECT_EQ(FailureOf(attempt), "The service is busy");
  }
  auto third = auth().SignInAnonymouslyAsync();
  EXPECT_EQ(FailureOf(third), "");
  // Unlike the queued messages, this failure is not used up by a call.
  auth().SetFailure("Down for maintenance");
  auto down = auth().SignInAnonymouslyAsync();
  EXPECT_EQ(FailureOf(down), "Down for maintenance");
  // Failed attempts count: two queued failures, one success and one standing failure make 2 + 1 +
  // 1 = 4.
  EXPECT_EQ(auth().SignInCount(), 4);
}

TEST_F(AuthenticationServiceTest, ARenameKeepsThePlayersSuffixAndRefusesNamesTheServiceDoesNotTake) {
  Initialize();
  auto anonymous = auth().GetPlayerNameAsync();
  EXPECT_THROW(world.Run(anonymous), AuthenticationException) << "nobody is signed in";
  auto signIn = auth().SignInAnonymouslyAsync();
  world.Run(signIn);
  const std::string guest = *auth().PlayerName();
  const std::string suffix = guest.substr(guest.find('#'));

  // With no name stored, autoGenerate decides: false gives "" and stores nothing, while the
  // default builds the guest name from the id again.
  auth().SetPlayerName(std::nullopt);
  auto unnamed = auth().GetPlayerNameAsync(false);
  EXPECT_EQ(world.Run(unnamed), "");
  auto generated = auth().GetPlayerNameAsync();
  EXPECT_EQ(world.Run(generated), guest) << "the generated name is the player's own";

  // The typed "#77" is discarded, and the player's own suffix takes its place.
  auto rename = auth().UpdatePlayerNameAsync("Ana#77");
  EXPECT_EQ(world.Run(rename), "Ana" + suffix);
  auto again = auth().UpdatePlayerNameAsync("Ana" + suffix);
  EXPECT_EQ(world.Run(again), "Ana" + suffix) << "confirming the name as shown changes nothing";
  // One case for each rule: empty, a space inside, and 51 bytes, one over the limit.
  for (const std::string& refused : {std::string(), std::string("Ana Lee"), std::string(51, 'a')}) {
    auto attempt = auth().UpdatePlayerNameAsync(refused);
    EXPECT_THROW(world.Run(attempt), AuthenticationException) << refused;
  }
  // The refused names were rejected before anything was stored, so the last good one remains.
  EXPECT_EQ(auth().PlayerName(), "Ana" + suffix);
}

TEST_F(AuthenticationServiceTest, AnswersWaitForTheAnswerDelay) {
  Initialize();
  // Set after Initialize so that only the sign-in is slowed. It is checked at 900 ms and 1100 ms,
  // 100 ms either side of the delay.
  services->Context().SetAnswerDelayMs(1000);
  auto signIn = auth().SignInAnonymouslyAsync();
  world.StepFor(900);
  EXPECT_FALSE(signIn.IsCompleted());
  world.StepFor(200);
  EXPECT_TRUE(signIn.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace tovak::sdk::gameservices
