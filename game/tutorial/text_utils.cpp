/*
 * Reveals a text by raising the component's limit of visible characters, either over several
 * frames or in one go. Both forms lay the text out first, because the limit is measured against
 * the character count of the finished mesh.
 */
#include "game/tutorial/text_utils.h"

#include <algorithm>
#include <cmath>

#include "engine/async/awaitables.h"
#include "engine/core/time.h"

namespace tovak::game {

engine::Task<void> TextUtils::TextWithTypeRoutine(engine::Ref<engine::Text> textComponent, std::string text,
                                                  float charsPerSecond, bool useUnscaledTime,
                                                  engine::CancellationToken token) {
  if (!textComponent) co_return;
  textComponent->text = std::move(text);
  textComponent->ForceMeshUpdate();
  const int total = textComponent->characterCount();
  textComponent->maxVisibleCharacters = 0;
  // Keeps the fraction between frames: at 75 characters per second and 50 ms frames it runs 3.75,
  // 7.5, 11.25, showing 3, 7, 11.
  double typed = 0;
  // The component is tested again after each wait, as it can be destroyed meanwhile; an empty text
  // never waits.
  while (textComponent && textComponent->maxVisibleCharacters < total) {
    const float delta = useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    typed += static_cast<double>(delta) * charsPerSecond;
    const int shown = std::clamp(static_cast<int>(std::floor(typed)), 0, total);
    if (shown != textComponent->maxVisibleCharacters) textComponent->maxVisibleCharacters = shown;
    auto wait = engine::NextFrame(token);
    co_await wait;
  }
}

void TextUtils::ShowAllTextInstantly(engine::Text* textComponent, const std::string& text) {
  if (!textComponent) return;
  textComponent->text = text;
  textComponent->ForceMeshUpdate();
  textComponent->maxVisibleCharacters = textComponent->characterCount();
}

}  // namespace tovak::game
