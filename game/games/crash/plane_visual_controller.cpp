/*
 * Recolours the flying object, its trail and its glow as phase updates arrive, and switches the
 * jet fire on flight events. The subscriptions are made in Start and last until OnDestroy, not
 * just while the component is enabled. A visual part that is not set is skipped.
 */
#include "game/games/crash/plane_visual_controller.h"

namespace tovak::game {

void PlaneVisualController::Start() {
  TovakBehaviour::Start();
  SetJetActive(false);
  if (PlanePhaseController* phases = planePhaseController.get())
    subscriptions_.Add(phases->OnColorUpdate.Subscribe([this](engine::Color color, float progress) { OnColorUpdate(color, progress); }));
  subscriptions_.Add(Subscribe(&PlaneVisualController::OnFlightStarted));
  subscriptions_.Add(Subscribe(&PlaneVisualController::OnFlyAway));
}

void PlaneVisualController::OnDestroy() {
  subscriptions_.Clear();
  TovakBehaviour::OnDestroy();
}

void PlaneVisualController::SetJetActive(bool active) {
  if (jetFire) jetFire->SetActive(active);
}

void PlaneVisualController::ChangeOpacity(float opacity) {
  if (!glowImage) return;
  // Only the alpha changes, so the glow keeps its own hue while the other parts take the phase
  // colour.
  engine::Color color = glowImage->color;
  color.a = opacity;
  glowImage->color = color;
}

void PlaneVisualController::OnColorUpdate(engine::Color color, float progress) {
  if (lineRenderer) {
    lineRenderer->color = color;
    lineRenderer->SetFillColor(color);
  }
  if (targetImage) targetImage->color = color;
  ChangeOpacity(progress);
}

void PlaneVisualController::OnFlightStarted(const FlightStartedEvent&) { SetJetActive(true); }

void PlaneVisualController::OnFlyAway(const FlyAwayEvent&) {
  SetJetActive(false);
  // Sends the starting look through the same path as a phase update, with progress 0 so that the
  // glow turns fully transparent.
  OnColorUpdate(planePhaseController ? planePhaseController->StartColor() : engine::Color::white(), 0);
}

}  // namespace tovak::game
