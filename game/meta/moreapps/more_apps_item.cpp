/*
 * Loads one visual for a card and turns the outcome into the card's state. Init stores the entry
 * and calls Spawn, which checks the key and starts SpawnAsync; that races the catalogue's task
 * against a timer and ends in Ready or Retry. Spawn, SpawnAsync and the engine's callbacks share
 * three fields: is_spawning_ keeps a second load out, cts_ ends the wait early, and handle_ lets
 * OnDestroy give the visual back.
 */
#include "game/meta/moreapps/more_apps_item.h"

#include <exception>
#include <stdexcept>
#include <string_view>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/text/string_utils_unicode.h"
#include "game/services/device/native_utils_factory.h"
#include "game/shell/config/content_catalog.h"

namespace tovak::game {
namespace {

bool IsBlank(std::string_view text) { return unicode::Trim(unicode::ToUtf16(text)).empty(); }

// Gives a handle that is still valid back to the catalogue; a failure there is logged.
void Release(IContentCatalog& catalog, const std::shared_ptr<ContentInstance>& handle) {
  if (!handle || !handle->IsValid()) return;
  // OnDestroy and the end of SpawnAsync call this outside any try block, so an exception has to
  // stop here.
  try {
    catalog.ReleaseInstance(handle);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

}  // namespace

void MoreAppsItem::Init(const AppPreviewModel* model) {
  if (!model) throw std::invalid_argument("model");
  app_preview_ = *model;
  Spawn();
}

void MoreAppsItem::Spawn() {
  if (is_spawning_) return;
  if (!app_preview_ || IsBlank(app_preview_->Bundle)) {
    engine::Debug::LogError("Bundle is not valid for MoreAppsItem.");
    SetState(UIStates::Retry);
    return;
  }
  SetState(UIStates::Loading);
  // Set before the call, because SpawnAsync clears the flag at its end; set afterwards, it could
  // stay true for a load that finishes at once.
  is_spawning_ = true;
  SpawnAsync().ForgetOwnedBy(OwnedTasks());
}

void MoreAppsItem::RedirectApp() {
  if (!app_preview_ || IsBlank(app_preview_->Link)) {
    engine::Debug::LogWarning("MoreAppsItem Link is missing.");
    return;
  }
  NativeUtilsFactory::OpenUrl(app_preview_->Link);
}

void MoreAppsItem::OnDisable() {
  // The waiting SpawnAsync then resumes, finds no visual and shows Retry; the source itself stays
  // until CancelLoad replaces it.
  if (cts_) cts_->Cancel();
}

void MoreAppsItem::OnDestroy() {
  CancelLoad();
  instance_ = nullptr;
  const std::shared_ptr<ContentInstance> handle = std::move(handle_);
  Release(*ContentCatalog::Current(), handle);
}

void MoreAppsItem::CancelLoad() {
  if (!cts_) return;
  cts_->Cancel();
  cts_.reset();
}

engine::Task<void> MoreAppsItem::SpawnAsync() {
  CancelLoad();
  cts_ = std::make_unique<engine::CancellationTokenSource>();
  const engine::CancellationToken token = cts_->Token();
  // After the wait the card may be gone, so the code checks self before it touches a member and
  // keeps the catalogue and the handle in locals, which outlive the card.
  const engine::Ref<MoreAppsItem> self(this);
  const std::shared_ptr<IContentCatalog> catalog = ContentCatalog::Current();

  std::shared_ptr<ContentInstance> handle;
  engine::Ref<engine::GameObject> made;
  try {
    handle = catalog->InstantiateAsync(app_preview_->Bundle, parent ? parent.get() : transform());
    handle_ = handle;
    // NOTE: giving up only stops the waiting; the catalogue goes on making the visual, which the
    // release below then removes when it arrives.
    engine::CancellationTokenSource giveUp = engine::CancellationTokenSource::CreateLinkedTokenSource({token});
    // 20 * 1000 gives 20000 ms, counted in unscaled time so that a changed game speed does not
    // stretch the limit. The linked source ends the timer when the card gives up, and also once
    // the race is decided.
    auto timeout = engine::Delay(kSpawnTimeoutSeconds * 1000, engine::DelayType::UnscaledDeltaTime, giveUp.Token());
    auto first = engine::WhenAny(handle->Made(), timeout);
    co_await first;
    giveUp.Cancel();
    // The task is asked again instead of the race's winner, so a visual that arrives together with
    // the timeout still counts. A task that is still running leaves made null, which leads to
    // Retry.
    const auto& result = handle->Made();
    if (result.IsCompletedSuccessfully())
      made = result.Result();
    else if (result.IsFaulted())
      engine::Debug::LogException(result.Exception());
  } catch (const engine::OperationCanceled&) {
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }

  if (!self) {  // destroyed while waiting: nothing of this card is left to show the visual
    Release(*catalog, handle);
    co_return;
  }
  is_spawning_ = false;
  instance_ = made;
  SetState(instance_ ? UIStates::Ready : UIStates::Retry);
  if (!instance_) Release(*catalog, handle);
}

}  // namespace tovak::game
