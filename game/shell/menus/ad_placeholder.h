#pragma once
// AdPlaceholder: what a person sees while the ad stand-in "plays" a full-screen ad in a drawn run (the
// window, or an off-screen screenshot): a screen over everything that says what plays (a rewarded video
// or an advertisement, and its placement), counts down to its close, and offers a skip where the ad
// allows one (interstitials). It blocks the taps on the game meanwhile. Headless runs make none. Made once
// by the app after the shell's scene; main thread only.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "sdk/ads/ads_service.h"

namespace tovak::game {

class AdPlaceholder final : public engine::Behaviour {
 public:
  // Builds the placeholder on a canvas of its own, drawn over every other; it listens to the installed
  // ad stand-in from then on.
  static AdPlaceholder* Build();

  engine::Ref<engine::GameObject> screen;  // shown while an ad plays
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> placement;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Button> skipButton;

  bool IsShowing() const { return screen && screen->activeSelf(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnPlaybackStarted(const sdk::ads::AdPlayback& playback);
  void OnPlaybackEnded();
  void OnSkipClicked();
  void ShowCountdown();

  engine::SubscriptionSet subscriptions_;
  double remaining_ms_ = 0;
  int shown_seconds_ = -1;
};

}  // namespace tovak::game
