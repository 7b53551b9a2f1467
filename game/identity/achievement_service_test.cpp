/*
 * Tests activation, focus loss and the button in a stepped world. The fixture's game account knows
 * two achievements; MakeService configures those two and a third it does not know, and the service
 * must run only the known ones. The account answers as the world steps, hence a Settle before
 * results are read. The menu service is a recorder, so the link offer can be inspected and then
 * accepted by hand.
 */
#include "game/identity/achievement_service.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/identity/authentication_manager.h"
#include "game/identity/identity_test_util.h"
#include "game/foundation/runtime/menu_service_test_util.h"
#include "game/identity/shell_hooks.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;
using engine::LogLevel;

using RecordingMenus = testing::RecordingMenuService;

// An application root that also offers the sign-in.
class RootWithSignIn final : public IAppRoot, public IAuthenticationRoot {
 public:
  game::AccountViewModel* Account() const override { return account; }
  game::GameConfigs* Configs() const override { return nullptr; }
  game::LeaderboardManager* Leaderboards() const override { return nullptr; }
  AuthenticationManager* AuthManager() const override { return manager; }
  game::AccountViewModel* account = nullptr;
  AuthenticationManager* manager = nullptr;
};

class AchievementServiceTest : public identity_test::IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    plugin().DefineAchievements({"ach_play", "ach_win"});
    ServiceManager::Register<IMenuService>(&menus);
  }
  void TearDown() override {
    // menus dies with the fixture, so it is taken out of the registry first. One test has done so
    // already, so this also has to work a second time.
    ServiceManager::Unregister<IMenuService>();
    IdentityTest::TearDown();
  }
  gs::GameAccountPlugin& plugin() { return services->GameAccount(); }

  // The scene's service with three configured achievements, one of which the game account does not know.
  AchievementService* MakeService() {
    // Within this scope the component does not start yet, so its list is complete when it first
    // asks the game account. The targets of 10 make each counted event worth 10 percent.
    engine::ConstructionScope scope;
    auto* service = world.Create("Achievements")->AddComponent<AchievementService>();
    service->appAchievements.push_back(std::make_unique<AchievementModel>(
        "plays", "ach_play", 10, AchievementType::Play, AchievementProgressType::Count, AchievementDetailType::None, 0));
    service->appAchievements.push_back(std::make_unique<AchievementModel>(
        "unknown", "ach_gone", 10, AchievementType::Play, AchievementProgressType::Count, AchievementDetailType::None, 0));
    service->appAchievements.push_back(std::make_unique<AchievementModel>(
        "wins", "ach_win", 10, AchievementType::Win, AchievementProgressType::Count, AchievementDetailType::None, 0));
    return service;
  }
  void SignInGameAccount() {
    plugin().ManuallyAuthenticate({});
    ASSERT_TRUE(world.StepUntil([&] { return plugin().IsAuthenticated(); }, 100));
  }
  // Lets the game account answer.
  void Settle() { world.Step(3); }

  RecordingMenus menus;
};

TEST_F(AchievementServiceTest, NothingCountsUntilTheGameAccountSignsIn) {
  AchievementService* service = MakeService();
  Settle();
  EXPECT_TRUE(service->ActiveAchievements().empty());
  Raise(PlayEvent(10, 0));
  EXPECT_DOUBLE_EQ(service->appAchievements[0]->Progress(), 0);

  SignInGameAccount();
  // The account is signed in by now, but neither a guest login nor a failed game-account login may
  // start the loading.
  Raise(LoginCompletedEvent(AuthenticationType::Guest, "p", false, ""));
  Raise(LoginCompletedEvent(AuthenticationType::GameAccount, "p", true, "GAMEACCOUNT Sign-in failed: Canceled"));
  Settle();
  EXPECT_TRUE(service->ActiveAchievements().empty()) << "only a successful game-account sign-in activates";

  Raise(LoginCompletedEvent(AuthenticationType::GameAccount, "p", true, ""));
  Settle();
  ASSERT_EQ(service->ActiveAchievements().size(), 2u);
  EXPECT_EQ(service->ActiveAchievements()[0]->id, "ach_play");
  EXPECT_EQ(service->ActiveAchievements()[1]->id, "ach_win");
  EXPECT_FALSE(service->appAchievements[1]->IsEnabled()) << "unknown to the game account";
  Raise(PlayEvent(10, 0));
  EXPECT_DOUBLE_EQ(service->appAchievements[0]->Progress(), 10);
}

