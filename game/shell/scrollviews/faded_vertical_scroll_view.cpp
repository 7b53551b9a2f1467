/*
 * Sets both shades once on enabling, since the event reports only later scrolling, then again on
 * scroll changes; the normalized position runs from 1 (top) to 0 (bottom).
 */
#include "game/shell/scrollviews/faded_vertical_scroll_view.h"

namespace tovak::game {

void FadedVerticalScrollView::OnEnable() {
  if (!scrollRect) return;
  scrolled_ = scrollRect->onValueChanged.Subscribe([this](engine::Vector2) { UpdateFades(); });
  UpdateFades();
}

void FadedVerticalScrollView::UpdateFades() {
  if (!scrollRect) return;
  const float p = scrollRect->verticalNormalizedPosition();
  if (fadeTop) fadeTop->SetActive(p < 1 - topFadeOffset);
  if (fadeBottom) fadeBottom->SetActive(p - bottomFadeOffset > bottomFadeOffset);
}

}  // namespace tovak::game
