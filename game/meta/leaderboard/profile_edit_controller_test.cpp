/*
 * Checks the name editor of the profile, first its per-character filter alone and then the whole
 * editor inside the leaderboard menu of a started app. The app tests follow one path: start, open
 * the menu, wait for the editor, type, tap confirm, then read the menu's state, the account and
 * the authentication service. An account without a set name lands on EditProfile, and a confirm
 * that goes through moves the menu on to Ready.
 */
#include "game/meta/profile/profile_edit_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/log_capture.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/meta/leaderboard/leaderboard_test_util.h"

namespace tovak::game {
namespace {

// The filter sees one UTF-16 unit at a time and answers with the unit itself, or with u'\0' for a
// refusal. An emoji arrives as two units, so each half has to be refused on its own.
TEST(EditProfileControllerTest, TheNameRuleRefusesSymbolsAndEitherHalfOfAPairAndTakesEverythingElse) {
  struct Case {
    char16_t unit;
    bool taken;
  };
  const Case cases[] = {
      {u'a', true},     {u'Z', true},     {u'7', true},    {u' ', true},     {u'.', true},  {u'-', true},
      {u'_', true},     {u'!', true},     {u'+', true},    {u'\u20AC', true},               // math and currency symbols
      {u'\u03A9', true}, {u'\u00E9', true},                                                  // letters of other scripts
      {u'\u00A9', false}, {u'\u263A', false}, {u'\u2764', false},                             // other symbols
      {u'^', false},    {u'`', false},    {u'\u00A8', false},                                // modifier symbols
      {0xD83D, false},  {0xDE00, false},                                                     // the halves of an emoji
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditProfileController::OnValidateInput("Ana", 3, c.unit), c.taken ? c.unit : u'\0') << static_cast<int>(c.unit);
}

class EditProfileTest : public leaderboard_test::LeaderboardTest {
 protected:
  // Dereferences Menu() unchecked, so it is for use after Open().
  EditProfileController* Editor() const { return Menu()->editProfileController.get(); }
  std::string Placeholder() const { return dynamic_cast<engine::Text*>(Editor()->nameField->placeholder.get())->text; }
};

TEST_F(EditProfileTest, WithoutANameTheEditorTakesATypedNameWhichOpensTheBoardWithIt) {
  Start();
  WaitForBoards();
  SetPlayerData(std::string(PlayerDataKeys::LeaderboardScore), 1500);
  // Taken after the start-up's own reads, so the later comparison sees only what opening the menu
  // adds.
  const int scoreReads = Boards().CallCount(sdk::gameservices::LeaderboardsCall::Scores);
  Open();
  EXPECT_EQ(Menu()->State(), States::EditProfile);
  ASSERT_TRUE(app->run.StepUntil([&] { return Editor()->State() == EditProfileController::States::Ready; }, 50));
  // Copied before the rename, because the part from '#' on is needed below: a guest "X#12" becomes
  // "Ana#12".
  const std::string guest = *Auth().PlayerName();
  EXPECT_EQ(Placeholder(), guest);
  EXPECT_EQ(Boards().CallCount(sdk::gameservices::LeaderboardsCall::Scores), scoreReads) << "no board is read";

  TypeName("Ana\xF0\x9F\x98\x80\xC2\xA9!");  // an emoji and a copyright sign are refused as typed
  EXPECT_EQ(Editor()->nameField->text(), "Ana!");
  // A backspace drops the '!', which the filter takes, and leaves "Ana".
  TypeName("\b");
  Tap("ConfirmNameButton");
  ASSERT_TRUE(StepUntilState(States::Ready));
  EXPECT_TRUE(app->Account().IsNameSet());
  EXPECT_EQ(*Auth().PlayerName(), "Ana" + guest.substr(guest.find('#')));

  const int32_t me = Menu()->CurrentPlayerIndex();
  // A negative index would turn into a huge one in the size_t cast below.
  ASSERT_GE(me, 0);
  const LeaderboardEntry& entry = Menu()->CurrentLeaderboard()->LeaderboardEntries()[static_cast<size_t>(me)];
  EXPECT_EQ(entry.PlayerName, "Ana");
  EXPECT_EQ(entry.Score, 1500);

  Close();
  Open();
  EXPECT_TRUE(StepUntilState(States::Ready)) << "the gate is passed for good";
}

TEST_F(EditProfileTest, AnEmptyInputConfirmsTheCurrentNameAndARefusedNameStillPassesTheGate) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "empty");
    Start();
    WaitForBoards();
    engine::testing::LogCapture log;
    Open();
    ASSERT_TRUE(app->run.StepUntil([&] { return Editor()->State() == EditProfileController::States::Ready; }, 50));
    const std::string guest = *Auth().PlayerName();
    if (refused) {
      Auth().SetFailure("The name is taken");
      TypeName("Bo");
    }
    Tap("ConfirmNameButton");
    ASSERT_TRUE(StepUntilState(States::Ready));
    Auth().SetFailure(std::nullopt);
    EXPECT_EQ(*Auth().PlayerName(), guest);
    EXPECT_TRUE(app->Account().IsNameSet());
    EXPECT_EQ(log.ContainsSubstring(engine::LogLevel::Exception, "The name is taken"), refused);
    // The old app has to go before the next pass: Start() builds the new one before its assignment
    // would destroy the old.
    app.reset();
  }
}