TEST_F(AchievementServiceTest, AnActivationTakesTheGameAccountsPercentagesOnce) {
  SignInGameAccount();
  AchievementService* service = MakeService();
  Settle();
  Raise(PlayEvent(10, 0));
  Settle();
  service->ActivateAchievements();
  // The second request goes out before the first is answered. Each answer clears the list before
  // filling it, or it would end with four entries instead of two.
  service->ActivateAchievements();
  Settle();
  EXPECT_EQ(service->ActiveAchievements().size(), 2u) << "two answers in flight still activate each once";
  // The percentage read back includes the 1e-9 added on reporting, so the comparison needs a
  // tolerance.
  EXPECT_NEAR(service->appAchievements[0]->Progress(), 10, 1e-6);
  Raise(PlayEvent(10, 0));
  EXPECT_NEAR(service->appAchievements[0]->Progress(), 20, 1e-6);

  plugin().SetDeliversNoAchievements(true);
  // The old activation is cleared before asking, so an account that delivers nothing leaves no
  // active achievement.
  service->ActivateAchievements();
  Settle();
  EXPECT_TRUE(service->ActiveAchievements().empty());
}

TEST_F(AchievementServiceTest, FocusLossReportsEveryChangedAchievement) {
  SignInGameAccount();
  MakeService();
  Settle();
  // Lets the interval since start-up pass, as even a forced report waits for it.
  world.StepFor(3000);
  Raise(PlayEvent(10, 0));
  // The win goes out at once although a play was just reported, because each model has its own
  // sender.
  Raise(FinishEvent(5, 0, 2));
  Raise(PlayEvent(10, 0));  // held back: within 3000 ms of the first report
  Settle();
  const size_t before = plugin().Reports().size();
  EXPECT_EQ(before, 2u);
  // Forces out the held second play: 2 of 10 is 20 percent. The win has nothing new, so there is
  // just one report more.
  world.GetEngine().SetFocus(false);
  Settle();
  ASSERT_EQ(plugin().Reports().size(), before + 1) << "the win is up to date already";
  EXPECT_NEAR(plugin().Reports().back().percent, 20, 1e-6);
}

TEST_F(AchievementServiceTest, TheButtonShowsTheAchievementsOrOffersTheLink) {
  engine::GameObject* buttonObject = world.Create("AchievementsButton");
  auto* button = buttonObject->AddComponent<engine::Button>();
  buttonObject->SetActive(false);
  {
    // Awake reads buttonObject, which is set only after AddComponent, so the scope has to hold
    // Awake back until it closes.
    engine::ConstructionScope scope;
    world.Create("Holder")->AddComponent<AchievementButton>()->buttonObject = buttonObject;
  }
  EXPECT_TRUE(buttonObject->activeSelf()) << "activated at creation";

  button->Click();
  ASSERT_EQ(menus.navigations.size(), 1u);
  const RecordingMenus::Navigation& shown = menus.navigations[0];
  EXPECT_EQ(shown.type, MenuType::InfoBox);
  EXPECT_FALSE(shown.closeCurrentMenu);
  ASSERT_NE(shown.parameter.Get<InfoBoxArgs>(), nullptr);
  const InfoBoxArgs& args = *shown.parameter.Get<InfoBoxArgs>();
  EXPECT_EQ(args.TitleLocalizationKey, "GAMEACCOUNT.LINK.TITLE");
  EXPECT_EQ(args.DescriptionLocalizationKey, "GAMEACCOUNT.LINK.DESCRIPTION");
  EXPECT_EQ(args.AcceptBtnLocalizationKey, "GAMEACCOUNT.LINK.ACCEPT");
  EXPECT_EQ(args.RejectBtnLocalizationKey, "GAMEACCOUNT.LINK.REJECT");
  EXPECT_FALSE(args.OnRejected);
  EXPECT_FALSE(args.RewardedIconEnabled);

  // Accepting links the game account interactively to the signed-in player.
  SignInOnline();
  AuthenticationManager manager;
  auto login = manager.LoginAsync(AuthenticationType::Guest);
  world.Run(login);
  RootWithSignIn withSignIn;
  withSignIn.account = &account;
  withSignIn.manager = &manager;
  // Installed after the box was opened, which works because the accept handler looks up the
  // manager only when it runs.
  AppRoot::Install(&withSignIn);
  args.OnAccepted();
  ASSERT_TRUE(world.StepUntil([&] { return account.IsGameAccountLinked(); }, 1000));
  EXPECT_EQ(plugin().InteractiveSignInCount(), 1);
  // manager and withSignIn are locals, so the fixture's root must be back before they go.
  AppRoot::Uninstall(&withSignIn);
  AppRoot::Install(&root);

  // Linking has signed the game account in, so the same button now opens the achievements screen
  // and no second box.
  button->Click();
  EXPECT_EQ(plugin().ShowCount(), 1) << "signed in to the game account now";
  EXPECT_EQ(menus.navigations.size(), 1u);
}

TEST_F(AchievementServiceTest, TheLinkOfferNeedsTheShellsMenus) {
  ServiceManager::Unregister<IMenuService>();
  EXPECT_THROW(AchievementService::ShowAccountLinkingPopup(), std::runtime_error);
}

}  // namespace
}  // namespace tovak::game
