/*
 * Builds a full-screen overlay in code and drives it from the ads service's playback events. Build
 * makes the canvas root and an inactive screen under it, and Awake subscribes to the start and the
 * end. A start fills in the texts and activates the screen, then Update runs the countdown.
 * Neither a countdown at zero nor a click on skip hides the screen; that waits for the ended
 * event.
 */
#include "game/shell/menus/ad_placeholder.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "game/foundation/text/localization_utils.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

constexpr engine::Vector2 kReferenceResolution{1080, 1920};
constexpr int kSortingOrder = 32000;  // over every canvas of the game

}  // namespace

AdPlaceholder* AdPlaceholder::Build() {
  engine::ConstructionScope scope;
  engine::GameObject* root = engine::GameObject::Create("AdPlaceholder");
  root->AddComponent<engine::RectTransform>();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = kReferenceResolution;
  root->AddComponent<engine::GraphicRaycaster>();

  // Only this child is switched on and off. The component sits on the root, which stays active,
  // and IsShowing reads the child's own flag.
  engine::GameObject* screen = engine::GameObject::Create("AdScreen", root);
  RectTransformUtils::Stretch(screen->AddComponent<engine::RectTransform>());
  auto* backdrop = screen->AddComponent<engine::Image>();
  backdrop->color = engine::Color{0.02f, 0.02f, 0.05f, 0.97f};
  backdrop->raycastTarget = true;  // the game under it takes no taps while the ad plays

  auto* placeholder = root->AddComponent<AdPlaceholder>();
  placeholder->screen = screen;
  placeholder->title = PlainText(screen, "AdTitle", {1000, 120}, {0, 300}, 72);
  placeholder->placement = PlainText(screen, "AdPlacement", {1000, 80}, {0, 180}, 36);
  placeholder->countdown = PlainText(screen, "AdCountdown", {1000, 100}, {0, -40}, 56);
  LabelledButton skip = TextButton(screen, "AdSkipButton", "AD.SKIP", {0, -400});
  placeholder->skipButton = skip.button;
  // The handler holds a Ref and tests it, so a click after the component is gone does nothing.
  engine::Ref<AdPlaceholder> self(placeholder);
  OnClick(skip.button, [self] {
    if (self) self->OnSkipClicked();
  });
  screen->SetActive(false);
  return placeholder;
}

void AdPlaceholder::Awake() {
  // The subscriptions go to the instance that is the default at this moment, so the service must
  // be installed before this runs.
  const std::shared_ptr<sdk::ads::AdsService> ads = sdk::ads::AdsService::DefaultInstance();
  subscriptions_.Add(ads->OnPlaybackStarted.Subscribe({this, &AdPlaceholder::OnPlaybackStarted}));
  subscriptions_.Add(ads->OnPlaybackEnded.Subscribe({this, &AdPlaceholder::OnPlaybackEnded}));
}

void AdPlaceholder::OnPlaybackStarted(const sdk::ads::AdPlayback& playback) {
  const bool rewarded = playback.format == "REWARDED";
  if (title) title->text = LocalizationUtils::GetLocalizedString(rewarded ? "AD.REWARDED_TITLE" : "AD.INTERSTITIAL_TITLE");
  if (placement) placement->text = playback.placement + " (" + playback.adUnitId + ")";
  if (skipButton) skipButton->gameObject()->SetActive(playback.skippable);
  remaining_ms_ = playback.playMs;
  // No non-negative time rounds to -1, so the next call writes the text even when the new ad
  // starts at the number last shown.
  shown_seconds_ = -1;
  ShowCountdown();
  if (screen) screen->SetActive(true);
}

void AdPlaceholder::OnPlaybackEnded() {
  if (screen) screen->SetActive(false);
}

void AdPlaceholder::OnSkipClicked() { sdk::ads::AdsService::DefaultInstance()->SkipFullScreen(); }

void AdPlaceholder::Update() {
  if (!IsShowing()) return;
  // Unscaled: the ad's time is the viewer's, whatever the game's time scale.
  remaining_ms_ = std::max(0.0, remaining_ms_ - static_cast<double>(engine::Time::unscaledDeltaTime()) * 1000.0);
  ShowCountdown();
}

void AdPlaceholder::ShowCountdown() {
  // Rounded up: 4001 ms still shows 5, 4000 ms shows 4, and 0 appears only once the time has run
  // out.
  const int seconds = static_cast<int>(std::ceil(remaining_ms_ / 1000.0));
  // The string is looked up again only when the whole second changes, not on each frame.
  if (seconds == shown_seconds_ || !countdown) return;
  shown_seconds_ = seconds;
  countdown->text = LocalizationUtils::GetLocalizedString("AD.CLOSES_IN", {seconds});
}

}  // namespace tovak::game
