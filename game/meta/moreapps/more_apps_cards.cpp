/*
 * Builds app cards in memory from a content key and hands each back as a task that is already
 * complete, so nothing is downloaded for them. InstantiateAsync cuts the prefix off the key,
 * parses the rest as an app and passes that to BuildCard, which asks IsInstalled which state text
 * to show. A key that fails one of these steps goes on unchanged to the base class.
 */
#include "game/meta/moreapps/more_apps_cards.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_app.h"
#include "game/foundation/text/localization_utils.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "sdk/device/device_bridge.h"

namespace tovak::game {
namespace {

constexpr engine::Color kCardColor{0.2f, 0.16f, 0.36f, 1};

bool IsInstalled(TovakApp app) {
  // The match is on the whole package name, case included: Galtrip is looked up as
  // "com.tovak.Galtrip".
  const std::string package = "com.tovak." + ToString(app);
  const std::vector<std::string> installed = sdk::device::DeviceBridge::DefaultInstance()->InstalledPackages();
  return std::find(installed.begin(), installed.end(), package) != installed.end();
}

engine::GameObject* BuildCard(TovakApp app, engine::Transform* parent) {
  engine::ConstructionScope scope;
  engine::GameObject* card = engine::GameObject::Create("Card " + ToString(app), parent ? parent->gameObject() : nullptr);
  RectTransformUtils::Stretch(card->AddComponent<engine::RectTransform>());
  engine::Image* face = card->AddComponent<engine::Image>();
  face->color = kCardColor;
  engine::ShowPicture(face, "popup-frame");
  face->raycastTarget = false;  // the card's tap is the item's
  PlainText(card, "AppName", {700, 140}, {0, 120}, 84, ToString(app));
  // The device is asked once, while the card is built, so a finished card keeps its text when the
  // app is installed or removed later.
  PlainText(card, "AppState", {700, 80}, {0, -40}, 40,
            LocalizationUtils::GetLocalizedString(IsInstalled(app) ? "MORE_APPS.INSTALLED" : "MORE_APPS.GET"));
  return card;
}

}  // namespace

engine::Task<std::vector<std::string>> MoreAppsCardCatalog::CheckForCatalogUpdates() {
  return engine::Task<std::vector<std::string>>::FromResult({});
}

engine::Task<void> MoreAppsCardCatalog::UpdateCatalogs(std::vector<std::string> /*catalogs*/) {
  return engine::Task<void>::CompletedTask();
}

std::shared_ptr<ContentInstance> MoreAppsCardCatalog::InstantiateAsync(std::string key, engine::Transform* parent) {
  // The name is a view into key, not a copy: "more_apps/Galtrip" gives "Galtrip", while a key
  // without the prefix, or with nothing after it, gives an empty name. It must not be read once
  // key has been moved.
  const std::string_view name = std::string_view(key).starts_with(kKeyPrefix) ? std::string_view(key).substr(kKeyPrefix.size())
                                                                               : std::string_view();
  const std::optional<TovakApp> app = name.empty() ? std::nullopt : ParseTovakApp(name);
  if (!app) return IContentCatalog::InstantiateAsync(std::move(key), parent);
  engine::Ref<engine::GameObject> card(BuildCard(*app, parent));
  return std::make_shared<ContentInstance>(engine::Task<engine::Ref<engine::GameObject>>::FromResult(card));
}

}  // namespace tovak::game
