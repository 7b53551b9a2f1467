#pragma once
// Test material of the tutorial engine: a whole app world on the manual clock (StartupWorld) with the
// tutorial overlay in its scene, the remote "tutorials" switches and a stored player; a tutorial whose
// steps a test lists; and two plain steps (wait for a flag, end at once) that count how they ended.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/awaitables.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/tutorial_action.h"
#include "game/tutorial/tutorial_context.h"
#include "game/tutorial/tutorial_events.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_utils.h"

namespace tovak::game::tutorial_test {

// How a step ended: by its own condition, or because the run was cancelled.
struct StepLog {
  int done = 0;
  int cancelled = 0;
};

// Waits, checking once per frame, until *flag is set or the run is cancelled.
class WaitForFlagStep final : public ITutorialAction {
 public:
  WaitForFlagStep(std::shared_ptr<bool> flag, std::shared_ptr<StepLog> log) : flag_(std::move(flag)), log_(std::move(log)) {}
  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override {
    while (!*flag_ && !context->IsCancelled()) {
      auto frame = engine::NextFrame();
      co_await frame;
    }
    ++(context->IsCancelled() ? log_->cancelled : log_->done);
  }

 private:
  std::shared_ptr<bool> flag_;
  std::shared_ptr<StepLog> log_;
};

// Ends in the call.
class ImmediateStep final : public ITutorialAction {
 public:
  explicit ImmediateStep(std::shared_ptr<StepLog> log) : log_(std::move(log)) {}
  engine::Task<void> Run(std::shared_ptr<TutorialContext> /*context*/) override {
    ++log_->done;
    return engine::Task<void>::CompletedTask();
  }

 private:
  std::shared_ptr<StepLog> log_;
};

// A tutorial of the type the test sets, yielding the steps the test lists; `between(i)` runs as the
// tutorial's own code before step i is yielded, and `between(steps.size())` after the last one.
class ListedTutorial final : public BaseTutorial {
 public:
  game::TutorialType type = game::TutorialType::Play;
  std::vector<std::function<std::unique_ptr<ITutorialAction>()>> steps;
  std::function<void(size_t)> between;
  int builds = 0;

  game::TutorialType TutorialType() const override { return type; }
  TutorialActionSequence Build() override {
    ++builds;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (between) between(i);
      co_yield steps[i]();
    }
    if (between) between(steps.size());
  }
};

// A store holding a returning player with these extra properties (e.g. {"scc", 4}, {"tp", ...}).
inline std::shared_ptr<engine::MemoryStore> StoredPlayer(nlohmann::json properties = nlohmann::json::object()) {
  auto store = std::make_shared<engine::MemoryStore>();
  engine::Prefs::SetStore(store);
  PrefsUtils::ClearCacheForTests();
  properties["fs"] = false;
  PrefsUtils::SetValue<std::string>(PrefsKeys::Account::Properties, properties.dump());
  engine::Prefs::Save();
  engine::Prefs::SetStore(nullptr);
  PrefsUtils::ClearCacheForTests();
  return store;
}

// Plain pointer templates (a rect and the pointer, no images) under the overlay's template paths.
inline void RegisterPlainPointerTemplates() {
  const auto plain = []<class T>(std::string_view path) {
    engine::Resources::RegisterPrefab(std::string(path), engine::Prefab<T>::Make(std::string(path), [](engine::GameObject* parent) {
      engine::GameObject* object = engine::GameObject::Create("Pointer", parent);
      object->AddComponent<engine::RectTransform>();
      return object->AddComponent<T>();
    }));
  };
  plain.template operator()<TutorialHandPointer>(TutorialTemplatePaths::HandPointer);
  plain.template operator()<TutorialArrowPointer>(TutorialTemplatePaths::ArrowPointer);
  plain.template operator()<TutorialSwipePointer>(TutorialTemplatePaths::SwipePointer);
  plain.template operator()<TutorialMoveAndClickPointer>(TutorialTemplatePaths::MoveAndClickPointer);
}

// One entry of the remote "tutorials" list.
inline nlohmann::json Entry(game::TutorialType type, bool enabled, nlohmann::json properties = nullptr) {
  return {{"tutorial_type", static_cast<int>(type)}, {"enabled", enabled}, {"properties", std::move(properties)}};
}

// The app started up to its main menu, with the tutorial overlay (plain pointer templates, no bubble)
// and the remote tutorial switches in.
class TutorialWorld {
 public:
  explicit TutorialWorld(std::initializer_list<nlohmann::json> tutorialsData,
                         nlohmann::json storedProperties = nlohmann::json::object())
      : run(TovakApp::Corvane, StoredPlayer(std::move(storedProperties))) {
    run.server->SetValues({{"leaderboard_model", startup_test::OneLeaderboard()},
                           {"tutorials", nlohmann::json{{"tutorials_data", std::vector<nlohmann::json>(tutorialsData)}}.dump()}});
    RegisterPlainPointerTemplates();
    run.BuildScene([this](ShellScene& built) { overlay = BuildTutorialOverlay(built.canvas->gameObject()); });
    run.StepUntil([] { return TutorialUtils::IsTutorialsValid() && TutorialUtils::Account(); }, 1000);
  }

  TutorialController& Service() const { return *overlay.controller; }

  // A registered tutorial on its own object under the overlay's tutorial parent.
  ListedTutorial* AddTutorial(game::TutorialType type, std::string name = "Tutorial") {
    engine::GameObject* object = engine::GameObject::Create(std::move(name), overlay.root);
    object->AddComponent<engine::RectTransform>();
    object->SetActive(false);
    auto* tutorial = object->AddComponent<ListedTutorial>();
    tutorial->type = type;
    object->SetActive(true);
    return tutorial;
  }

  startup_test::StartupWorld run;
  TutorialOverlay overlay;
};

}  // namespace tovak::game::tutorial_test
