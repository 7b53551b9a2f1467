/*
 * Writes a bound string-table entry into a text; binding, clearing, enabling and a locale change
 * all end in Refresh.
 */
#include "game/shell/widgets/localized_text_binding.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/localization/localization.h"

namespace tovak::game {

void LocalizedTextBinding::SetStringReference(LocalizedString reference) {
  reference_ = std::move(reference);
  Refresh();
}

void LocalizedTextBinding::Clear() {
  reference_ = {};
  Refresh();
}

void LocalizedTextBinding::OnEnable() {
  locale_changed_ = engine::Localization::LocaleChanged().Subscribe([this](const std::string&) { Refresh(); });
  // Catches up with a locale change missed while disabled.
  Refresh();
}

void LocalizedTextBinding::OnDisable() { locale_changed_.Reset(); }

void LocalizedTextBinding::Refresh() {
  engine::Text* text = Target();
  if (!text) return;
  // With nothing bound this writes an empty string, so enabling an unbound binding wipes the
  // layout's text.
  text->text = IsBound() ? reference_.GetLocalizedString() : std::string();
}

engine::Text* LocalizedTextBinding::Target() {
  if (!target) target = gameObject()->GetComponent<engine::Text>();
  return target.get();
}

}  // namespace tovak::game
