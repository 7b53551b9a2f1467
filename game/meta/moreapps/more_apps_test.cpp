/*
 * Drives the more-apps menu through a started app, from configuration JSON to card states, with
 * time advanced by hand. Most tests use ScriptedCatalog, which holds each request open until the
 * test calls Deliver or Fail, so loading, timeout, retry and hiding can be observed one by one.
 * The fixture installs that catalogue and the layouts during startup, and Open and Close navigate
 * and wait for the menu to settle. The last test installs MoreAppsCardCatalog instead and checks
 * the real cards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/text.h"
#include "game/foundation/text/localization_utils.h"
#include "game/meta/moreapps/more_apps_cards.h"
#include "game/meta/moreapps/more_apps_item.h"
#include "game/meta/moreapps/more_apps_layouts.h"
#include "game/meta/moreapps/more_apps_menu.h"
#include "game/shell/config/content_catalog.h"
#include "game/shell/startup/started_app_test_util.h"
#include "sdk/analytics/analytics_test_util.h"
#include "sdk/device/device_bridge.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using testing::StartedApp;

// Three apps, the second without a link, and an entry whose content key is blank.
const char* kMoreApps = R"({"items":[
  {"bundle":"cards/corvane","link":"https://apps.example/corvane"},
  {"bundle":"cards/brivet","link":" "},
  {"bundle":"  ","link":"https://apps.example/none"},
  {"bundle":"cards/galtrip","link":"https://apps.example/galtrip"}]})";

// A catalogue whose visuals arrive when the test hands them over.
class ScriptedCatalog final : public IContentCatalog {
 public:
  // One call of InstantiateAsync: what was asked for, and the promise that completes its handle.
  // The parent is held as a Ref because the card may be destroyed before the visual is delivered.
  struct Request {
    std::string key;
    engine::Ref<engine::Transform> parent;
    engine::TaskCompletionSource<engine::Ref<engine::GameObject>> made;
  };

  engine::Task<std::vector<std::string>> CheckForCatalogUpdates() override {
    return engine::Task<std::vector<std::string>>::FromResult({});
  }
  engine::Task<void> UpdateCatalogs(std::vector<std::string>) override { return engine::Task<void>::CompletedTask(); }
  std::shared_ptr<ContentInstance> InstantiateAsync(std::string key, engine::Transform* parent) override {
    requests.push_back(std::make_unique<Request>(Request{std::move(key), parent, {}}));
    // The handle wraps a task that stays open until Deliver or Fail completes it, which keeps the
    // card in Loading.
    return std::make_shared<ContentInstance>(requests.back()->made.GetTask());
  }
  void ReleaseInstance(const std::shared_ptr<ContentInstance>& instance) override {
    // Counts calls, including those for handles whose visual has not arrived yet, and then lets
    // the base class do the real release.
    ++releases;
    IContentCatalog::ReleaseInstance(instance);
  }

  // Makes the visual of request `index` under the parent it was asked for.
  engine::Ref<engine::GameObject> Deliver(size_t index) {
    // An index beyond the requests made throws std::out_of_range, so a wrong index ends the test
    // instead of reading stray memory.
    Request& request = *requests.at(index);
    engine::Ref<engine::GameObject> visual = engine::GameObject::Create("Visual " + request.key, request.parent->gameObject());
    request.made.SetResult(visual);
    return visual;
  }
  void Fail(size_t index) { requests.at(index)->made.TrySetException(std::make_exception_ptr(std::runtime_error("download failed"))); }

  std::vector<std::unique_ptr<Request>> requests;
  int releases = 0;
};

class MoreAppsTest : public ::testing::Test {
 protected:
  // Startup runs Install through the callback, and the configuration value takes the place of the
  // remote list.
  MoreAppsTest()
      : app([this] { Install(); }, {{"more_apps_model", kMoreApps}}) {}

  void Install() {
    RegisterMoreAppsLayouts();
    ContentCatalog::Install(catalog);
  }
  void Settle() {
    // A failed ASSERT leaves only this helper; the calling test goes on and has to check its own
    // conditions.
    ASSERT_TRUE(app.run.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }, 200));
  }
  // Opens the menu and waits until its cards are paged.
  MoreAppsMenu* Open() {
    MenuManager::Navigate(MenuType::MoreApps);
    Settle();
    auto* menu = dynamic_cast<MoreAppsMenu*>(MenuManager::Service()->GetMenu(MenuType::MoreApps));
    // The result is not checked here: if the cards never get paged, the caller's own expectations
    // on Items and PageCount fail.
    if (menu) app.run.StepUntil([&] { return menu->scrollPaging->PageCount() > 0; }, 20);
    return menu;
  }
  void Close() {
    MenuManager::ReturnPreviousMenu();
    Settle();
  }
  std::vector<UIStates> States(const MoreAppsMenu& menu) const {
    std::vector<UIStates> states;
    for (const auto& item : menu.Items()) states.push_back(item->State());
    return states;
  }
  // Opened links are read back from the recorded analytics lines. Whole lines are returned, so
  // callers search them for the address instead of comparing for equality.
  std::vector<std::string> OpenedUrls() const {
    std::vector<std::string> opened;
    for (const std::string& line : sdk::analytics::testing::RecordLines(*app.run.sink))
      if (line.find("open_url") != std::string::npos) opened.push_back(line);
    return opened;
  }

  // Must stay declared before app: members are built in order of declaration, and building app
  // already runs Install, which reads this pointer.
  std::shared_ptr<ScriptedCatalog> catalog = std::make_shared<ScriptedCatalog>();
  StartedApp app;
};

TEST_F(MoreAppsTest, TheCardsArePagedInTheConfiguredOrderAndShowTheirVisualsOnceLoaded) {
  ASSERT_TRUE(app.started);
  // Opened before the menu, because the blank entry logs its error while the cards are being
  // built.
  engine::testing::LogCapture log;
  MoreAppsMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 4u);
  EXPECT_EQ(menu->scrollPaging->PageCount(), 4);
  EXPECT_EQ(menu->Items()[1]->AppPreview()->Bundle, "cards/brivet");
  // Four entries but three requests: Spawn turns the entry with two spaces as its key away before
  // it reaches the catalogue.
  ASSERT_EQ(catalog->requests.size(), 3u) << "the blank key is never asked for";
  // Request numbers and card numbers drift apart after the blank entry: request 2 belongs to card
  // 3.
  EXPECT_EQ(catalog->requests[2]->key, "cards/galtrip");
  EXPECT_EQ(States(*menu), (std::vector<UIStates>{UIStates::Loading, UIStates::Loading, UIStates::Retry, UIStates::Loading}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bundle is not valid for MoreAppsItem."));
  bool reset = false;
  // The animator keeps a list of what it was asked to do, so the trigger can be found there
  // without playing an animation.
  for (const engine::AnimatorRequest& request : menu->animator->requests())
    reset = reset || (request.kind == engine::AnimatorRequest::Kind::SetTrigger && request.hash == MoreAppsMenu::Reset());
  EXPECT_TRUE(reset) << "the paging announced its pages";

  engine::Ref<engine::GameObject> visual = catalog->Deliver(0);
  // Completing the task does not update the card by itself here; the step gives the waiting
  // SpawnAsync its turn.
  app.run.Step();
  EXPECT_EQ(menu->Items()[0]->State(), UIStates::Ready);
  EXPECT_EQ(menu->Items()[0]->Instance(), visual.get());
  EXPECT_TRUE(visual->activeInHierarchy());

  menu->Items()[0]->RedirectApp();
  // The second entry's link is a single space, which counts as blank, so this call warns and the
  // number of opened links stays at one.
  menu->Items()[1]->RedirectApp();
  ASSERT_EQ(OpenedUrls().size(), 1u);
  EXPECT_NE(OpenedUrls()[0].find("https://apps.example/corvane"), std::string::npos);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "MoreAppsItem Link is missing."));

  Close();
  // The second showing finds the pages in place and returns early from SetupAsync, so card 0 keeps
  // the very visual delivered before.
  Open();
  EXPECT_EQ(menu->Items().size(), 4u) << "built once";
  EXPECT_EQ(menu->Items()[0]->Instance(), visual.get());
}

TEST_F(MoreAppsTest, ALoadOverTwentySecondsEndsInRetryAndTheLateVisualIsReleased) {
  ASSERT_TRUE(app.started);
  MoreAppsMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  MoreAppsItem* card = menu->Items()[0].get();
  // 19500 ms stays under the limit of 20000. The further 700 brings it to 20200, with room for the
  // cards having started a frame or so apart.
  app.run.StepFor(19500);
  EXPECT_EQ(card->State(), UIStates::Loading);
  app.run.StepFor(700);
  EXPECT_EQ(card->State(), UIStates::Retry);
  EXPECT_FALSE(card->IsSpawning());
  // All three releases happen before a visual exists; the blank card never had a handle to give
  // back.
  EXPECT_EQ(catalog->releases, 3) << "the three cards gave up";

  engine::Ref<engine::GameObject> late = catalog->Deliver(0);
  app.run.Step();
  // The Ref turns false once its object is destroyed, which shows that the visual was removed and
  // not merely left unused.
  EXPECT_FALSE(late) << "removed on arrival";
  EXPECT_EQ(card->Instance(), nullptr);
  EXPECT_EQ(card->State(), UIStates::Retry);
}

TEST_F(MoreAppsTest, RetryLoadsAgainOnlyWhenNoLoadIsUnderWay) {
  ASSERT_TRUE(app.started);
  engine::testing::LogCapture log;
  MoreAppsMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  MoreAppsItem* card = menu->Items()[0].get();
  // Spawn returns at its is_spawning_ check, so the request count stays at three.
  card->OnRetryBtnClicked();
  EXPECT_EQ(catalog->requests.size(), 3u) << "no second load while one is under way";

  // Failing the request ends the race at once, so Retry comes without waiting for the timeout; the
  // exception is logged on the way.
  catalog->Fail(0);
  app.run.Step();
  EXPECT_EQ(card->State(), UIStates::Retry);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "download failed"));

  card->OnRetryBtnClicked();
  EXPECT_EQ(card->State(), UIStates::Loading);
  ASSERT_EQ(catalog->requests.size(), 4u);
  EXPECT_EQ(catalog->requests[3]->key, "cards/corvane");
  // The retry made a new request at the end of the list, so index 3 is card 0 again; request 0 is
  // already finished.
  engine::Ref<engine::GameObject> visual = catalog->Deliver(3);
  app.run.Step();
  EXPECT_EQ(card->State(), UIStates::Ready);
  EXPECT_EQ(card->Instance(), visual.get());

  MoreAppsItem* blank = menu->Items()[2].get();
  // A retry does not get round the key check: the blank entry logs its error and falls back to
  // Retry without a request.
  blank->OnRetryBtnClicked();
  EXPECT_EQ(blank->State(), UIStates::Retry) << "the same check again";
  EXPECT_EQ(catalog->requests.size(), 4u);
}

TEST_F(MoreAppsTest, HidingTheMenuDuringALoadEndsInRetryAndReleasesTheVisualThatArrivesLater) {
  ASSERT_TRUE(app.started);
  MoreAppsMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  MoreAppsItem* card = menu->Items()[0].get();
  Close();
  // Hiding cancels the wait, but the card changes its state when its coroutine resumes, hence the
  // step before the checks.
  app.run.Step();
  EXPECT_EQ(card->State(), UIStates::Retry);
  EXPECT_FALSE(card->IsSpawning());

  engine::Ref<engine::GameObject> late = catalog->Deliver(0);
  app.run.Step();
  EXPECT_FALSE(late);

  Open();
  // Showing the menu again does not call Init on existing cards, so the card waits for its retry
  // button and no request is added.
  EXPECT_EQ(card->State(), UIStates::Retry) << "not reloaded until its retry";
  EXPECT_EQ(catalog->requests.size(), 3u);
}

TEST_F(MoreAppsTest, AMenuClosedWhileItsCardsAreBuiltBuildsThemAfreshOnTheNextShowing) {
  ASSERT_TRUE(app.started);
  MenuManager::Navigate(MenuType::MoreApps);
  // Open is avoided here because it waits until the cards are paged, and this test needs the menu
  // while the build is still going on.
  Settle();
  auto* menu = dynamic_cast<MoreAppsMenu*>(MenuManager::Service()->GetMenu(MenuType::MoreApps));
  ASSERT_NE(menu, nullptr);
  engine::Transform* content = menu->scrollPaging->content->transform();
  // Guards the premise of the test: with all four cards made there would be no unfinished build
  // left to cancel.
  ASSERT_LT(content->childCount(), 4) << "closed before the last card";
  Close();
  // Lets the cancelled build resume and remove its cards; the page count is still 0 because Setup
  // was never reached.
  app.run.Step();
  EXPECT_EQ(menu->scrollPaging->PageCount(), 0);

  Open();
  ASSERT_EQ(menu->Items().size(), 4u);
  app.run.Step();
  // Counts the children of the content and not Items(), since cards left over from the first build
  // would show up only there.
  EXPECT_EQ(content->childCount(), 4) << "no card of the cut build is left";
  EXPECT_EQ(menu->Items()[0]->AppPreview()->Bundle, "cards/corvane");
}

// The packaged cards: one per app of the family named by its key, saying whether the device has it.
TEST(MoreAppsCardsTest, ThePackagedCatalogueMakesACardPerAppOfTheFamilyAndFailsOtherKeys) {
  StartedApp app([] {
    RegisterMoreAppsLayouts();
    ContentCatalog::Install(std::make_shared<MoreAppsCardCatalog>());
    // Set during startup because a card reads the installed packages once, when it is built.
    // Galtrip is on the list and Dalmor is not, which gives one card of each kind.
    sdk::device::DeviceBridge::DefaultInstance()->SetInstalledPackages({"com.tovak.Galtrip"});
  }, {{"more_apps_model", R"({"items":[
    {"bundle":"more_apps/Galtrip","link":"https://tovak.games/apps/galtrip"},
    {"bundle":"more_apps/Dalmor","link":"https://tovak.games/apps/dalmor"},
    {"bundle":"more_apps/Nowhere","link":"https://tovak.games/apps/nowhere"}]})"}});
  ASSERT_TRUE(app.started);
  engine::testing::LogCapture log;
  MenuManager::Navigate(MenuType::MoreApps);
  ASSERT_TRUE(app.run.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }, 200));
  auto* menu = dynamic_cast<MoreAppsMenu*>(MenuManager::Service()->GetMenu(MenuType::MoreApps));
  ASSERT_NE(menu, nullptr);
  // The size is tested first so that Items()[2] is not read from an empty list; the menu fills the
  // list only at the end of the build.
  ASSERT_TRUE(app.run.StepUntil([&] { return menu->Items().size() == 3 && menu->Items()[2]->State() != UIStates::Loading; }, 100));
  ASSERT_EQ(menu->Items()[0]->State(), UIStates::Ready);
  EXPECT_EQ(menu->Items()[1]->State(), UIStates::Ready);
  // "Nowhere" has the right prefix but does not parse as an app, so the base class handles the key
  // and the load brings no visual.
  EXPECT_EQ(menu->Items()[2]->State(), UIStates::Retry) << "no app of that name";
  // Finds the state text by the child's name. The fallback string makes a missing child show up as
  // a failed comparison instead of a null access.
  const auto stateOf = [&](size_t i) {
    engine::Transform* card = menu->Items()[i]->Instance()->transform();
    for (int c = 0; c < card->childCount(); ++c)
      if (card->GetChild(c)->gameObject()->name() == "AppState") return card->GetChild(c)->gameObject()->GetComponent<engine::Text>()->text;
    return std::string("no state text");
  };
  EXPECT_EQ(stateOf(0), LocalizationUtils::GetLocalizedString("MORE_APPS.INSTALLED"));
  EXPECT_EQ(stateOf(1), LocalizationUtils::GetLocalizedString("MORE_APPS.GET"));
  // Takes this test's catalogue out again, as the installed one is shared through ContentCatalog
  // and would otherwise outlive the test.
  ContentCatalog::Install(nullptr);
}

}  // namespace
}  // namespace tovak::game
