/*
 * Shows, hides and clicks an InfoBox loaded from its template, then checks the texts, images,
 * buttons and returns that result. The fixture gives the box a small atlas, LinkArgs supplies full
 * arguments whose actions write to calls, and Show and Hide run the box's own operations through
 * the test world. A click's return is seen as a count in shell.menus.returns, so one show can take
 * clicks on both buttons.
 */
#include "game/shell/menus/info_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/localization/localization.h"
#include "engine/ui/text.h"
#include "game/shell/menus/shell_menu_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;

std::string TextOf(const engine::Ref<LocalizedTextBinding>& binding) { return binding->target->text; }

class InfoBoxTest : public testing::ShellMenuTest {
 protected:
  InfoBoxTest() {
    box = testing::LoadMenu<InfoBox>(MenuType::InfoBox);
    auto atlas = std::make_shared<engine::SpriteAtlas>();
    // The only sprite in the atlas: "chest" is found, any other name is not.
    atlas->Add(engine::Sprite::Create(nullptr, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, "chest"));
    box->bodyImages = atlas;
  }

  // The account-link box with a record of what its buttons ran.
  // Through the constructor, in its order: the actions, the four keys, the description's arguments.
  InfoBox::Args LinkArgs() {
    return InfoBox::Args([this] { calls.push_back("accept"); }, [this] { calls.push_back("reject"); },
                         "GAMEACCOUNT.LINK.TITLE", "COMMON.REWARD_MESSAGE", "GAMEACCOUNT.LINK.ACCEPT",
                         "GAMEACCOUNT.LINK.REJECT", {FormatArg(int64_t{250}), FormatArg(std::string("Corvane"))});
  }

  // False when the show fails: what OnAfterShow throws ends up in the log and does not reach the
  // caller.
  bool Show(MenuParameter param) { return world.Run(box->Show(std::move(param))); }
  bool Hide() { return world.Run(box->Hide()); }

  InfoBox* box = nullptr;
  std::vector<std::string> calls;
};

TEST_F(InfoBoxTest, TheTemplateIsAHiddenInfoBoxUnderTheMainMenu) {
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMenuType(), MenuType::InfoBox);
  EXPECT_FALSE(box->IsShowing());
  EXPECT_FALSE(box->IsRoot());
  EXPECT_EQ(box->ParentMenu(), MenuType::Main);
}

TEST_F(InfoBoxTest, ShowingBindsTheTextsAndFollowsTheLocale) {
  ASSERT_TRUE(Show(LinkArgs()));
  EXPECT_EQ(TextOf(box->titleLocalizeEvent), "Link your game account");
  EXPECT_EQ(TextOf(box->descriptionLocalizeEvent), "You won 250 coins in Corvane!");
  EXPECT_EQ(TextOf(box->acceptButtonLocalizeEvent), "Link");
  EXPECT_EQ(TextOf(box->rejectButtonLocalizeEvent), "Later");

  // The box is not shown again: its bindings follow the locale and keep their arguments, so 250
  // and Corvane appear in the Greek text too.
  engine::Localization::SetLocale("el");
  EXPECT_EQ(TextOf(box->titleLocalizeEvent), "Σύνδεσε τον λογαριασμό παιχνιδιού");
  EXPECT_EQ(TextOf(box->descriptionLocalizeEvent), "Κέρδισες 250 νομίσματα στο Corvane!");
}

TEST_F(InfoBoxTest, TheBodyImageAndTheRewardedIconShowExactlyWhenAsked) {
  struct Case {
    std::string bodyImage;
    bool rewardedIcon;
    bool imageShown;
  };
  // No image asked for, one that exists, and one that does not. The order matters: "missing" comes
  // after "chest", so a sprite left over from the show before would be noticed.
  const Case cases[] = {{"", false, false}, {"chest", true, true}, {"missing", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyImage);
    InfoBox::Args args = LinkArgs();
    args.BodyImage = c.bodyImage;
    args.RewardedIconEnabled = c.rewardedIcon;
    ASSERT_TRUE(Show(args));
    EXPECT_EQ(box->bodyImage->gameObject()->activeSelf(), c.imageShown);
    EXPECT_EQ(box->bodyImage->sprite() != nullptr, c.imageShown);
    EXPECT_EQ(box->rewardedIcon->gameObject()->activeSelf(), c.rewardedIcon);
    ASSERT_TRUE(Hide());
  }
  // An unknown name is only a warning; the show itself succeeded above.
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "Info box image not found: missing"));
}

