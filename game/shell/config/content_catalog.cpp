/*
 * Keeps the installed content catalogue and runs its start-up update. Current puts an empty
 * catalogue into the slot when none is there, and Install swaps it. UpdateAsync works on the
 * catalogue it was handed, so a later Install does not change which one is updated.
 */
#include "game/shell/config/content_catalog.h"

#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/localization/localization.h"

namespace tovak::game {
namespace {

class EmptyContentCatalog final : public IContentCatalog {
 public:
  engine::Task<std::vector<std::string>> CheckForCatalogUpdates() override {
    return engine::Task<std::vector<std::string>>::FromResult({});
  }
  engine::Task<void> UpdateCatalogs(std::vector<std::string>) override { return engine::Task<void>::CompletedTask(); }
};

std::shared_ptr<IContentCatalog>& Slot() {
  static std::shared_ptr<IContentCatalog> installed;
  return installed;
}

}  // namespace

// The failure travels in the handle's task, so a caller meets it on waiting, not on this call.
std::shared_ptr<ContentInstance> IContentCatalog::InstantiateAsync(std::string key, engine::Transform* /*parent*/) {
  return std::make_shared<ContentInstance>(engine::Task<engine::Ref<engine::GameObject>>::FromException(
      std::make_exception_ptr(std::runtime_error("No content asset under " + key))));
}

void IContentCatalog::ReleaseInstance(const std::shared_ptr<ContentInstance>& instance) {
  if (instance) instance->Release();
}

std::shared_ptr<IContentCatalog> ContentCatalog::Current() {
  if (!Slot()) Slot() = std::make_shared<EmptyContentCatalog>();
  return Slot();
}

// A null leaves the slot empty, and the next Current fills it.
void ContentCatalog::Install(std::shared_ptr<IContentCatalog> catalog) { Slot() = std::move(catalog); }

engine::Task<void> ContentCatalog::UpdateAsync(std::shared_ptr<IContentCatalog> catalog, engine::CancellationToken token) {
  auto localized = engine::WaitUntil([] { return engine::Localization::IsReady(); }, token);
  co_await localized;
  auto check = catalog->CheckForCatalogUpdates();
  std::vector<std::string> catalogs = co_await check;
  // The check is not given the token, so a cancel during it is noticed here, before an update
  // starts. After this point a cancel no longer stops the task.
  token.ThrowIfCancellationRequested();
  if (catalogs.empty()) co_return;
  auto update = catalog->UpdateCatalogs(std::move(catalogs));
  co_await update;
}

}  // namespace tovak::game
