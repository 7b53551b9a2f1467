/*
 * Drives rewarded offer popups through the real menu manager and checks what a reject, a watched
 * video or a wrong parameter leads to. The fixture registers small prefabs, records each menu
 * change as "From>To" and settles navigation before results are read. Callbacks and event handlers
 * note the latest change when they run, which proves they come after the return. The last test
 * covers the finish popup's icon and description over several shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "game/foundation/events/events.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reclaim_menu.h"
#include "game/mainmenu/reward_popup_test_util.h"

namespace tovak::game {
namespace {

// The place whose result the test popups' video buttons listen to; a result for another place must
// leave them untouched.
constexpr const char* kPlace = "main_lobby_rewarded_video";

// A typed offer as a game writes one, and a reclaim offer with its description.
class TestOffer final : public BaseRewardedFeatureMenu<RewardedFeatureArgs> {
 public:
  // Borrows an existing menu type, since templates are registered and looked up by type.
  MenuType GetMenuType() const override { return MenuType::InsufficientBalance; }
  std::string DescriptionKey() const override { return ""; }
  std::vector<FormatArg> DescriptionArgs() const override { return {}; }
};

// The base reclaim menu supplies the description arguments, so only the key is given here.
class TestReclaim final : public BaseReclaimMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::GaltripReclaim; }
  std::string DescriptionKey() const override { return "RECLAIM.DESCRIPTION"; }
};

template <class T>
void RegisterOffer(MenuType type) {
  // The prefab is stored under the path derived from the type, so a later navigation to that type
  // builds this object.
  engine::Resources::RegisterPrefab(
      MenuManager::TemplatePath(type), engine::Prefab<T>::Make(std::string(MenuTypeName(type)), [type](engine::GameObject* parent) {
        engine::GameObject* object = engine::GameObject::Create(std::string(MenuTypeName(type)), parent);
        // Awake subscribes to rejectButton only if it is already set, so the object stays inactive
        // while its fields are filled.
        object->SetActive(false);
        auto* menu = object->AddComponent<T>();
        // A return from the offer leads to Main, which the expected "InsufficientBalance>Main"
        // entries rely on.
        menu->parentMenu = MenuType::Main;
        menu->descriptionText = engine::GameObject::Create("Description", object)->AddComponent<engine::Text>();
        // A known starting text lets a test tell an untouched description from a written one.
        menu->descriptionText->text = "layout text";
        engine::GameObject* watch = engine::GameObject::Create("Watch", object);
        watch->AddComponent<engine::Button>();
        menu->rewardedVideoButton = watch->AddComponent<BaseRewardedVideoBtn>();
        menu->rejectButton = engine::GameObject::Create("Reject", object)->AddComponent<engine::Button>();
        return menu;
      }));
}

class RewardedOfferMenusTest : public testing::RewardPopupTest {
 protected:
  void SetUp() override {
    RewardPopupTest::SetUp();
    RegisterOffer<TestOffer>(MenuType::InsufficientBalance);
    RegisterOffer<TestReclaim>(MenuType::GaltripReclaim);
    // The callbacks of the first test navigate to Store, so it needs a template too.
    menu_test::RegisterMenuTemplate<MenuType::Store>({});
    // Records changes in order, for example "Main>Store"; the last entry tells a callback which
    // change came before it.
    changes_ = EventBus::Instance().Get<MenuChangedEvent>().Subscribe(EventHandler<MenuChangedEvent>(
        [this](const MenuChangedEvent& e) { changes.push_back(std::string(MenuTypeName(e.From)) + ">" + std::string(MenuTypeName(e.To))); }));
  }
  void TearDown() override {
    // The handler captures this fixture, so it is dropped before the base takes the rest down.
    changes_.Reset();
    RewardPopupTest::TearDown();
  }
  // Presses the watch button and has the ad policy report the video of `place` as watched.
  void Watch(BaseRewardedVideoBtn& button, const std::string& place = kPlace) {
    // The press comes first, as in play; the result is then reported for the given place, which
    // need not be the button's own.
    button.OnWatchRewardClicked();
    VideoEnded(place);
  }

  std::vector<std::string> changes;
  engine::Subscription changes_;
};

// Each callback runs once the return has been asked for, so the menu it opens comes after the return.
TEST_F(RewardedOfferMenusTest, ACallbackRunsAfterTheReturnIsAskedForAndMayOpenTheNextMenu) {
  std::vector<std::string> calls;
  const auto open = [&](std::string name) {
    return [&, name] {
      // Reads the log at the moment of the call: had the callback run before the return, the last
      // entry would be "Main>InsufficientBalance".
      calls.push_back(name + " after " + (changes.empty() ? "" : changes.back()));
      MenuManager::Navigate(MenuType::Store);
    };
  };
  NavigateAndSettle(MenuType::InsufficientBalance, RewardedFeatureArgs(open("rejected"), open("completed")));
  auto* offer = Menu<TestOffer>(MenuType::InsufficientBalance);
  EXPECT_EQ(offer->descriptionText->text, "layout text") << "an empty key keeps the layout's text";
  offer->rejectButton->onClick.Invoke();
  Settle();
  // The return and the callback's own navigation are both carried out, in that order; neither
  // swallows the other.
  EXPECT_EQ(changes, (std::vector<std::string>{"Main>InsufficientBalance", "InsufficientBalance>Main", "Main>Store"}));

  // Leaves the Store opened by the reject, so the second offer starts from Main again.
  MenuManager::ReturnPreviousMenu();
  NavigateAndSettle(MenuType::InsufficientBalance, RewardedFeatureArgs(open("rejected"), open("completed")));
  Watch(*offer->rewardedVideoButton);
  Settle();
  // One entry per path: the reject did not run the completed callback, nor the video the rejected
  // one.
  EXPECT_EQ(calls, (std::vector<std::string>{"rejected after InsufficientBalance>Main", "completed after InsufficientBalance>Main"}));
  EXPECT_EQ(Current(), MenuType::Store);
}

TEST_F(RewardedOfferMenusTest, WithoutCallbacksOnlyReturnsAndAHiddenOfferHearsNoVideo) {
  // Both functions are empty here; calling an empty std::function would throw, so the menu has to
  // skip them.
  NavigateAndSettle(MenuType::InsufficientBalance, RewardedFeatureArgs());
  auto* offer = Menu<TestOffer>(MenuType::InsufficientBalance);
  offer->OnRejectButtonClick();
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);

  int completed = 0;
  NavigateAndSettle(MenuType::InsufficientBalance, RewardedFeatureArgs({}, [&] { ++completed; }));
  // Leaves without the reject button, so hiding alone must end the video subscription.
  MenuManager::ReturnPreviousMenu();
  Settle();
  // The result arrives for the right place but too late, and the counter stays at 0.
  VideoEnded(kPlace);
  EXPECT_EQ(completed, 0);
}

TEST_F(RewardedOfferMenusTest, AnotherParameterIsRefusedAndTheOfferHearsNoVideo) {
  // An int is no offer argument, so the typed OnAfterShow throws before the base subscribes to the
  // video button.
  NavigateAndSettle(MenuType::InsufficientBalance, 5);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "param must be BaseRewardedFeatureMenu.Args"));
  auto* offer = Menu<TestOffer>(MenuType::InsufficientBalance);
  // The navigation itself may have been logged, so the comparison starts from here instead of from
  // an empty list.
  const std::vector<std::string> before = changes;
  Watch(*offer->rewardedVideoButton);
  Settle();
  // A subscribed offer would have asked for a return and added an entry.
  EXPECT_EQ(changes, before);
}

TEST_F(RewardedOfferMenusTest, AReclaimShowsTheAmountWithDotsAndAnnouncesTheWatchedVideoAfterTheReturn) {
  std::vector<std::string> seen;
  // The subscription is declared after the list it writes to, so it is released first.
  engine::Subscription reclaims = EventBus::Instance().Get<ReclaimEvent>().Subscribe(EventHandler<ReclaimEvent>(
      [&](const ReclaimEvent&) { seen.push_back("reclaim after " + changes.back()); }));
  NavigateAndSettle(MenuType::GaltripReclaim, ReclaimMenuArgs(ProductItem(ProductType::Gem, 12500), 1.5f));
  auto* reclaim = Menu<TestReclaim>(MenuType::GaltripReclaim);
  // The amount is shown unscaled and grouped with a dot: 12500 becomes 12.500, while applying the
  // 1.5 would give 18.750.
  EXPECT_EQ(reclaim->descriptionText->text, "Win back 12.500");
  // The popup's button is pressed, yet the result names a different place, so nothing may be
  // announced.
  Watch(*reclaim->rewardedVideoButton, "fortune_wheel_rewarded");
  EXPECT_TRUE(seen.empty()) << "another place's video";
  Watch(*reclaim->rewardedVideoButton);
  Settle();
  // Exactly one announcement, made once the popup had already changed back to Main.
  EXPECT_EQ(seen, std::vector<std::string>{"reclaim after GaltripReclaim>Main"});
  EXPECT_EQ(Current(), MenuType::Main);
}

// The icon: a fresh copy per show, the previous one gone, none without a template.
TEST_F(RewardedOfferMenusTest, TheFinishPopupShowsOneFreshIconPerShowAndItsOwnDescription) {
  // Built as a Transform prefab and converted, because the icon argument takes any component.
  const auto icon = engine::Prefab<engine::Component>(engine::Prefab<engine::Transform>::Make("Icon", [](engine::GameObject* parent) {
    return engine::GameObject::Create("Icon", parent)->transform();
  }));
  // The 3 fills the description's placeholder, giving "x3" in the text checked below.
  NavigateAndSettle(MenuType::Finish, FinishMenuArgs(icon, {}, {}, "FINISH.DESCRIPTION", {3}));
  auto* finish = Menu<FinishMenu>(MenuType::Finish);
  EXPECT_EQ(finish->rewardedVideoButton->GetAdPlace(), AdPlaces::second_chance_rewarded)
      << "a place of its own: the main lobby's would also pay the main lobby's gems";
  EXPECT_EQ(finish->descriptionText->text, "One more try at x3");
  engine::GameObject* first = finish->ActiveIcon();
  ASSERT_NE(first, nullptr);
  MenuManager::ReturnPreviousMenu();
  Settle();
  NavigateAndSettle(MenuType::Finish, FinishMenuArgs(icon, {}));
  world.Step();  // the old icon goes at the end of the frame
  // A count of 1 shows that the first icon was removed and not merely joined by the second.
  EXPECT_EQ(finish->templateParent->childCount(), 1);
  EXPECT_NE(finish->ActiveIcon(), first);
  EXPECT_EQ(finish->descriptionText->text, "One more try at x3") << "no key keeps the text";
  MenuManager::ReturnPreviousMenu();
  Settle();
  // An empty prefab still has to clear the icon of the show before.
  NavigateAndSettle(MenuType::Finish, FinishMenuArgs({}, {}));
  world.Step();
  EXPECT_EQ(finish->ActiveIcon(), nullptr);
  EXPECT_EQ(finish->templateParent->childCount(), 0);

  MenuManager::ReturnPreviousMenu();
  Settle();
  // The base argument type is not enough for the finish popup. The expected text names its own
  // "Args" and would not match a message naming "BaseRewardedFeatureMenu.Args".
  NavigateAndSettle(MenuType::Finish, RewardedFeatureArgs());
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "param must be Args"));
}

}  // namespace
}  // namespace tovak::game