// The service's naming rules (no spaces, 1 to 50 characters) are the player's to meet: the editor stays
// with a readable reason, and a name that passes opens the board.
TEST_F(EditProfileTest, ANameTheServiceRefusesKeepsTheEditorWithAReasonAndAMendedNameOpensTheBoard) {
  Start();
  WaitForBoards();
  engine::testing::LogCapture log;
  Open();
  ASSERT_TRUE(app->run.StepUntil([&] { return Editor()->State() == EditProfileController::States::Ready; }, 50));
  // The filter lets a space through, so this name is refused only after the confirm.
  TypeName("Ana Bo");
  Tap("ConfirmNameButton");
  // Steps a fixed time, since the expected outcome is that the state does not change.
  app->run.StepFor(1000);
  EXPECT_EQ(Menu()->State(), States::EditProfile);
  EXPECT_FALSE(app->Account().IsNameSet());
  EXPECT_EQ(Editor()->resultText->text, "That name cannot be used. Use 1 to 50 characters without spaces.");
  EXPECT_TRUE(Editor()->resultText->gameObject()->activeInHierarchy());
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "The player name is not valid"));

  // The refused text is still in the field; three backspaces cut "Ana Bo" to "Ana".
  TypeName("\b\b\b");
  Tap("ConfirmNameButton");
  ASSERT_TRUE(StepUntilState(States::Ready));
  EXPECT_EQ(Auth().PlayerName()->substr(0, 4), "Ana#");
}

TEST_F(EditProfileTest, AFailedNameReadLeavesTheEditorLoading) {
  Start();
  WaitForBoards();
  engine::testing::LogCapture log;
  // Armed after the sign-in, so the single failure falls on the name read that opening starts.
  Auth().FailNextCalls(1, "Down for maintenance");
  Open();
  app->run.StepFor(2000);
  EXPECT_EQ(Editor()->State(), EditProfileController::States::Loading);
  EXPECT_FALSE(Editor()->nameField->gameObject()->activeInHierarchy());
}

// Opened at once from the main menu, before the start-up's sign-in: the editor waits for the sign-in
// and then takes the name, instead of failing the read and loading for good.
TEST_F(EditProfileTest, AnEditorOpenedBeforeTheSignInTakesTheNameOnceSignedIn) {
  Start();
  // There is no wait for the boards here: the test depends on the sign-in still being ahead.
  ASSERT_FALSE(Auth().IsSignedIn());
  engine::testing::LogCapture log;
  Open();
  EXPECT_EQ(Menu()->State(), States::EditProfile);
  app->run.Step();
  EXPECT_EQ(Editor()->State(), EditProfileController::States::Loading);
  ASSERT_TRUE(app->run.StepUntil([&] { return Editor()->State() == EditProfileController::States::Ready; }, 400));
  EXPECT_TRUE(Auth().IsSignedIn());
  EXPECT_EQ(Placeholder(), *Auth().PlayerName());
  // An exception here would mean the name was read before the sign-in.
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace tovak::game
