#pragma once
// MoreAppsItem: one card of the more-apps menu. It loads the card's visual from the content catalogue
// under the app's content key, shows Loading while it comes, Ready once it is there and Retry (with a
// retry button) when the key is blank, the load fails, takes more than 20 s or the card is disabled
// meanwhile; a visual that arrives after the card gave up waiting is released. A tap opens the app's
// store link. Members are set by the layout; main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/account/feature_models.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/mainmenu/ui_states.h"
#include "game/shell/config/content_instance.h"

namespace tovak::game {

class MoreAppsItem : public TovakBehaviour {
 public:
  static constexpr int32_t kSpawnTimeoutSeconds = 20;

  // ---- layout data
  StateBy<UIStates, engine::GameObject> moreAppsItemState;
  engine::Ref<engine::Transform> parent;  // where the loaded visual is placed; the card itself when unset

  // Keeps a copy of the entry and starts loading its visual. std::invalid_argument "model" for none.
  void Init(const AppPreviewModel* model);
  // Starts a load unless one is under way; a blank content key logs an error and shows Retry.
  void Spawn();
  // Bound to the retry button.
  void OnRetryBtnClicked() { Spawn(); }
  // Bound to the card's tap: opens the app's link, or warns when it has none.
  void RedirectApp();
  void SetState(UIStates state) { moreAppsItemState.SetState(state); }

  UIStates State() const { return moreAppsItemState.State(); }
  bool IsSpawning() const { return is_spawning_; }
  // The loaded visual; null while none is shown.
  engine::GameObject* Instance() const { return instance_.get(); }
  const std::optional<AppPreviewModel>& AppPreview() const { return app_preview_; }

 protected:
  // Gives up waiting for a running load.
  void OnDisable() override;
  // Gives up waiting and releases the visual.
  void OnDestroy() override;

 private:
  engine::Task<void> SpawnAsync();
  void CancelLoad();

  std::optional<AppPreviewModel> app_preview_;
  bool is_spawning_ = false;
  std::unique_ptr<engine::CancellationTokenSource> cts_;
  std::shared_ptr<ContentInstance> handle_;  // of the latest load
  engine::Ref<engine::GameObject> instance_;
};

}  // namespace tovak::game