// A notice with only an accept text shows one button, not a blank second one; without any button text
// both stay, so that the box can be closed.
TEST_F(InfoBoxTest, AButtonWithoutATextIsHiddenWhileTheOtherHasOne) {
  struct Case {
    const char* accept;
    const char* reject;
    bool acceptShown, rejectShown;
  };
  // Accept shows when it has a text or reject has none. With only a reject text that is false ||
  // false, so it hides; with no text at all it is false || true, so it stays.
  const Case cases[] = {
      {"GAMEACCOUNT.LINK.ACCEPT", "GAMEACCOUNT.LINK.REJECT", true, true},
      {"GAMEACCOUNT.LINK.ACCEPT", "", true, false},
      {"", "GAMEACCOUNT.LINK.REJECT", false, true},
      {"", "", true, true},
  };
  // One box goes through all the cases, so a hidden button must also come back: reject is hidden
  // by the second case and shown again by the third.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.accept) + " / " + c.reject);
    InfoBox::Args args = LinkArgs();
    args.AcceptBtnLocalizationKey = c.accept;
    args.RejectBtnLocalizationKey = c.reject;
    ASSERT_TRUE(Show(args));
    EXPECT_EQ(box->acceptButton->gameObject()->activeSelf(), c.acceptShown);
    EXPECT_EQ(box->rejectButton->gameObject()->activeSelf(), c.rejectShown);
    ASSERT_TRUE(Hide());
  }
}

TEST_F(InfoBoxTest, EachButtonRunsItsActionBeforeTheBoxReturns) {
  ASSERT_TRUE(Show(LinkArgs()));
  box->acceptButton->Click();
  EXPECT_EQ(calls, std::vector<std::string>{"accept"});
  EXPECT_EQ(shell.menus.returns, 1);

  // Still the same show: a click copies its action out of the arguments and leaves them in place,
  // so the other button keeps its own.
  box->rejectButton->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"accept", "reject"}));
  EXPECT_EQ(shell.menus.returns, 2);
}

TEST_F(InfoBoxTest, ABoxWithoutActionsOnlyReturns) {
  // The actions are empty functions here. They are tested before the call, so a click goes
  // straight to the return.
  InfoBox::Args args;
  args.TitleLocalizationKey = "GAMEACCOUNT.LINK.TITLE";
  ASSERT_TRUE(Show(args));
  box->acceptButton->Click();
  box->rejectButton->Click();
  EXPECT_EQ(shell.menus.returns, 2);
  EXPECT_EQ(TextOf(box->acceptButtonLocalizeEvent), "") << "an unset key leaves its text empty";
}

TEST_F(InfoBoxTest, AShowWithoutArgsFailsAndKeepsNothingOfTheShowBefore) {
  // Sets everything a later show could inherit: texts, image, icon and both actions.
  InfoBox::Args args = LinkArgs();
  args.BodyImage = "chest";
  args.RewardedIconEnabled = true;
  ASSERT_TRUE(Show(args));
  ASSERT_TRUE(Hide());

  // One parameter holds nothing and the other an int, so neither yields an Args.
  for (const MenuParameter& wrong : {MenuParameter(), MenuParameter(7)}) {
    EXPECT_FALSE(Show(wrong));
    // OnAfterShow applies empty arguments first and throws afterwards, which leaves the box active
    // but blank.
    EXPECT_TRUE(box->IsShowing()) << "active by the time the parameter is refused";
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "param must be Args"));
    EXPECT_EQ(TextOf(box->titleLocalizeEvent), "");
    EXPECT_EQ(TextOf(box->descriptionLocalizeEvent), "");
    EXPECT_FALSE(box->bodyImage->gameObject()->activeSelf());
    EXPECT_FALSE(box->rewardedIcon->gameObject()->activeSelf());

    box->acceptButton->Click();
    box->rejectButton->Click();
    EXPECT_TRUE(calls.empty()) << "no action of the earlier show runs";
    ASSERT_TRUE(Hide());
  }
  // Two refused shows with two clicks each: a blank box can still be closed by either button.
  EXPECT_EQ(shell.menus.returns, 4);
}

}  // namespace
}  // namespace tovak::game
